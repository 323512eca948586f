-- What the signed-in identity itself may not do in a business (its own role, never an
-- acting employee's), with the refusal texts. The device keeps it while online: a PIN
-- accepted offline opens no grant, so a queued write replays with the identity's
-- rights, and the device refuses before queueing what the back end would refuse.
create or replace function public.fn_derechos_identidad(p_id_negocio uuid) returns jsonb
language plpgsql stable security definer set search_path = pg_catalog, public as $$
declare
  v_rol text;
begin
  perform interno.exigir_miembro(p_id_negocio);
  v_rol := interno.rol_identidad(auth.uid(), p_id_negocio);
  return jsonb_build_object(
    'uid', auth.uid(), 'id_negocio', p_id_negocio, 'rol', v_rol,
    'rechazadas', coalesce((select jsonb_object_agg(a.accion, a.mensaje) from interno.acciones_rol a
                             where not exists (select 1 from interno.derechos_rol d
                                                where d.accion = a.accion and d.rol = v_rol)), '{}'::jsonb));
end $$;
revoke all on function public.fn_derechos_identidad(uuid) from public, anon;
grant execute on function public.fn_derechos_identidad(uuid) to authenticated;
