-- Rights inside and across businesses: who administers a business, which
-- businesses accept writes, and which rows a written reference may point at.
-- The policies of 400_seguridad.sql and the triggers below use these helpers.

-- Work of the server: the service role, or a maintenance session (no request claims).
create or replace function interno.es_servidor() returns boolean
language sql stable as $$
  select coalesce(auth.role() = 'service_role', false) or current_user = 'service_role'
      or (auth.role() is null and current_user not in ('anon', 'authenticated'))
$$;

-- A client writing a table itself (a SECURITY DEFINER function runs as its owner and
-- makes its own checks).
create or replace function interno.escritura_directa() returns boolean
language sql stable as $$
  select current_user in ('anon', 'authenticated')
$$;

-- Administers the business. With an acting employee's grant in the token that
-- employee's role decides, in every business (the owner's branches too), not the
-- identity's; p_uid asks about that identity itself. An employee row whose access is
-- switched off administers nothing.
create or replace function interno.es_admin_negocio(p_id_negocio uuid, p_uid text default null) returns boolean
language plpgsql stable security definer set search_path = pg_catalog, public as $$
declare v_uid text := coalesce(p_uid, auth.uid());
begin
  if p_id_negocio is null or v_uid is null then return false; end if;
  if p_uid is null and interno.con_concesion() then
    return coalesce(interno.rol_en(p_id_negocio) in ('admin', 'super_admin'), false);
  end if;
  return exists (select 1 from negocios n where n.id = p_id_negocio and n.id_profile = v_uid)
      or exists (select 1 from empleados_negocio e where e.id = v_uid and e.id_negocio = p_id_negocio
                   and e.rol in ('admin', 'super_admin') and e.estado_acceso is not false)
      or exists (select 1 from profiles p where p.id = v_uid
                   and (p.rol = 'super_admin' or (p.rol = 'admin' and p.id_negocio = p_id_negocio)));
end $$;

-- Businesses of the same owner (branches) trust each other with their people.
create or replace function interno.mismo_dueno(p_a uuid, p_b uuid) returns boolean
language sql stable security definer set search_path = pg_catalog, public as $$
  select p_a = p_b or exists (select 1 from negocios a join negocios b on b.id = p_b
                               where a.id = p_a and a.id_profile is not null and a.id_profile = b.id_profile)
$$;

-- The person is tied to a business that is neither p_id_negocio nor a branch of its
-- owner: by the profile's business, an employee row, or ownership.
create or replace function interno.persona_ajena(p_id text, p_id_negocio uuid) returns boolean
language sql stable security definer set search_path = pg_catalog, public as $$
  select exists (
    select x.id_negocio from (
      select p.id_negocio from profiles p where p.id = p_id and p.id_negocio is not null
      union select e.id_negocio from empleados_negocio e where e.id = p_id
      union select n.id from negocios n where n.id_profile = p_id) x
     where not interno.mismo_dueno(p_id_negocio, x.id_negocio))
$$;

-- The business's owner, when there is one.
create or replace function interno.dueno_de(p_id_negocio uuid) returns text
language sql stable security definer set search_path = pg_catalog, public as $$
  select n.id_profile from negocios n where n.id = p_id_negocio
$$;

-- The person owns some business.
create or replace function interno.es_dueno(p_id text) returns boolean
language sql stable security definer set search_path = pg_catalog, public as $$
  select exists (select 1 from negocios n where n.id_profile = p_id)
$$;

-- A blocked business (awaiting approval or suspended) takes no writes to its data;
-- the platform's administrators and the server still may.
create or replace function interno.negocio_bloqueado(p_id_negocio uuid) returns boolean
language sql stable security definer set search_path = pg_catalog, public as $$
  select coalesce((select n.bloqueado from negocios n where n.id = p_id_negocio), false)
$$;

create or replace function interno.exigir_negocio_activo(p_id_negocio uuid) returns void
language plpgsql stable as $$
begin
  if p_id_negocio is null or interno.es_servidor() or interno.es_superadmin() then return; end if;
  if interno.negocio_bloqueado(p_id_negocio) then
    raise exception 'El negocio está en revisión por la plataforma: todavía no acepta cambios.'
      using errcode = '42501';
  end if;
end $$;

