-- PINs are kept as bcrypt hashes (pgcrypto). A client writes the PIN in clear; the
-- triggers below hash it. Employee PIN hashes live in interno.pines_empleado, which no
-- request role can read: the columns pin_acceso / pin_erp of empleados_negocio only
-- carry a clear PIN in (a written null keeps the stored PIN, a blank one clears it)
-- and are always stored empty. Two hashes per access PIN: a fast one (cost 6) that
-- never leaves the server and verifies PIN entry, and a slow one (cost 12) handed to
-- devices for offline PIN entry by fn_obtener_hashes_pin_offline.

create or replace function interno.es_hash_pin(p_valor text) returns boolean
language sql immutable as $$
  select p_valor is not null and p_valor ~ '^\$2[aby]\$[0-9]{2}\$[./A-Za-z0-9]{53}$'
$$;

create or replace function interno.hash_pin(p_pin text) returns text
language sql volatile set search_path = pg_catalog, extensions as $$
  select extensions.crypt(p_pin, extensions.gen_salt('bf', 6))
$$;

create or replace function interno.hash_pin_offline(p_pin text) returns text
language sql volatile set search_path = pg_catalog, extensions as $$
  select extensions.crypt(p_pin, extensions.gen_salt('bf', 12))
$$;

create or replace function interno.pin_coincide(p_pin text, p_hash text) returns boolean
language sql stable set search_path = pg_catalog, extensions as $$
  select p_pin is not null and p_pin <> '' and interno.es_hash_pin(p_hash)
     and extensions.crypt(p_pin, p_hash) = p_hash
$$;

-- Normalises the PIN column of a fleet or operator row: blank → null, clear → hash.
-- A hash is accepted only when it is the value already stored (a client writing a
-- row back as it read it).
create or replace function interno.pin_normalizado(p_nuevo text, p_anterior text, p_hashes_propios text[])
returns text language plpgsql as $$
begin
  if p_nuevo is null or btrim(p_nuevo) = '' then
    return null;
  end if;
  if interno.es_hash_pin(p_nuevo) then
    if p_nuevo = p_anterior or p_nuevo = any(coalesce(p_hashes_propios, '{}')) then
      return p_nuevo;
    end if;
    raise exception 'El PIN debe enviarse sin cifrar.' using errcode = 'P0001';
  end if;
  return null; -- clear PIN: the caller checks uniqueness and hashes it
end $$;

create table if not exists interno.pines_empleado (
  id text not null,
  id_negocio uuid not null,
  pin_acceso text,
  pin_acceso_offline text,
  pin_erp text,
  primary key (id, id_negocio),
  constraint pines_empleado_fkey foreign key (id, id_negocio)
    references public.empleados_negocio(id, id_negocio) on update cascade on delete cascade
);
revoke all on interno.pines_empleado from public;
create index if not exists pines_empleado_id_negocio_idx on interno.pines_empleado(id_negocio);

-- Clear PIN of one column of a written row: null when the row keeps its PIN, '' when
-- it clears it, else the PIN. A hash is never taken from a client.
create or replace function interno.pin_escrito(p_valor text) returns text
language plpgsql immutable as $$
begin
  if p_valor is null then return null; end if;
  if btrim(p_valor) = '' then return ''; end if;
  if interno.es_hash_pin(p_valor) then
    raise exception 'El PIN debe enviarse sin cifrar.' using errcode = 'P0001';
  end if;
  return p_valor;
end $$;

-- Refuses a PIN already used by another employee of the business (either column).
create or replace function interno.pin_libre(p_id_negocio uuid, p_id text, p_pin text) returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare r record;
begin
  perform pg_advisory_xact_lock(hashtext('pin_negocio:' || p_id_negocio::text));
  for r in select h.pin_acceso, h.pin_erp from interno.pines_empleado h
            where h.id_negocio = p_id_negocio and h.id <> p_id
              and (h.pin_acceso is not null or h.pin_erp is not null) loop
    if interno.pin_coincide(p_pin, r.pin_acceso) or interno.pin_coincide(p_pin, r.pin_erp) then
      raise exception 'El PIN ya está en uso por otro empleado del negocio.' using errcode = 'P0001';
    end if;
  end loop;
