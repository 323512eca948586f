-- The activity log is append-only. Entries of cash-outs, refunds, closings,
-- cancellations and order edits are written by the action's own function, in its
-- transaction, from the rows it changed; the client gives only what the rows do not
-- hold (texts, method, details, requester and the PIN authorisation it obtained) in
-- p_auditoria. Other entries are client inserts, each with its own id so a queued
-- entry replayed after an outage is stored once.

alter table public.registro_actividad
  add column if not exists registrado_en timestamptz not null default now(),
  add column if not exists id_usuario_registro text;

-- The caller has a role in the business (owner, employee, profile of it).
create or replace function interno.es_miembro(p_id_negocio uuid) returns boolean
language sql stable security definer set search_path = pg_catalog, public as $$
  select coalesce(interno.rol_identidad(auth.uid(), p_id_negocio), '') <> ''
$$;
revoke all on function interno.es_miembro(uuid) from public;
grant execute on function interno.es_miembro(uuid) to authenticated;

-- Members of the business add entries; its administrators read them; nobody edits
-- or deletes one.
drop policy if exists negocio_propio on public.registro_actividad;
drop policy if exists registro_leer on public.registro_actividad;
create policy registro_leer on public.registro_actividad for select to authenticated
  using (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio));
drop policy if exists registro_agregar on public.registro_actividad;
create policy registro_agregar on public.registro_actividad for insert to authenticated
  with check (id_negocio = auth.id_negocio() and interno.es_miembro(id_negocio));
revoke all on public.registro_actividad from anon, authenticated;
grant select, insert on public.registro_actividad to authenticated;

-- The server fills who wrote an entry and when it arrived. An entry whose id is
-- already stored (a queued entry sent again) is skipped. A client entry takes the
-- server's time and the writer's acting role, and names no authoriser but the writer
-- itself: a PIN authorisation is recorded only by the functions that consume it.
create or replace function interno.registro_guardado(p_id uuid) returns boolean
language sql stable security definer set search_path = pg_catalog, public as $$
  select exists (select 1 from registro_actividad r where r.id_registro = p_id)
$$;
revoke all on function interno.registro_guardado(uuid) from public;
grant execute on function interno.registro_guardado(uuid) to authenticated;

create or replace function interno.registro_actividad_servidor() returns trigger
language plpgsql set search_path = pg_catalog, public as $$
declare v_autor text := coalesce(nullif(auth.jwt()->>'id_empleado', ''), auth.uid());
begin
  if interno.registro_guardado(new.id_registro) then
    return null;
  end if;
  new.registrado_en := now();
  new.id_usuario_registro := v_autor;
  if interno.escritura_directa() and not interno.es_servidor() then
    new.creado_en := now();
    new.rol_solicitante := interno.rol_actuante();
    if new.id_admin_autorizador is not null
       and new.id_admin_autorizador is distinct from v_autor
       and new.id_admin_autorizador is distinct from auth.uid() then
      new.id_admin_autorizador := null;
      new.nombre_admin_autorizador := null;
    end if;
    if new.id_admin_autorizador is null then
      new.nombre_admin_autorizador := null;
    end if;
  end if;
  return new;
end $$;
drop trigger if exists registro_actividad_servidor on public.registro_actividad;
create trigger registro_actividad_servidor before insert on public.registro_actividad
  for each row execute function interno.registro_actividad_servidor();

create or replace function interno.registro_actividad_inmutable() returns trigger
language plpgsql as $$
begin
  if interno.es_servidor() then
    return case when tg_op = 'DELETE' then old else new end;
  end if;
  raise exception 'El registro de actividad no se puede modificar.' using errcode = '42501';
end $$;
drop trigger if exists registro_actividad_inmutable on public.registro_actividad;
create trigger registro_actividad_inmutable before update or delete on public.registro_actividad
  for each row execute function interno.registro_actividad_inmutable();

-- A PIN accepted in the authorisation dialog: whose PIN it was, for the one action
-- the caller performs next in that business, within five minutes.
create table if not exists interno.autorizaciones_pin (
  id uuid primary key default gen_random_uuid(),
  uid text not null,
  id_negocio uuid not null references public.negocios(id) on delete cascade,
  id_autorizador text not null,
  creado_en timestamptz not null default now(),
  usado_en timestamptz
);
create index if not exists autorizaciones_pin_creado_idx on interno.autorizaciones_pin(creado_en);
revoke all on interno.autorizaciones_pin from public, anon, authenticated;

