-- Rights judged on the live rows, on every request. A token's claims say who signed
-- in, for which business and with which acting employee's grant; whether that still
-- holds is read from the rows: the identity still belongs to the business (owner,
-- employee whose access is on, platform administrator) and the grant is still open
-- (not ended by a hand-over, a sign-out, the shift's end or a change of role).
-- auth.id_negocio() answers the business only while both hold, so every policy and
-- every function that compares with it refuses a token whose person left. Each check
-- is a few primary-key lookups.

-- The identity belongs to the business now.
create or replace function interno.miembro_vivo(p_uid text, p_id_negocio uuid) returns boolean
language sql stable security definer set search_path = pg_catalog, public as $$
  select p_uid is not null and p_id_negocio is not null
     and (exists (select 1 from negocios n where n.id = p_id_negocio and n.id_profile = p_uid)
          or exists (select 1 from empleados_negocio e where e.id = p_uid and e.id_negocio = p_id_negocio
                       and e.estado_acceso is not false)
          or (exists (select 1 from profiles p where p.id = p_uid and p.rol = 'super_admin')
              and exists (select 1 from negocios n where n.id = p_id_negocio)))
$$;

-- The token names an acting employee's grant of a business (a fleet's grant is
-- judged by 411_flotilla_actuante.sql).
create or replace function interno.con_concesion() returns boolean
language sql stable as $$
  select coalesce(auth.jwt()->>'rol_empleado', '') <> '' and coalesce(auth.jwt()->>'id_flotilla', '') = ''
$$;

-- The live grant the token names, or null.
create or replace function interno.concesion_del_token() returns interno.concesiones_empleado
language plpgsql stable security definer set search_path = pg_catalog, public as $$
declare v_ref uuid;
begin
  begin
    v_ref := (auth.jwt()->>'id_concesion')::uuid;
  exception when others then
    return null;
  end;
  if v_ref is null then return null; end if;
  return interno.concesion_vigente(v_ref, auth.uid());
end $$;

-- The signed-in token may still act in the business (see above).
create or replace function interno.sesion_viva(p_id_negocio uuid) returns boolean
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  if not interno.miembro_vivo(auth.uid(), p_id_negocio) then return false; end if;
  if interno.con_concesion() then
    return (interno.concesion_del_token()).ref is not null;
  end if;
  return true;
end $$;

-- The role the request acts with in a business it belongs to: the acting employee's,
-- from the live grant, in every business the token is used for (the owner's other
-- branches included); without a grant the identity's own. Null when it belongs to
-- none or the grant ended.
create or replace function interno.rol_en(p_id_negocio uuid) returns text
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  if auth.uid() is null or p_id_negocio is null then return null; end if;
  if interno.con_concesion() then
    if not interno.miembro_vivo(auth.uid(), p_id_negocio) then return null; end if;
    return (interno.concesion_del_token()).rol;
  end if;
  return interno.rol_identidad(auth.uid(), p_id_negocio);
end $$;

-- Like interno.exigir_negocio, for what the identity itself does on a terminal whose
-- acting employee may have ended (PIN entry, ending the grant, its own rights): the
-- token's business, and the identity still belongs to it.
create or replace function interno.exigir_miembro(p_id_negocio uuid) returns void
language plpgsql stable as $$
begin
  if current_user = 'service_role' or auth.role() = 'service_role' then return; end if;
  if p_id_negocio is null or auth.id_negocio_token() is distinct from p_id_negocio
     or not interno.miembro_vivo(auth.uid(), p_id_negocio) then
    raise exception 'No autorizado para operar en este negocio.' using errcode = '42501';
  end if;
end $$;

grant execute on function interno.miembro_vivo(text, uuid), interno.con_concesion(), interno.concesion_del_token(),
  interno.sesion_viva(uuid), interno.rol_en(uuid), interno.exigir_miembro(uuid), interno.rol_actuante(),
  interno.concesion_vigente(uuid, text), interno.rol_identidad(text, uuid)
  to anon, authenticated, service_role;

-- Policies read the active business once per statement, not once per row: each
-- auth.id_negocio() of a policy becomes a sub-select (run again, it finds them done).
do $$
declare
  p record;
  v_using text;
  v_check text;
  v_sql text;
begin
  for p in select schemaname, tablename, policyname, qual, with_check from pg_policies
            where schemaname = 'public'
              and (qual like '%auth.id_negocio()%' or with_check like '%auth.id_negocio()%') loop
    v_using := replace(replace(p.qual, '( SELECT auth.id_negocio() AS id_negocio)', 'auth.id_negocio()'),
                       'auth.id_negocio()', '(select auth.id_negocio())');
    v_check := replace(replace(p.with_check, '( SELECT auth.id_negocio() AS id_negocio)', 'auth.id_negocio()'),
                       'auth.id_negocio()', '(select auth.id_negocio())');
    v_sql := format('alter policy %I on %I.%I', p.policyname, p.schemaname, p.tablename);
    if v_using is not null then v_sql := v_sql || format(' using (%s)', v_using); end if;
    if v_check is not null then v_sql := v_sql || format(' with check (%s)', v_check); end if;
    execute v_sql;
  end loop;
end $$;