end $$;

-- Applies the PINs written for one employee row: p_acceso / p_erp as pin_escrito gives them.
create or replace function interno.pines_aplicar(p_id text, p_id_negocio uuid, p_acceso text, p_erp text) returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  if p_acceso is null and p_erp is null then return; end if;
  if p_acceso <> '' then perform interno.pin_libre(p_id_negocio, p_id, p_acceso); end if;
  if p_erp <> '' then perform interno.pin_libre(p_id_negocio, p_id, p_erp); end if;
  insert into interno.pines_empleado as h (id, id_negocio) values (p_id, p_id_negocio)
  on conflict (id, id_negocio) do nothing;
  if p_acceso is not null then
    update interno.pines_empleado set
        pin_acceso = case when p_acceso = '' then null else interno.hash_pin(p_acceso) end,
        pin_acceso_offline = case when p_acceso = '' then null else interno.hash_pin_offline(p_acceso) end
     where id = p_id and id_negocio = p_id_negocio;
  end if;
  if p_erp is not null then
    update interno.pines_empleado set pin_erp = case when p_erp = '' then null else interno.hash_pin(p_erp) end
     where id = p_id and id_negocio = p_id_negocio;
  end if;
end $$;

-- The PINs of a row being inserted are kept for the statement's transaction under the
-- row's key: the insert may turn into the update of an upsert, whose new row then
-- carries the (already emptied) columns of this one.
create or replace function interno.pines_clave(p_id text, p_id_negocio uuid) returns text
language sql immutable as $$
  select 'cobalu_pin.p' || md5(coalesce(p_id, '') || '/' || coalesce(p_id_negocio::text, ''))
$$;

create or replace function interno.empleados_pin_trigger() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_acceso text := interno.pin_escrito(new.pin_acceso);
  v_erp text := interno.pin_escrito(new.pin_erp);
  v_pendiente jsonb;
begin
  new.pin_acceso := null;
  new.pin_erp := null;
  if tg_op = 'INSERT' then
    if v_acceso is not null and v_acceso <> '' then perform interno.pin_libre(new.id_negocio, new.id, v_acceso); end if;
    if v_erp is not null and v_erp <> '' then perform interno.pin_libre(new.id_negocio, new.id, v_erp); end if;
    perform set_config(interno.pines_clave(new.id, new.id_negocio),
                       jsonb_build_object('a', v_acceso, 'e', v_erp)::text, true);
    return new;
  end if;
  v_pendiente := nullif(current_setting(interno.pines_clave(new.id, new.id_negocio), true), '')::jsonb;
  if v_pendiente is not null then
    perform set_config(interno.pines_clave(new.id, new.id_negocio), '', true);
    v_acceso := coalesce(v_acceso, v_pendiente->>'a');
    v_erp := coalesce(v_erp, v_pendiente->>'e');
  end if;
  perform interno.pines_aplicar(new.id, new.id_negocio, v_acceso, v_erp);
  return new;
end $$;

-- After a row was really inserted, its kept PINs are stored.
create or replace function interno.empleados_pin_insertado() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v_pendiente jsonb := nullif(current_setting(interno.pines_clave(new.id, new.id_negocio), true), '')::jsonb;
begin
  if v_pendiente is not null then
    perform set_config(interno.pines_clave(new.id, new.id_negocio), '', true);
    perform interno.pines_aplicar(new.id, new.id_negocio, v_pendiente->>'a', v_pendiente->>'e');
  end if;
  return null;
end $$;

drop trigger if exists empleados_negocio_pin on public.empleados_negocio;
create trigger empleados_negocio_pin before insert or update on public.empleados_negocio
  for each row execute function interno.empleados_pin_trigger();
drop trigger if exists empleados_negocio_pin_insertado on public.empleados_negocio;
create trigger empleados_negocio_pin_insertado after insert on public.empleados_negocio
  for each row execute function interno.empleados_pin_insertado();

