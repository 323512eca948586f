-- Every business, by name, for the platform's support staff. An empty platform
-- answers an empty list; anyone else is refused.
create or replace function public.fn_superadmin_obtener_negocios_soporte()
returns jsonb
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  if not (coalesce(auth.role() = 'service_role', false) or interno.es_superadmin()) then
    raise exception 'Solo un administrador de la plataforma puede ver todos los negocios.' using errcode = '42501';
  end if;
  return coalesce((select jsonb_agg(to_jsonb(n) order by n.nombre, n.id) from public.negocios n), '[]'::jsonb);
end $$;

revoke all on function public.fn_superadmin_obtener_negocios_soporte() from public;
grant execute on function public.fn_superadmin_obtener_negocios_soporte() to authenticated, service_role;