-- Takes the grant: the authoriser's id, or null when the grant is unknown, used,
-- expired, or of another caller or business.
create or replace function interno.usar_autorizacion(p_id text, p_id_negocio uuid) returns text
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v_autorizador text;
begin
  update interno.autorizaciones_pin a set usado_en = now()
   where a.id = interno.uuid_o_nulo(p_id) and a.id_negocio = p_id_negocio and a.uid = auth.uid()
     and a.usado_en is null and a.creado_en > now() - interval '5 minutes'
  returning a.id_autorizador into v_autorizador;
  return v_autorizador;
end $$;

-- The name a person goes by in the business.
create or replace function interno.nombre_en_negocio(p_id text, p_id_negocio uuid) returns text
language sql stable security definer set search_path = pg_catalog, public as $$
  select coalesce((select nullif(btrim(e.nombre_pos), '') from empleados_negocio e
                    where e.id = p_id and e.id_negocio = p_id_negocio),
                  (select nullif(btrim(p.display_name), '') from profiles p where p.id = p_id))
$$;

-- Writes one entry of a function's action. Amounts, folio, sale, session and the
-- people's names and roles come from the caller's rows and the tables; p_auditoria
-- gives "titulo", "descripcion", "metodo_autorizacion", "detalles",
-- "id_usuario_solicitante", "id_autorizacion" and "id_admin_autorizador" (taken only
-- when it is whoever acts). p_autorizador: an authoriser a
-- previous entry of the same action already took from the grant. Answers the entry's id.
create or replace function interno.registrar_actividad(
  p_id_negocio uuid, p_tipo text, p_titulo text, p_monto numeric, p_folio text, p_id_venta uuid,
  p_id_corte uuid, p_detalles jsonb, p_auditoria jsonb, p_autorizador text default null)
returns uuid
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  a jsonb := coalesce(p_auditoria, '{}'::jsonb);
  v_solicitante text := coalesce(interno.texto_o_nulo(a->>'id_usuario_solicitante'), interno.usuario_actuante());
  v_metodo text := interno.texto_o_nulo(a->>'metodo_autorizacion');
  v_autorizador text;
  v_id uuid := gen_random_uuid();
begin
  if jsonb_typeof(a) <> 'object' then
    raise exception 'p_auditoria debe ser un objeto' using errcode = 'P0001';
  end if;
  perform interno.exigir_usuario(v_solicitante);
  v_autorizador := p_autorizador;
  if v_autorizador is null and interno.texto_o_nulo(a->>'id_autorizacion') is not null then
    v_autorizador := interno.usar_autorizacion(a->>'id_autorizacion', p_id_negocio);
  end if;
  if v_autorizador is null and v_metodo = 'admin_directo' and interno.es_admin_negocio(p_id_negocio) then
    v_autorizador := interno.usuario_actuante();
  end if;
  -- Who acts may name only itself (its own PIN in the dialog).
  if v_autorizador is null and interno.texto_o_nulo(a->>'id_admin_autorizador') = interno.usuario_actuante() then
    v_autorizador := interno.usuario_actuante();
  end if;
  -- A cashier's own PIN: informative, the cashier signs.
  if v_autorizador is null and v_metodo = 'pin_cajero' then
    v_autorizador := v_solicitante;
  end if;
  insert into registro_actividad (id_registro, id_negocio, tipo_evento, titulo, descripcion, monto, folio, id_venta,
                                  id_corte, id_usuario_solicitante, nombre_solicitante, rol_solicitante,
                                  id_admin_autorizador, nombre_admin_autorizador, metodo_autorizacion, estado,
                                  detalles_json, creado_en)
  values (v_id, p_id_negocio, p_tipo, coalesce(interno.texto_o_nulo(a->>'titulo'), p_titulo),
          interno.texto_o_nulo(a->>'descripcion'), coalesce(p_monto, 0), interno.texto_o_nulo(p_folio), p_id_venta,
          p_id_corte, v_solicitante, interno.nombre_en_negocio(v_solicitante, p_id_negocio),
          interno.rol_identidad(v_solicitante, p_id_negocio), v_autorizador,
          interno.nombre_en_negocio(v_autorizador, p_id_negocio), v_metodo, 'aprobado',
          case when jsonb_typeof(a->'detalles') = 'object' then a->'detalles' else '{}'::jsonb end
            || coalesce(p_detalles, '{}'::jsonb),
          now());
  return v_id;