-- Slow hashes of the access PINs of the business's employees, for PIN entry on a
-- device without connection. The fast hashes are never handed out. Every
-- employee's hash goes only to an identity that administers the business (a shared
-- terminal); any other identity gets its own.
create or replace function public.fn_obtener_hashes_pin_offline(p_id_negocio uuid)
returns table (id text, nombre text, pin_hash_offline text)
language plpgsql stable security definer set search_path = pg_catalog, public as $$
declare v_todos boolean;
begin
  perform interno.exigir_miembro(p_id_negocio);
  v_todos := interno.puede('hashes_pin_offline', interno.rol_identidad(auth.uid(), p_id_negocio));
  return query
    select e.id, coalesce(nullif(btrim(e.nombre_pos), ''), p.display_name, 'Empleado'), h.pin_acceso_offline
      from empleados_negocio e
      join interno.pines_empleado h on h.id = e.id and h.id_negocio = e.id_negocio
      left join profiles p on p.id = e.id
     where e.id_negocio = p_id_negocio and h.pin_acceso_offline is not null
       and (v_todos or e.id = auth.uid())
     order by e.creado_en, e.id;
end $$;

-- Fleet manager PIN and operator PINs: unique within the fleet.
create or replace function interno.flotilla_pin_en_uso(p_id_flotilla uuid, p_pin text, p_excluir_operador uuid, p_incluir_flotilla boolean)
returns boolean language plpgsql security definer set search_path = pg_catalog, public as $$
declare r record;
begin
  perform pg_advisory_xact_lock(hashtext('pin_flotilla:' || p_id_flotilla::text));
  if p_incluir_flotilla and exists (select 1 from flotillas f where f.id = p_id_flotilla
                                     and interno.pin_coincide(p_pin, f.pin_acceso)) then
    return true;
  end if;
  for r in select o.pin_acceso from operadores_flotilla o
            where o.id_flotilla = p_id_flotilla and o.id is distinct from p_excluir_operador
              and o.pin_acceso is not null loop
    if interno.pin_coincide(p_pin, r.pin_acceso) then return true; end if;
  end loop;
  return false;
end $$;

create or replace function interno.flotillas_pin_trigger() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v_old text := case when tg_op = 'UPDATE' then old.pin_acceso end;
begin
  if tg_op = 'UPDATE' and new.pin_acceso is not distinct from old.pin_acceso then return new; end if;
  if new.pin_acceso is null or btrim(new.pin_acceso) = '' or interno.es_hash_pin(new.pin_acceso) then
    new.pin_acceso := interno.pin_normalizado(new.pin_acceso, v_old, null);
    return new;
  end if;
  if interno.flotilla_pin_en_uso(new.id, new.pin_acceso, null, false) then
    raise exception 'El PIN ya está en uso por un operador de la flotilla.' using errcode = 'P0001';
  end if;
  new.pin_acceso := interno.hash_pin(new.pin_acceso);
  return new;
end $$;

drop trigger if exists flotillas_pin on public.flotillas;
create trigger flotillas_pin before insert or update on public.flotillas
  for each row execute function interno.flotillas_pin_trigger();

create or replace function interno.operadores_pin_trigger() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v_old text := case when tg_op = 'UPDATE' then old.pin_acceso end;
begin
  if tg_op = 'UPDATE' and new.pin_acceso is not distinct from old.pin_acceso
     and new.id_flotilla = old.id_flotilla then return new; end if;
  if new.pin_acceso is null or btrim(new.pin_acceso) = '' or interno.es_hash_pin(new.pin_acceso) then
    new.pin_acceso := interno.pin_normalizado(new.pin_acceso, v_old, null);
    return new;
  end if;
  if interno.flotilla_pin_en_uso(new.id_flotilla, new.pin_acceso, new.id, true) then
    raise exception 'El PIN ya está en uso en la flotilla.' using errcode = 'P0001';
  end if;
  new.pin_acceso := interno.hash_pin(new.pin_acceso);
  return new;
end $$;

drop trigger if exists operadores_flotilla_pin on public.operadores_flotilla;
create trigger operadores_flotilla_pin before insert or update on public.operadores_flotilla
  for each row execute function interno.operadores_pin_trigger();

