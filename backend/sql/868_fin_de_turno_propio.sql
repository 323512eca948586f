-- A shift end names the grant it ends. Sent late (a retry, a slow network) after the
-- next PIN on the same device opened a new grant, it must not end that new one.
-- Without a grant id (a lock, an old client) every grant of the identity ends, as before.

drop function if exists public.fn_terminar_empleado_actuante(uuid);
create or replace function public.fn_terminar_empleado_actuante(p_id_negocio uuid, p_id_concesion text default null)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  -- Also with a token whose grant ended already: ending it again changes nothing.
  perform interno.exigir_miembro(p_id_negocio);
  update interno.concesiones_empleado set terminado_en = now()
   where uid = auth.uid() and id_negocio = p_id_negocio and terminado_en is null
     and (p_id_concesion is null
          or secreto_hash = encode(extensions.digest(p_id_concesion, 'sha256'), 'hex'));
end $$;
revoke all on function public.fn_terminar_empleado_actuante(uuid, text) from public, anon;
grant execute on function public.fn_terminar_empleado_actuante(uuid, text) to authenticated, service_role;

drop function if exists public.fn_terminar_flotilla_actuante(uuid);
create or replace function public.fn_terminar_flotilla_actuante(p_id_flotilla uuid, p_id_concesion text default null)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  update interno.concesiones_flotilla set terminado_en = now()
   where uid = auth.uid() and id_flotilla = p_id_flotilla and terminado_en is null
     and (p_id_concesion is null
          or secreto_hash = encode(extensions.digest(p_id_concesion, 'sha256'), 'hex'));
end $$;
revoke all on function public.fn_terminar_flotilla_actuante(uuid, text) from public, anon;
grant execute on function public.fn_terminar_flotilla_actuante(uuid, text) to authenticated, service_role;
