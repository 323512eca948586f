-- The acting employee. A device signs in as one identity (on a terminal linked by QR,
-- the owner who authorised it), but the work is done by whoever entered a PIN. A PIN
-- accepted online opens a grant: a random id bound to the identity, the business, the
-- employee and the employee's role. The token minter adds "id_empleado",
-- "rol_empleado" and "id_concesion" (the grant's row, not its secret) to the token
-- while the grant is valid, whichever of the identity's businesses the token is for;
-- every role check reads the acting role through interno.rol_actuante() or
-- interno.rol_en(), from the live grant.

create table if not exists interno.concesiones_empleado (
  ref uuid primary key default gen_random_uuid(),
  -- sha-256 of the id handed to the device; the id itself is never stored.
  secreto_hash text not null unique,
  uid text not null,
  id_negocio uuid not null references public.negocios(id) on delete cascade,
  id_empleado text not null,
  rol text not null,
  creado_en timestamptz not null default now(),
  vence_en timestamptz not null,
  terminado_en timestamptz
);
create index if not exists concesiones_empleado_abiertas_idx
  on interno.concesiones_empleado(uid, id_negocio) where terminado_en is null;
revoke all on interno.concesiones_empleado from public, anon, authenticated;

-- The role of the identity itself in the business: a platform administrator, the
-- owner (an administrator), its employee row's role (none while its access is
-- switched off), or its profile's role there.
create or replace function interno.rol_identidad(p_uid text, p_id_negocio uuid) returns text
language sql stable security definer set search_path = pg_catalog, public as $$
  select case
    when p_uid is null or p_id_negocio is null then null
    when exists (select 1 from profiles p where p.id = p_uid and p.rol = 'super_admin') then 'super_admin'
    when exists (select 1 from negocios n where n.id = p_id_negocio and n.id_profile = p_uid) then 'admin'
    when exists (select 1 from empleados_negocio e where e.id = p_uid and e.id_negocio = p_id_negocio) then
      (select e.rol from empleados_negocio e where e.id = p_uid and e.id_negocio = p_id_negocio
          and e.estado_acceso is not false)
    else (select p.rol from profiles p where p.id = p_uid and p.id_negocio = p_id_negocio)
  end
$$;

-- The grant p_ref of the identity, while it is open, unexpired and its employee still
-- has that role and access in the grant's business. Null otherwise.
drop function if exists interno.concesion_vigente(uuid, text, uuid);
create or replace function interno.concesion_vigente(p_ref uuid, p_uid text)
returns interno.concesiones_empleado
language sql stable security definer set search_path = pg_catalog, public as $$
  select c.* from interno.concesiones_empleado c
    join empleados_negocio e on e.id = c.id_empleado and e.id_negocio = c.id_negocio
   where c.ref = p_ref and c.uid = p_uid
     and c.terminado_en is null and c.vence_en > now()
     and e.rol = c.rol and e.estado_acceso is not false
$$;

-- The role the request acts with in its business (interno.rol_en).
create or replace function interno.rol_actuante() returns text
language plpgsql stable as $$
begin
  return interno.rol_en(auth.id_negocio());
end $$;

-- Who the request records as author: the acting employee, else the identity.
create or replace function interno.usuario_actuante() returns text
language sql stable as $$
  select coalesce(nullif(auth.jwt()->>'id_empleado', ''), auth.uid())
$$;

-- What each role may do on the back end, as data the checks read. An action absent
-- from a role is refused with the action's text.
create table if not exists interno.acciones_rol (
  accion text primary key,
  mensaje text not null
);
create table if not exists interno.derechos_rol (
  accion text not null references interno.acciones_rol(accion) on delete cascade,
  rol text not null,
  primary key (accion, rol)
);
revoke all on interno.acciones_rol, interno.derechos_rol from public, anon, authenticated;

insert into interno.acciones_rol (accion, mensaje) values
  ('cancelar_venta', 'No tienes permisos para cancelar pedidos. Contacta a un administrador.'),
  ('editar_venta_pagada', 'Este pedido ya está cobrado. No tienes permisos para editarlo.'),
  ('reembolso', 'No tienes permisos para registrar reembolsos.'),
  ('precios', 'No tienes permisos para cambiar productos ni precios.'),
  ('reglas_precio', 'No tienes permisos para cambiar las reglas de precio.'),
  ('cupones', 'No tienes permisos para administrar cupones.'),
  ('abrir_caja', 'No tienes permisos para abrir la caja.'),
  ('cerrar_caja', 'No tienes permisos para cerrar la caja.'),
  ('movimiento_caja', 'No tienes permisos para registrar movimientos de caja.'),
  ('hashes_pin_offline', 'No tienes permisos para ver los PIN de otros empleados.'),
  ('borrar_filas', 'No tienes permisos para borrar registros del negocio.'),
  ('proveedores', 'No tienes permisos para administrar proveedores.')
on conflict (accion) do update set mensaje = excluded.mensaje;

