-- A shift end with a blank grant id ended nothing while answering success: blank is no
-- grant id, so every grant of the identity ends, as without one.
-- The platform's list of businesses went to whoever acted by PIN on a platform
-- administrator's terminal, and on with a grant already ended: there, as for every
-- other right, the acting employee's live grant decides.

create or replace function public.fn_terminar_empleado_actuante(p_id_negocio uuid, p_id_concesion text default null)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v_id text := interno.texto_o_nulo(p_id_concesion);
begin
  -- Also with a token whose grant ended already: ending it again changes nothing.
  perform interno.exigir_miembro(p_id_negocio);
  update interno.concesiones_empleado set terminado_en = now()
   where uid = auth.uid() and id_negocio = p_id_negocio and terminado_en is null
     and (v_id is null or secreto_hash = encode(extensions.digest(v_id, 'sha256'), 'hex'));
end $$;
revoke all on function public.fn_terminar_empleado_actuante(uuid, text) from public, anon;
grant execute on function public.fn_terminar_empleado_actuante(uuid, text) to authenticated, service_role;

create or replace function public.fn_terminar_flotilla_actuante(p_id_flotilla uuid, p_id_concesion text default null)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v_id text := interno.texto_o_nulo(p_id_concesion);
begin
  update interno.concesiones_flotilla set terminado_en = now()
   where uid = auth.uid() and id_flotilla = p_id_flotilla and terminado_en is null
     and (v_id is null or secreto_hash = encode(extensions.digest(v_id, 'sha256'), 'hex'));
end $$;
revoke all on function public.fn_terminar_flotilla_actuante(uuid, text) from public, anon;
grant execute on function public.fn_terminar_flotilla_actuante(uuid, text) to authenticated, service_role;

create or replace function public.fn_superadmin_obtener_negocios_soporte()
returns jsonb
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  if not (coalesce(auth.role() = 'service_role', false)
          or (interno.es_superadmin()
              and (not interno.con_concesion()
                   or coalesce((interno.concesion_del_token()).rol = 'super_admin', false)))) then
    raise exception 'Solo un administrador de la plataforma puede ver todos los negocios.' using errcode = '42501';
  end if;
  return coalesce((select jsonb_agg(to_jsonb(n) order by n.nombre, n.id) from public.negocios n), '[]'::jsonb);
end $$;
revoke all on function public.fn_superadmin_obtener_negocios_soporte() from public;
grant execute on function public.fn_superadmin_obtener_negocios_soporte() to authenticated, service_role;