-- Whether the row p_id of the given kind may be referenced by a row of the business:
-- it is the business's own, or it does not exist (the foreign key reports that).
-- Customers are the business's own or known to it through its loyalty points.
create or replace function interno.pertenece(p_tipo text, p_id uuid, p_id_negocio uuid) returns boolean
language plpgsql stable security definer set search_path = pg_catalog, public as $$
declare
  v_tabla text;
  v_clave text;
  v_negocio uuid;
  v_cliente uuid;
begin
  if p_id is null then return true; end if;
  case p_tipo
    when 'cliente' then
      perform 1 from clientes c where c.id = p_id;
      if not found then return true; end if;
      return exists (select 1 from clientes c where c.id = p_id and (c.id_negocio = p_id_negocio
                       or exists (select 1 from puntos_fidelidad_cliente f
                                   where f.id_cliente = c.id and f.id_negocio = p_id_negocio)));
    when 'direccion' then
      select d.id_cliente into v_cliente from direcciones_cliente d where d.id_direccion = p_id;
      if not found then return true; end if;
      return interno.pertenece('cliente', v_cliente, p_id_negocio);
    when 'vehiculo' then
      select v.id_cliente into v_cliente from cliente_vehiculos v where v.id = p_id;
      if not found then return true; end if;
      return interno.pertenece('cliente', v_cliente, p_id_negocio);
    when 'variante' then
      select p.id_negocio into v_negocio from producto_variantes v join productos p on p.id = v.id_producto
       where v.id_variante = p_id;
    when 'opcion' then
      select g.id_negocio into v_negocio from opciones_modificadores o join grupos_modificadores g on g.id = o.id_grupo
       where o.id = p_id;
    else
      select t, k into v_tabla, v_clave from (values
          ('corte', 'cortes_caja', 'id_corte'), ('mesa', 'mesas', 'id_mesa'), ('area', 'areas_mesas', 'id_area'),
          ('cupon', 'cupones', 'id_cupon'), ('venta', 'ventas', 'id_venta'), ('producto', 'productos', 'id'),
          ('categoria', 'categorias', 'id_categoria'), ('grupo', 'grupos_modificadores', 'id'),
          ('regla', 'reglas_precio_programado', 'id'), ('proveedor', 'proveedores', 'id_proveedor'),
          ('categoria_erp', 'erp_categorias', 'id_categoria_erp'),
          ('grupo_erp', 'grupos_negocio', 'id_grupo')) x(tipo, t, k)
       where x.tipo = p_tipo;
      if v_tabla is null then return false; end if;
      execute format('select id_negocio from public.%I where %I = $1', v_tabla, v_clave) into v_negocio using p_id;
  end case;
  -- Not found: v_negocio stays null and the row is not another business's.
  return v_negocio is null or v_negocio = p_id_negocio;
end $$;

-- The business a row of a child table belongs to, through its parent.
create or replace function interno.negocio_de_fila(p_tabla text, p_fila jsonb) returns uuid
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  return case
    when p_tabla = 'detalles_venta' then
      (select v.id_negocio from ventas v where v.id_venta = (p_fila->>'id_venta')::uuid)
    when p_tabla in ('producto_variantes', 'producto_grupos_modificadores') then
      (select p.id_negocio from productos p where p.id = (p_fila->>'id_producto')::uuid)
    when p_tabla = 'opciones_modificadores' then
      (select g.id_negocio from grupos_modificadores g where g.id = (p_fila->>'id_grupo')::uuid)
    when p_tabla in ('regla_precio_categorias', 'regla_precio_productos') then
      (select r.id_negocio from reglas_precio_programado r where r.id = (p_fila->>'id_regla')::uuid)
    when p_tabla in ('direcciones_cliente', 'cliente_vehiculos') then
      (select c.id_negocio from clientes c where c.id = (p_fila->>'id_cliente')::uuid)
    else interno.uuid_o_nulo(p_fila->>'id_negocio')
  end;
end $$;

-- Row trigger of the business tables. Arguments: "columna:tipo" for each reference
-- the row carries. Refuses writes to a blocked business and references to rows of
-- another business; a reference left unchanged by an update is not checked again.
-- Applies to clients, whether they write the table or call a function that does.
create or replace function interno.filas_del_negocio() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_fila jsonb := case when tg_op = 'DELETE' then to_jsonb(old) else to_jsonb(new) end;
  v_antes jsonb := case when tg_op = 'UPDATE' then to_jsonb(old) end;
  v_negocio uuid;
  v_arg text;
  v_col text;
  v_valor text;