-- Failed-attempt counter per (scope, signed-in user). Five failures lock the scope
-- for 5, 10 and then 30 minutes; a success clears it.
create table if not exists interno.intentos_pin (
  clave text primary key,
  fallos integer not null default 0,
  nivel integer not null default 0,
  bloqueado_hasta timestamptz,
  actualizado_en timestamptz not null default now()
);

create or replace function interno.pin_verificar_bloqueo(p_clave text) returns void
language plpgsql security definer set search_path = pg_catalog, interno as $$
declare v_hasta timestamptz; v_min int;
begin
  -- Attempts of one scope are decided one after another: the lock is held until the
  -- attempt is counted, so parallel guesses cannot all pass the check first.
  perform pg_advisory_xact_lock(hashtext('intentos_pin:' || p_clave));
  select bloqueado_hasta into v_hasta from intentos_pin where clave = p_clave;
  if v_hasta is not null and v_hasta > now() then
    v_min := greatest(1, ceil(extract(epoch from (v_hasta - now())) / 60.0)::int);
    raise exception 'Demasiados intentos fallidos. Intenta de nuevo en % min.', v_min using errcode = 'P0001';
  end if;
end $$;

create or replace function interno.pin_registrar_resultado(p_clave text, p_exito boolean) returns void
language plpgsql security definer set search_path = pg_catalog, interno as $$
declare v_fallos int; v_nivel int;
begin
  if p_exito then
    delete from intentos_pin where clave = p_clave;
    return;
  end if;
  insert into intentos_pin as i (clave, fallos, actualizado_en) values (p_clave, 1, now())
  on conflict (clave) do update set fallos = i.fallos + 1, actualizado_en = now()
  returning fallos, nivel into v_fallos, v_nivel;
  if v_fallos >= 5 then
    update intentos_pin set fallos = 0, nivel = v_nivel + 1,
      bloqueado_hasta = now() + case v_nivel when 0 then interval '5 minutes'
                                             when 1 then interval '10 minutes'
                                             else interval '30 minutes' end
     where clave = p_clave;
  end if;
end $$;

-- Who a PIN belongs to in a business, for PIN entry: the access PIN of any employee,
-- else the finance PIN of an administrator. Answers null when nothing matches.
create or replace function public.fn_verificar_pin_empleado(p_id_negocio uuid, p_pin text)
returns jsonb language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_clave text := 'negocio:' || coalesce(p_id_negocio::text, '') || ':' || coalesce(auth.uid(), '');
  r record;
  v_erp boolean := false;
  v_encontrado boolean := false;
begin
  perform interno.exigir_miembro(p_id_negocio);
  perform interno.pin_verificar_bloqueo(v_clave);
  for r in select e.*, p.display_name from empleados_negocio e left join profiles p on p.id = e.id
             join interno.pines_empleado h on h.id = e.id and h.id_negocio = e.id_negocio
            where e.id_negocio = p_id_negocio and h.pin_acceso is not null
              and interno.pin_coincide(p_pin, h.pin_acceso) order by e.creado_en limit 1 loop
    v_encontrado := true;
  end loop;
  if not v_encontrado then
    for r in select e.*, p.display_name from empleados_negocio e left join profiles p on p.id = e.id
               join interno.pines_empleado h on h.id = e.id and h.id_negocio = e.id_negocio
              where e.id_negocio = p_id_negocio and h.pin_erp is not null and e.rol in ('admin', 'super_admin')
                and interno.pin_coincide(p_pin, h.pin_erp) order by e.creado_en limit 1 loop
      v_encontrado := true; v_erp := true;
    end loop;
  end if;
  perform interno.pin_registrar_resultado(v_clave, v_encontrado);
  if not v_encontrado then return null; end if;
  -- The accepted PIN opens the acting employee's grant (410_empleado_actuante.sql).
  return jsonb_build_object(
    'id', r.id, 'id_negocio', r.id_negocio, 'nombre_pos', r.nombre_pos, 'display_name', r.display_name,
    'rol', r.rol, 'estado_acceso', r.estado_acceso, 'restringir_fuera_horario', r.restringir_fuera_horario,
    'hora_inicio', r.hora_inicio, 'hora_fin', r.hora_fin, 'acceso_erp', r.acceso_erp, 'es_pin_erp', v_erp,
    'id_concesion', interno.abrir_concesion(p_id_negocio, r.id));