end $$;
revoke all on function interno.registrar_actividad(uuid, text, text, numeric, text, uuid, uuid, jsonb, jsonb, text) from public;
revoke all on function interno.usar_autorizacion(text, uuid) from public;

-- The authorisation PIN check of 300_pin.sql, answering also the single-use
-- "id_autorizacion" that lets the next action name this employee as authoriser.
create or replace function public.fn_verificar_pin_autorizacion(p_id_negocio uuid, p_pin text)
returns jsonb language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_clave text := 'negocio:' || coalesce(p_id_negocio::text, '') || ':' || coalesce(auth.uid(), '');
  r record;
  v_encontrado boolean := false;
  v_autorizacion uuid;
begin
  perform interno.exigir_negocio(p_id_negocio);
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
  if auth.uid() is not null then
    delete from interno.autorizaciones_pin where creado_en < now() - interval '1 day';
    insert into interno.autorizaciones_pin (uid, id_negocio, id_autorizador)
    values (auth.uid(), p_id_negocio, r.id) returning id into v_autorizacion;
  end if;
  return jsonb_build_object(
    'id', r.id,
    'nombre', coalesce(nullif(btrim(r.nombre_pos), ''), r.display_name, 'Empleado'),
    'rol', r.rol_perfil, 'tiene_perfil', r.tiene_perfil,
    'estado_acceso', r.estado_acceso, 'restringir_fuera_horario', r.restringir_fuera_horario,
    'hora_inicio', r.hora_inicio, 'hora_fin', r.hora_fin,
    'id_autorizacion', v_autorizacion);
end $$;

-- The cash, cancel and edit functions gain a last argument p_auditoria: with it
-- they write their entry, without it they behave as before. The functions as the
-- earlier files define them move to interno.*_accion (a file replacing one of them
-- later replaces that one) and the public ones wrap them.
do $$
declare r record;
begin
  for r in select * from (values
      ('fn_registrar_movimiento_caja', 'uuid, uuid, text, numeric, text, text, text, uuid, text, uuid'),
      ('fn_cerrar_corte_caja', 'uuid, timestamptz, numeric, numeric, numeric'),
      ('fn_cancelar_pedido', 'uuid, text'),
      ('fn_editar_pedido', 'uuid, numeric, numeric, numeric, jsonb, text, text, text, text, text, text, text, text, '
                           'timestamptz, numeric, numeric, text, jsonb, integer, text, numeric')) x(nombre, args) loop
    if to_regprocedure(format('public.%s(%s)', r.nombre, r.args)) is not null then
      execute format('drop function if exists interno.%s_accion(%s)', r.nombre, r.args);
      execute format('alter function public.%s(%s) rename to %s_accion', r.nombre, r.args, r.nombre);
      execute format('alter function public.%s_accion(%s) set schema interno', r.nombre, r.args);
      execute format('revoke all on function interno.%s_accion(%s) from public, anon, authenticated', r.nombre, r.args);
    end if;
  end loop;
end $$;

-- A cash-out or refund with its entry ("salida_caja", "devolucion_reembolso").
create or replace function public.fn_registrar_movimiento_caja(
  p_id_corte uuid,
  p_id_negocio uuid,
  p_id_usuario text,
  p_monto numeric,
  p_tipo text,
  p_concepto text,
  p_subtipo_salida text default null,
  p_id_proveedor uuid default null,
  p_metodo_pago text default null,
  p_id_venta uuid default null,
  p_auditoria jsonb default null)