begin
  if interno.es_servidor() then
    return case when tg_op = 'DELETE' then old else new end;
  end if;
  v_negocio := interno.negocio_de_fila(tg_table_name, v_fila);
  perform interno.exigir_negocio_activo(v_negocio);
  if tg_op = 'UPDATE' then
    perform interno.exigir_negocio_activo(interno.negocio_de_fila(tg_table_name, v_antes));
  end if;
  if tg_op <> 'DELETE' and not interno.es_superadmin() then
    foreach v_arg in array coalesce(tg_argv, '{}') loop
      v_col := split_part(v_arg, ':', 1);
      v_valor := v_fila->>v_col;
      continue when v_valor is null or (v_antes is not null and v_valor is not distinct from v_antes->>v_col);
      -- A fleet's errand (no business) references rows of its fleet (621_flotillas.sql).
      if (v_negocio is null and not interno.de_la_flotilla(split_part(v_arg, ':', 2), v_valor::uuid,
                                                          interno.uuid_o_nulo(v_fila->>'id_flotilla')))
         or (v_negocio is not null and not interno.pertenece(split_part(v_arg, ':', 2), v_valor::uuid, v_negocio)) then
        raise exception 'El registro indicado en % no pertenece a este negocio.', v_col using errcode = '42501';
      end if;
    end loop;
  end if;
  return case when tg_op = 'DELETE' then old else new end;
end $$;

do $$
declare r record;
begin
  for r in select * from (values
      ('horarios', '{}'), ('excepciones_horario', '{}'), ('categorias', '{}'),
      ('productos', '{id_categoria:categoria}'), ('producto_variantes', '{}'),
      ('grupos_modificadores', '{}'), ('opciones_modificadores', '{}'),
      ('producto_grupos_modificadores', '{id_grupo:grupo,id_variante_condicion:variante,id_opcion_condicion:opcion}'),
      ('reglas_precio_programado', '{}'), ('regla_precio_categorias', '{id_categoria:categoria}'),
      ('regla_precio_productos', '{id_producto:producto}'),
      ('clientes', '{}'), ('direcciones_cliente', '{}'), ('cliente_vehiculos', '{}'),
      ('cupones', '{id_cliente:cliente}'), ('areas_mesas', '{}'), ('secciones_areas', '{id_area:area}'),
      ('mesas', '{id_area:area}'), ('reservaciones', '{id_cliente:cliente,id_mesa:mesa}'),
      ('cortes_caja', '{}'), ('movimientos_caja', '{id_corte:corte,id_venta:venta,id_proveedor:proveedor}'),
      ('ventas', '{id_corte:corte,id_cliente:cliente,id_direccion:direccion,id_mesa:mesa,id_cupon:cupon,id_vehiculo_cliente:vehiculo}'),
      ('detalles_venta', '{id_producto:producto,id_variante:variante}'),
      ('citas_agenda', '{id_venta:venta,id_cliente:cliente}'), ('registro_actividad', '{}'),
      ('vales_clientes', '{id_cliente:cliente,id_corte:corte,id_venta:venta}'), ('repartidores_locales', '{}'),
      ('socios_negocio', '{}'), ('proveedores', '{}'), ('erp_categorias', '{id_proveedor:proveedor}'),
      ('erp_transacciones', '{id_categoria_erp:categoria_erp}'), ('movimientos_puntos_fidelidad', '{}'),
      ('puntos_fidelidad_cliente', '{}')
    ) as x(tabla, refs)
  loop
    execute format('drop trigger if exists filas_del_negocio on public.%I', r.tabla);
    execute format('create trigger filas_del_negocio before insert or update or delete on public.%I '
                   'for each row execute function interno.filas_del_negocio(%s)', r.tabla,
                   (select coalesce(string_agg(quote_literal(a), ', '), '') from unnest(r.refs::text[]) a));
  end loop;
end $$;

-- People (invoker triggers: current_user tells a client's own write from one made
-- inside a SECURITY DEFINER function). A client never changes a profile's id. Role and business of a profile
-- change only by an administrator of the business concerned (an owner setting up
-- their own profile counts); one's own profile outside any business takes only the
-- roles without business rights. Nobody but the owner changes the owner's profile.
create or replace function interno.profiles_derechos() returns trigger
language plpgsql set search_path = pg_catalog, public as $$
declare
  v_uid text := auth.uid();
  v_antes_negocio uuid := case when tg_op = 'UPDATE' then old.id_negocio end;
  v_antes_rol text := case when tg_op = 'UPDATE' then old.rol end;
