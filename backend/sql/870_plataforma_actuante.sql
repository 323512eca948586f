-- A platform administrator's powers belong to the administrator acting as itself. An
-- employee acting by PIN on its terminal works with the employee's role, as in every
-- other check: it listed every business and could name itself a platform
-- administrator. An ended grant acts as nobody.
create or replace function interno.es_superadmin() returns boolean
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  if auth.uid() is null or not exists (
       select 1 from public.profiles p where p.id = auth.uid() and p.rol = 'super_admin') then
    return false;
  end if;
  if interno.con_concesion() then
    return coalesce((interno.concesion_del_token()).rol = 'super_admin', false);
  end if;
  return true;
end $$;