returns setof public.movimientos_caja
language plpgsql security definer set search_path = pg_catalog, public as $$
declare m public.movimientos_caja;
begin
  select * into m from interno.fn_registrar_movimiento_caja_accion(
    p_id_corte => p_id_corte, p_id_negocio => p_id_negocio, p_id_usuario => p_id_usuario, p_monto => p_monto,
    p_tipo => p_tipo, p_concepto => p_concepto, p_subtipo_salida => p_subtipo_salida,
    p_id_proveedor => p_id_proveedor, p_metodo_pago => p_metodo_pago, p_id_venta => p_id_venta);
  if m.tipo in ('salida', 'reembolso') and p_auditoria is not null then
    perform interno.registrar_actividad(
      m.id_negocio, case when m.tipo = 'salida' then 'salida_caja' else 'devolucion_reembolso' end,
      case when m.tipo = 'salida' then 'Salida de efectivo' else 'Devolución / Reembolso' end,
      m.monto, (select v.folio::text from ventas v where v.id_venta = m.id_venta), m.id_venta, m.id_corte,
      jsonb_strip_nulls(jsonb_build_object('subtipo', m.subtipo_salida, 'id_proveedor', m.id_proveedor,
                                           'metodo_pago', m.metodo_pago)),
      p_auditoria || jsonb_build_object('descripcion', coalesce(p_auditoria->>'descripcion', m.concepto)));
  end if;
  return next m;
end $$;

-- A closing with its "cierre_caja" entry, from the stored session and the server's
-- sums; the counted cash is what the client reports in p_auditoria's details.
create or replace function public.fn_cerrar_corte_caja(
  p_id_corte uuid,
  p_fecha_cierre timestamptz default null,
  p_total_efectivo numeric default null,
  p_total_tarjeta numeric default null,
  p_total_transferencia numeric default null,
  p_auditoria jsonb default null)
returns setof public.cortes_caja
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  c public.cortes_caja;
  t jsonb;
  v_mov record;
  v_esperado numeric;
  v_contado numeric;
begin
  select * into c from interno.fn_cerrar_corte_caja_accion(
    p_id_corte => p_id_corte, p_fecha_cierre => p_fecha_cierre, p_total_efectivo => p_total_efectivo,
    p_total_tarjeta => p_total_tarjeta, p_total_transferencia => p_total_transferencia);
  if p_auditoria is not null then
    t := interno.totales_corte(p_id_corte);
    select coalesce(sum(monto) filter (where tipo = 'entrada'), 0) as entradas,
           coalesce(sum(monto) filter (where tipo = 'salida'), 0) as salidas,
           coalesce(sum(monto) filter (where tipo = 'reembolso'), 0) as reembolsos
      into v_mov from movimientos_caja where id_corte = p_id_corte;
    v_esperado := round(coalesce(c.fondo_inicial, 0) + c.total_efectivo, 2);
    -- Not counted: the expected cash is taken as counted.
    v_contado := coalesce(case when jsonb_typeof(p_auditoria->'detalles'->'efectivo_contado') = 'number'
                               then (p_auditoria->'detalles'->>'efectivo_contado')::numeric end, v_esperado);
    perform interno.registrar_actividad(
      c.id_negocio, 'cierre_caja', 'Cierre de caja', v_esperado, null, null, c.id_corte,
      jsonb_build_object('id_corte', c.id_corte, 'fondo_inicial', c.fondo_inicial,
                         'ventas_efectivo', (t->>'efectivo')::numeric, 'total_entradas', v_mov.entradas,
                         'total_salidas', v_mov.salidas, 'total_reembolsos', v_mov.reembolsos,
                         'efectivo_esperado', v_esperado, 'efectivo_contado', v_contado,
                         'diferencia', round(v_contado - v_esperado, 2),
                         'cantidad_ventas', (t->>'count')::int),
      p_auditoria || jsonb_build_object('descripcion', coalesce(p_auditoria->>'descripcion',
        'Cierre de turno de ' || coalesce(interno.texto_o_nulo(p_auditoria->>'nombre_turno'),
                                          interno.nombre_en_negocio(c.id_usuario, c.id_negocio), 'Cajero')
        || '. Efectivo contado: $' || to_char(v_contado, 'FM9999999990.00')
        || ' (Diferencia: $' || to_char(round(v_contado - v_esperado, 2), 'FM9999999990.00') || ')')));
  end if;
  return next c;
end $$;