delete from interno.derechos_rol;
insert into interno.derechos_rol (accion, rol)
select a.accion, r.rol
  from (values
    ('cancelar_venta', '{super_admin,admin,cajero}'),
    ('editar_venta_pagada', '{super_admin,admin,cajero,mesero}'),
    ('reembolso', '{super_admin,admin,cajero}'),
    ('precios', '{super_admin,admin}'),
    ('reglas_precio', '{super_admin,admin}'),
    ('cupones', '{super_admin,admin}'),
    ('abrir_caja', '{super_admin,admin,cajero}'),
    ('cerrar_caja', '{super_admin,admin,cajero}'),
    ('movimiento_caja', '{super_admin,admin,cajero}'),
    ('hashes_pin_offline', '{super_admin,admin}'),
    ('borrar_filas', '{super_admin,admin}'),
    ('proveedores', '{super_admin,admin}')
  ) as a(accion, roles), unnest(a.roles::text[]) as r(rol);

create or replace function interno.puede(p_accion text, p_rol text default null) returns boolean
language sql stable security definer set search_path = pg_catalog, public as $$
  select interno.es_servidor()
      or exists (select 1 from interno.derechos_rol d
                  where d.accion = p_accion and d.rol = coalesce(p_rol, interno.rol_actuante()))
$$;

-- Refuses the request (42501) when its acting role may not do p_accion.
create or replace function interno.exigir_derecho(p_accion text) returns void
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  if interno.puede(p_accion) then return; end if;
  raise exception '%', coalesce((select a.mensaje from interno.acciones_rol a where a.accion = p_accion),
                                'No tienes permisos para esta acción.')
    using errcode = '42501';
end $$;

-- The end of a shift that starts now, on the business's wall clock (UTC-6): the next
-- hora_fin when the shift is enforced, capped at 12 hours from now.
create or replace function interno.fin_concesion(p_restringir boolean, p_hora_fin text) returns timestamptz
language plpgsql stable as $$
declare
  v_local timestamp := (now() at time zone 'UTC') - interval '6 hours';
  v_hora time;
  v_fin timestamp;
begin
  begin
    v_hora := nullif(btrim(p_hora_fin), '')::time;
  exception when others then
    v_hora := null;
  end;
  if not coalesce(p_restringir, false) or v_hora is null then
    return now() + interval '12 hours';
  end if;
  v_fin := v_local::date + v_hora;
  if v_fin <= v_local then v_fin := v_fin + interval '1 day'; end if;
  return least((v_fin + interval '6 hours') at time zone 'UTC', now() + interval '12 hours');
end $$;

-- Opens the grant of an accepted PIN for the signed-in identity, ending the ones it
-- held in the business (the next PIN decides). Answers the id to hand to the device.
create or replace function interno.abrir_concesion(p_id_negocio uuid, p_id_empleado text) returns text
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  e empleados_negocio;
  v_id text;
begin
  if auth.uid() is null or auth.role() is distinct from 'authenticated' then return null; end if;
  select * into e from empleados_negocio where id = p_id_empleado and id_negocio = p_id_negocio;
  if not found or e.estado_acceso is false then return null; end if;
  update interno.concesiones_empleado set terminado_en = now()
   where uid = auth.uid() and id_negocio = p_id_negocio and terminado_en is null;
  v_id := encode(extensions.gen_random_bytes(32), 'hex');
  insert into interno.concesiones_empleado (secreto_hash, uid, id_negocio, id_empleado, rol, vence_en)
  values (encode(extensions.digest(v_id, 'sha256'), 'hex'), auth.uid(), p_id_negocio, e.id, e.rol,
          interno.fin_concesion(e.restringir_fuera_horario, e.hora_fin));
  return v_id;
end $$;

-- "Relevo de turno", sign-out, a lock: the identity's grants in the business end.
create or replace function public.fn_terminar_empleado_actuante(p_id_negocio uuid) returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  -- Also with a token whose grant ended already: ending it again changes nothing.
  perform interno.exigir_miembro(p_id_negocio);
  update interno.concesiones_empleado set terminado_en = now()
   where uid = auth.uid() and id_negocio = p_id_negocio and terminado_en is null;
end $$;
revoke all on function public.fn_terminar_empleado_actuante(uuid) from public, anon;
grant execute on function public.fn_terminar_empleado_actuante(uuid) to authenticated, service_role;

-- For the token minter (service role): the claims of a grant id presented by uid for a
-- token of p_id_negocio, or no row when it is forged, expired, ended or of another
-- identity, or the identity no longer belongs to p_id_negocio. A grant opened in one
-- business also goes into the tokens of the identity's other businesses (the owner's
-- branches): the acting employee's role applies wherever the terminal works.
create or replace function interno.claims_concesion(p_secreto text, p_uid text, p_id_negocio uuid)
returns table (ref uuid, id_empleado text, rol text, vence_en timestamptz)
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  if not interno.miembro_vivo(p_uid, p_id_negocio) then return; end if;
  return query
    select c.ref, c.id_empleado, c.rol, c.vence_en
      from interno.concesiones_empleado c
     where c.secreto_hash = encode(extensions.digest(coalesce(p_secreto, ''), 'sha256'), 'hex')
       and (interno.concesion_vigente(c.ref, p_uid)).ref is not null;
end $$;
revoke all on function interno.claims_concesion(text, text, uuid) from public, anon, authenticated;
grant execute on function interno.claims_concesion(text, text, uuid) to service_role;

-- The author a function records: the given one (checked by interno.exigir_usuario),
-- else the acting employee; none without either.
create or replace function interno.autor(p_id_usuario text) returns text
language sql stable as $$
  select coalesce(interno.texto_o_nulo(p_id_usuario), nullif(auth.jwt()->>'id_empleado', ''))
$$;