begin
  if not interno.escritura_directa() or interno.es_servidor() or interno.es_superadmin() then
    return new;
  end if;
  if tg_op = 'UPDATE' and new.id is distinct from old.id then
    raise exception 'El identificador de un perfil no se puede cambiar.' using errcode = '42501';
  end if;
  if tg_op = 'UPDATE' and new.id <> v_uid and interno.es_dueno(new.id) then
    raise exception 'Solo el dueño puede cambiar su perfil.' using errcode = '42501';
  end if;
  if tg_op = 'UPDATE' and new.rol is not distinct from v_antes_rol
     and new.id_negocio is not distinct from v_antes_negocio then
    return new;
  end if;
  if tg_op = 'INSERT' and new.id_negocio is null and new.rol in ('cliente', 'fleet_manager_pending', 'repartidor') then
    return new;
  end if;
  -- A change of role or business.
  if new.id_negocio is null and v_antes_negocio is null then
    if new.id = v_uid and new.rol in ('cliente', 'fleet_manager_pending', 'repartidor') then
      return new;
    end if;
    raise exception 'No autorizado para asignar este rol.' using errcode = '42501';
  end if;
  if v_antes_negocio is not null and not interno.es_admin_negocio(v_antes_negocio) then
    raise exception 'Solo un administrador del negocio puede cambiar el rol o el negocio de una persona.'
      using errcode = '42501';
  end if;
  if new.id_negocio is not null then
    if not interno.es_admin_negocio(new.id_negocio) then
      raise exception 'Solo un administrador del negocio puede cambiar el rol o el negocio de una persona.'
        using errcode = '42501';
    end if;
    if new.id <> v_uid and interno.persona_ajena(new.id, new.id_negocio) then
      raise exception 'Esta persona pertenece a otro negocio.' using errcode = '42501';
    end if;
  end if;
  return new;
end $$;
drop trigger if exists profiles_derechos on public.profiles;
create trigger profiles_derechos before insert or update on public.profiles
  for each row execute function interno.profiles_derechos();

-- Whether the token may edit another person's profile: an administrator of the active
-- business editing one of its people who belongs to no other business.
create or replace function interno.puede_editar_persona(p_id text) returns boolean
language sql stable security definer set search_path = pg_catalog, public as $$
  select p_id is not null and auth.id_negocio() is not null
     and interno.es_admin_negocio(auth.id_negocio())
     and (exists (select 1 from profiles p where p.id = p_id and p.id_negocio = auth.id_negocio())
          or exists (select 1 from empleados_negocio e where e.id = p_id and e.id_negocio = auth.id_negocio()))
     and not interno.persona_ajena(p_id, auth.id_negocio())
$$;

-- Employees: written only by the business's administrators (policies of
-- 400_seguridad.sql). A person of another business is not added; the person and
-- business of a row do not change; the owner's own row is the owner's.
create or replace function interno.empleados_derechos() returns trigger
language plpgsql set search_path = pg_catalog, public as $$
declare
  v_fila public.empleados_negocio := case when tg_op = 'DELETE' then old else new end;
begin
  if not interno.escritura_directa() or interno.es_servidor() then
    return case when tg_op = 'DELETE' then old else new end;
  end if;
  perform interno.exigir_negocio_activo(v_fila.id_negocio);
  if interno.es_superadmin() then
    return case when tg_op = 'DELETE' then old else new end;
  end if;
  if tg_op = 'UPDATE' and (new.id is distinct from old.id or new.id_negocio is distinct from old.id_negocio) then
    raise exception 'La persona y el negocio de un empleado no se pueden cambiar.' using errcode = '42501';
  end if;
  if tg_op = 'INSERT' and interno.persona_ajena(new.id, new.id_negocio) then
    raise exception 'Esta persona pertenece a otro negocio: no se puede agregar como empleado.' using errcode = '42501';
  end if;
  if v_fila.id = interno.dueno_de(v_fila.id_negocio) and v_fila.id is distinct from auth.uid()
     and (tg_op = 'DELETE' or new.rol is distinct from old.rol or new.estado_acceso is distinct from old.estado_acceso) then
    raise exception 'Solo el dueño puede cambiar su rol o su acceso.' using errcode = '42501';
  end if;
  return case when tg_op = 'DELETE' then old else new end;
end $$;
drop trigger if exists empleados_derechos on public.empleados_negocio;
create trigger empleados_derechos before insert or update or delete on public.empleados_negocio
  for each row execute function interno.empleados_derechos();