-- A cancellation with its "cancelacion_pedido" entry.
create or replace function public.fn_cancelar_pedido(p_id_venta uuid, p_motivo text default null, p_auditoria jsonb default null)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v public.ventas;
begin
  select * into v from ventas where id_venta = p_id_venta;
  perform interno.fn_cancelar_pedido_accion(p_id_venta => p_id_venta, p_motivo => p_motivo);
  if p_auditoria is not null then
    perform interno.registrar_actividad(
      v.id_negocio, 'cancelacion_pedido', 'Cancelación Pedido #' || coalesce(v.folio::text, ''), v.total,
      v.folio::text, v.id_venta, v.id_corte,
      jsonb_build_object('era_pagada', v.estado_venta = 'Pagada', 'monto_pagado', coalesce(v.monto_pagado, 0),
                         'mesa', (select m.nombre_mesa from mesas m where m.id_mesa = v.id_mesa)),
      p_auditoria || jsonb_build_object('descripcion', coalesce(p_auditoria->>'descripcion', p_motivo)));
  end if;
end $$;

-- The sale's dishes (product, variant and options) with their quantities: an edit
-- may rewrite its lines under new ids.
create or replace function interno.lineas_de_venta(p_id_venta uuid) returns jsonb
language sql stable security definer set search_path = pg_catalog, public as $$
  select coalesce(jsonb_agg(jsonb_build_object('id', x.clave, 'cantidad', x.cantidad, 'nombre', x.nombre)), '[]')
    from (select concat_ws('|', d.id_producto, d.id_variante, d.opciones::text) as clave, sum(d.cantidad) as cantidad,
                 min(coalesce(p.nombre, 'Producto')) as nombre
            from detalles_venta d left join productos p on p.id = d.id_producto
           where d.id_venta = p_id_venta
           group by 1) x
$$;