end $$;

-- Authorisation PIN: name, profile role and shift data of the employee whose access
-- PIN it is; the caller applies the shift rule with its own clock.
create or replace function public.fn_verificar_pin_autorizacion(p_id_negocio uuid, p_pin text)
returns jsonb language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_clave text := 'negocio:' || coalesce(p_id_negocio::text, '') || ':' || coalesce(auth.uid(), '');
  r record;
  v_encontrado boolean := false;
begin
  perform interno.exigir_miembro(p_id_negocio);
  perform interno.pin_verificar_bloqueo(v_clave);
  for r in select e.*, p.display_name, p.rol as rol_perfil, (p.id is not null) as tiene_perfil
             from empleados_negocio e left join profiles p on p.id = e.id
             join interno.pines_empleado h on h.id = e.id and h.id_negocio = e.id_negocio
            where e.id_negocio = p_id_negocio and h.pin_acceso is not null
              and interno.pin_coincide(p_pin, h.pin_acceso) order by e.creado_en limit 1 loop
    v_encontrado := true;
  end loop;
  perform interno.pin_registrar_resultado(v_clave, v_encontrado);
  if not v_encontrado then return null; end if;
  return jsonb_build_object(
    'id', r.id,
    'nombre', coalesce(nullif(btrim(r.nombre_pos), ''), r.display_name, 'Empleado'),
    'rol', r.rol_perfil, 'tiene_perfil', r.tiene_perfil,
    'estado_acceso', r.estado_acceso, 'restringir_fuera_horario', r.restringir_fuera_horario,
    'hora_inicio', r.hora_inicio, 'hora_fin', r.hora_fin);
end $$;

-- Fleet PIN entry: the manager's own PIN, else an operator's. Only the fleet's manager
-- may ask.
create or replace function public.fn_verificar_pin_flotilla(p_id_flotilla uuid, p_pin text)
returns jsonb language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_clave text := 'flotilla:' || coalesce(p_id_flotilla::text, '') || ':' || coalesce(auth.uid(), '');
  v_f record;
  r record;
begin
  select * into v_f from flotillas where id = p_id_flotilla;
  if not found or (auth.role() is distinct from 'service_role' and v_f.id_administrador is distinct from auth.uid()) then
    raise exception 'Flotilla no encontrada.' using errcode = 'P0001';
  end if;
  perform interno.pin_verificar_bloqueo(v_clave);
  if interno.pin_coincide(p_pin, v_f.pin_acceso) then
    perform interno.pin_registrar_resultado(v_clave, true);
    -- The accepted PIN opens the fleet's acting grant (411_flotilla_actuante.sql).
    return jsonb_build_object('tipo', 'administrador', 'id', v_f.id_administrador, 'nombre', v_f.nombre,
                              'id_concesion', interno.abrir_concesion_flotilla(p_id_flotilla, null));
  end if;
  for r in select * from operadores_flotilla o where o.id_flotilla = p_id_flotilla
             and o.pin_acceso is not null order by o.creado_en loop
    if interno.pin_coincide(p_pin, r.pin_acceso) then
      perform interno.pin_registrar_resultado(v_clave, true);
      return jsonb_build_object('tipo', 'operador', 'id', r.id, 'nombre', r.nombre,
                                'telefono', r.telefono, 'activo', r.activo, 'creado_en', r.creado_en,
                                'id_concesion', interno.abrir_concesion_flotilla(p_id_flotilla, r.id));
    end if;
  end loop;
  perform interno.pin_registrar_resultado(v_clave, false);
  return null;
end $$;

revoke all on function public.fn_verificar_pin_empleado(uuid, text) from public;
revoke all on function public.fn_verificar_pin_autorizacion(uuid, text) from public;
revoke all on function public.fn_verificar_pin_flotilla(uuid, text) from public;
grant execute on function public.fn_verificar_pin_empleado(uuid, text) to authenticated, service_role;
grant execute on function public.fn_verificar_pin_autorizacion(uuid, text) to authenticated, service_role;
grant execute on function public.fn_verificar_pin_flotilla(uuid, text) to authenticated, service_role;
