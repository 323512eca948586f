-- Extensions and internal helpers shared by the business schema.
create schema if not exists extensions;
create extension if not exists pgcrypto with schema extensions;

-- Helpers that are not part of the public RPC surface.
create schema if not exists interno;
revoke all on schema interno from public;
grant usage on schema interno to anon, authenticated, service_role;

-- True when the caller's profile is a platform administrator.
create or replace function interno.es_superadmin() returns boolean
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  return auth.uid() is not null and exists (
    select 1 from public.profiles p where p.id = auth.uid() and p.rol = 'super_admin');
end $$;

-- True when the token may act on the given business: the token's active business.
create or replace function interno.puede_negocio(p_id_negocio uuid) returns boolean
language sql stable as $$
  select p_id_negocio is not null and p_id_negocio = auth.id_negocio()
$$;

-- Every RPC checks the business and user it is given against the token's claims.
-- service_role (server-side jobs) is trusted.
create or replace function interno.exigir_negocio(p_id_negocio uuid) returns void
language plpgsql stable as $$
begin
  if current_user = 'service_role' or auth.role() = 'service_role' then return; end if;
  if p_id_negocio is null or auth.id_negocio() is distinct from p_id_negocio then
    raise exception 'No autorizado para operar en este negocio.' using errcode = '42501';
  end if;
end $$;

-- The author a function records: with an acting employee in the token (see
-- 410_empleado_actuante.sql) that employee, and a p_id_usuario naming someone else
-- is refused, unless the acting employee administers the business (opening a
-- cashier's register, paying an employee's tips); without one, the signed-in user or
-- one of the business's employees (offline entries replayed under the device's token).
create or replace function interno.exigir_usuario(p_id_usuario text) returns void
language plpgsql stable as $$
declare v_empleado text := nullif(auth.jwt()->>'id_empleado', '');
begin
  if current_user = 'service_role' or auth.role() = 'service_role' then return; end if;
  if p_id_usuario is null or btrim(p_id_usuario) = '' then return; end if;
  if auth.uid() is null then
    raise exception 'No autorizado: sesión sin usuario.' using errcode = '42501';
  end if;
  if v_empleado is not null then
    if p_id_usuario <> v_empleado
       and not (interno.es_admin_negocio(auth.id_negocio())
                and exists (select 1 from public.empleados_negocio e
                             where e.id = p_id_usuario and e.id_negocio = auth.id_negocio())) then
      raise exception 'El usuario no coincide con el empleado en turno.' using errcode = '42501';
    end if;
    return;
  end if;
  if p_id_usuario <> auth.uid() and not exists (
       select 1 from public.empleados_negocio e
        where e.id = p_id_usuario and e.id_negocio = auth.id_negocio()) then
    raise exception 'No autorizado para registrar operaciones a nombre de otro usuario.' using errcode = '42501';
  end if;
end $$;

create or replace function interno.tocar_actualizado() returns trigger
language plpgsql as $$
begin
  new.updated_at := now();
  return new;
end $$;

-- Zone-less timestamps sent by clients are read as UTC.
do $$ begin
  execute format('alter database %I set timezone to %L', current_database(), 'UTC');
end $$;
set timezone to 'UTC';

-- Blank or missing identifiers sent as text become null.
create or replace function interno.uuid_o_nulo(p_valor text) returns uuid
language sql immutable as $$
  select nullif(btrim(coalesce(p_valor, '')), '')::uuid
$$;

create or replace function interno.texto_o_nulo(p_valor text) returns text
language sql immutable as $$
  select nullif(btrim(coalesce(p_valor, '')), '')
$$;