-- An edit with its entry: "cancelacion_parcial" when lines were removed or lowered,
-- "modificacion_pedido" otherwise, and a "devolucion_reembolso" for money handed back.
create or replace function public.fn_editar_pedido(
  p_id_venta uuid,
  p_subtotal numeric default null,
  p_total numeric default null,
  p_costo_envio numeric default null,
  p_detalles jsonb default null,
  p_tipo_entrega text default null,
  p_sub_tipo_entrega text default null,
  p_id_cliente text default null,
  p_id_direccion text default null,
  p_direccion_entrega_snapshot text default null,
  p_nombre_cliente_mostrador text default null,
  p_id_mesa text default null,
  p_id_vehiculo_cliente text default null,
  p_agendado_para timestamptz default null,
  p_cargo_extra numeric default null,
  p_cargo_extra_porcentaje numeric default null,
  p_cargo_extra_concepto text default null,
  p_vehiculo_snapshot jsonb default null,
  p_numero_tapetes integer default null,
  p_observaciones_recepcion text default null,
  p_propina numeric default null,
  p_auditoria jsonb default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.ventas;
  r jsonb;
  v_antes jsonb;
  v_despues jsonb;
  v_eliminados jsonb;
  v_agregados jsonb;
  v_devolver numeric;
  v_entrada uuid;
begin
  select * into v from ventas where id_venta = p_id_venta;
  v_antes := interno.lineas_de_venta(p_id_venta);
  r := interno.fn_editar_pedido_accion(
    p_id_venta => p_id_venta, p_subtotal => p_subtotal, p_total => p_total, p_costo_envio => p_costo_envio,
    p_detalles => p_detalles, p_tipo_entrega => p_tipo_entrega, p_sub_tipo_entrega => p_sub_tipo_entrega,
    p_id_cliente => p_id_cliente, p_id_direccion => p_id_direccion,
    p_direccion_entrega_snapshot => p_direccion_entrega_snapshot,
    p_nombre_cliente_mostrador => p_nombre_cliente_mostrador, p_id_mesa => p_id_mesa,
    p_id_vehiculo_cliente => p_id_vehiculo_cliente, p_agendado_para => p_agendado_para,
    p_cargo_extra => p_cargo_extra, p_cargo_extra_porcentaje => p_cargo_extra_porcentaje,
    p_cargo_extra_concepto => p_cargo_extra_concepto, p_vehiculo_snapshot => p_vehiculo_snapshot,
    p_numero_tapetes => p_numero_tapetes, p_observaciones_recepcion => p_observaciones_recepcion,
    p_propina => p_propina);
  if p_auditoria is null then
    return r;
  end if;
  v_despues := interno.lineas_de_venta(p_id_venta);
  -- A dish gone, or fewer of it, was removed; a new dish, or more of it, was added.
  select coalesce(jsonb_agg(case when n.e is null then a.e->>'nombre'
                                 else (a.e->>'nombre') || ' x' || ((a.e->>'cantidad')::float8 - (n.e->>'cantidad')::float8) end), '[]')
    into v_eliminados
    from jsonb_array_elements(v_antes) a(e)
    left join jsonb_array_elements(v_despues) n(e) on n.e->>'id' = a.e->>'id'
   where n.e is null or (n.e->>'cantidad')::float8 < (a.e->>'cantidad')::float8;
  select coalesce(jsonb_agg(n.e->>'nombre'), '[]')
    into v_agregados
    from jsonb_array_elements(v_despues) n(e)
    left join jsonb_array_elements(v_antes) a(e) on a.e->>'id' = n.e->>'id'
   where a.e is null or (n.e->>'cantidad')::float8 > (a.e->>'cantidad')::float8;
  v_devolver := coalesce((r->>'monto_devolver')::numeric, 0);
  v_entrada := interno.registrar_actividad(
    v.id_negocio, case when jsonb_array_length(v_eliminados) > 0 then 'cancelacion_parcial' else 'modificacion_pedido' end,
    'Modificación Pedido #' || coalesce(v.folio::text, ''), (r->>'total_nuevo')::numeric, v.folio::text, v.id_venta,
    v.id_corte,
    jsonb_build_object('items_agregados', v_agregados, 'items_eliminados', v_eliminados,
                       'nuevo_total', (r->>'total_nuevo')::numeric, 'monto_devuelto', v_devolver),
    p_auditoria);
  if v_devolver > 0 then
    perform interno.registrar_actividad(
      v.id_negocio, 'devolucion_reembolso', 'Reembolso por Modificación Pedido #' || coalesce(v.folio::text, ''),
      v_devolver, v.folio::text, v.id_venta, v.id_corte,
      jsonb_build_object('items_eliminados', v_eliminados, 'nuevo_total', (r->>'total_nuevo')::numeric,
                         'monto_devuelto', v_devolver),
      (p_auditoria - 'id_autorizacion' - 'titulo')
        || jsonb_build_object('descripcion', 'Se eliminaron productos: '
             || (select string_agg(x, ', ') from jsonb_array_elements_text(v_eliminados) x)
             || '. Reembolso entregado en efectivo.'),
      (select e.id_admin_autorizador from registro_actividad e where e.id_registro = v_entrada));
  end if;
  return r;
end $$;

revoke all on function public.fn_registrar_movimiento_caja(uuid, uuid, text, numeric, text, text, text, uuid, text, uuid, jsonb) from public;
revoke all on function public.fn_cerrar_corte_caja(uuid, timestamptz, numeric, numeric, numeric, jsonb) from public;
revoke all on function public.fn_cancelar_pedido(uuid, text, jsonb) from public;
revoke all on function public.fn_editar_pedido(uuid, numeric, numeric, numeric, jsonb, text, text, text, text, text, text, text,
                                               text, timestamptz, numeric, numeric, text, jsonb, integer, text, numeric,
                                               jsonb) from public;
grant execute on function public.fn_registrar_movimiento_caja(uuid, uuid, text, numeric, text, text, text, uuid, text, uuid, jsonb)
  to authenticated, service_role;
grant execute on function public.fn_cerrar_corte_caja(uuid, timestamptz, numeric, numeric, numeric, jsonb)
  to authenticated, service_role;
grant execute on function public.fn_cancelar_pedido(uuid, text, jsonb) to authenticated, service_role;
grant execute on function public.fn_editar_pedido(uuid, numeric, numeric, numeric, jsonb, text, text, text, text, text, text, text,
                                                  text, timestamptz, numeric, numeric, text, jsonb, integer, text, numeric,
                                                  jsonb) to authenticated, service_role;
