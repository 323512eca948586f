-- Sale road: folios, stock, and the sale functions. Every function runs as one
-- transaction, checks the business against the token and changes money and stock
-- with in-place increments.

-- Folios are per business and always assigned here; clients cannot set or change them.
create or replace function interno.ventas_folio() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  if tg_op = 'INSERT' then
    update negocios set ultimo_folio = ultimo_folio + 1 where id = new.id_negocio
      returning ultimo_folio into new.folio;
  else
    new.folio := old.folio;
    new.id_negocio := old.id_negocio;
  end if;
  return new;
end $$;
drop trigger if exists ventas_folio on public.ventas;
create trigger ventas_folio before insert or update on public.ventas
  for each row execute function interno.ventas_folio();

-- The sale, locked, when it exists and belongs to the token's business.
create or replace function interno.venta_bloqueada(p_id_venta uuid) returns public.ventas
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v public.ventas;
begin
  select * into v from ventas where id_venta = p_id_venta for update;
  if not found or (auth.role() is distinct from 'service_role' and current_user <> 'service_role'
                   and v.id_negocio is distinct from auth.id_negocio()) then
    raise exception 'Venta % no existe', p_id_venta using errcode = 'P0001';
  end if;
  return v;
end $$;

-- Stock of the sale's lines: p_signo -1 takes it out, +1 puts it back. A weighed
-- line counts its weight in the product's unit: grams or millilitres as they are
-- for "gr"/"ml", thousandths for every other unit (kilograms, litres).
create or replace function interno.ajustar_stock_venta(p_id_venta uuid, p_signo integer) returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  -- Only products of the sale's own business are touched, whatever ids the lines carry.
  update productos p set en_stock = p.en_stock + p_signo * s.cantidad
    from (select d.id_producto,
                 sum(case when d.peso_gramos is null then d.cantidad
                          when pr.unidad_medida in ('gr', 'ml') then d.cantidad * d.peso_gramos
                          else d.cantidad * d.peso_gramos / 1000.0 end) as cantidad
            from detalles_venta d
            join productos pr on pr.id = d.id_producto
           where d.id_venta = p_id_venta group by d.id_producto) s,
         ventas v
   where p.id = s.id_producto and p.controlar_stock and v.id_venta = p_id_venta and p.id_negocio = v.id_negocio;
  update producto_variantes pv set stock = pv.stock + p_signo * s.cantidad
    from (select d.id_variante, round(sum(d.cantidad))::int as cantidad from detalles_venta d
            join ventas v on v.id_venta = d.id_venta
            join productos p on p.id = d.id_producto and p.controlar_stock and p.id_negocio = v.id_negocio
           where d.id_venta = p_id_venta and d.id_variante is not null group by d.id_variante) s
   where pv.id_variante = s.id_variante and pv.stock is not null;
end $$;

-- Writes the lines of p_detalles in list order. Existing lines of the sale keep
-- their kitchen and payment marks; "orden" follows the list position.
create or replace function interno.escribir_detalles(p_id_venta uuid, p_detalles jsonb) returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  d jsonb;
  v_id uuid;
begin
  if p_detalles is null or jsonb_typeof(p_detalles) <> 'array' then
    return;
  end if;
  for d in select value from jsonb_array_elements(p_detalles) with ordinality order by ordinality loop
    v_id := coalesce(interno.uuid_o_nulo(d->>'id_detalle'), gen_random_uuid());
    update detalles_venta set
        id_producto = interno.uuid_o_nulo(d->>'id_producto'),
        id_variante = interno.uuid_o_nulo(d->>'id_variante'),
        opciones = case when jsonb_typeof(d->'opciones') = 'array' then d->'opciones' else '[]'::jsonb end,
        cantidad = coalesce((d->>'cantidad')::double precision, 1),
        precio_unitario = coalesce((d->>'precio_unitario')::numeric, 0),
        subtotal = coalesce((d->>'subtotal')::numeric, 0),
        notas_cocina = coalesce(d->>'notas', d->>'notas_cocina'),
        peso_gramos = (d->>'peso_gramos')::double precision,
        unidad_medida = d->>'unidad_medida',
        orden = nextval(pg_get_serial_sequence('public.detalles_venta', 'orden'))
      where id_detalle = v_id and id_venta = p_id_venta;
    if not found then
      insert into detalles_venta (id_detalle, id_venta, id_producto, id_variante, opciones, cantidad,
                                  precio_unitario, subtotal, notas_cocina, peso_gramos, unidad_medida)
      values (v_id, p_id_venta, interno.uuid_o_nulo(d->>'id_producto'), interno.uuid_o_nulo(d->>'id_variante'),
              case when jsonb_typeof(d->'opciones') = 'array' then d->'opciones' else '[]'::jsonb end,
              coalesce((d->>'cantidad')::double precision, 1), coalesce((d->>'precio_unitario')::numeric, 0),
              coalesce((d->>'subtotal')::numeric, 0), coalesce(d->>'notas', d->>'notas_cocina'),
              (d->>'peso_gramos')::double precision, d->>'unidad_medida');
    end if;
  end loop;
end $$;

create or replace function public.fn_crear_pedido(
  p_id_venta uuid,
  p_id_negocio uuid,
  p_id_usuario text default null,
  p_tipo_entrega text default 'local',
  p_subtotal numeric default 0,
  p_costo_envio numeric default 0,
  p_total numeric default 0,
  p_descuento numeric default 0,
  p_id_cupon text default null,
  p_puntos_canjeados integer default 0,
  p_descuento_puntos numeric default 0,
  p_cargo_extra numeric default 0,
  p_cargo_extra_porcentaje numeric default 0,
  p_cargo_extra_concepto text default null,
  p_id_cliente text default null,
  p_id_direccion text default null,
  p_id_mesa text default null,
  p_personas integer default 1,
  p_nombre_mostrador text default null,
  p_origen_venta text default 'pos',
  p_detalles jsonb default '[]'::jsonb,
  p_agendado_para timestamptz default null,
  p_sub_tipo_entrega text default null,
  p_id_vehiculo_cliente text default null,
  p_vehiculo_snapshot jsonb default null,
  p_numero_tapetes integer default 4,
  p_observaciones_recepcion text default null,
  p_propina numeric default 0)
returns setof public.ventas
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_cupon uuid := interno.uuid_o_nulo(p_id_cupon);
begin
  perform interno.exigir_negocio(p_id_negocio);
  perform interno.exigir_usuario(p_id_usuario);
  if p_id_venta is null then
    raise exception 'p_id_venta es obligatorio' using errcode = 'P0001';
  end if;
  perform interno.exigir_no_negativo(p_subtotal, 'p_subtotal');
  perform interno.exigir_no_negativo(p_costo_envio, 'p_costo_envio');
  perform interno.exigir_no_negativo(p_total, 'p_total');
  perform interno.exigir_no_negativo(p_descuento, 'p_descuento');
  perform interno.exigir_no_negativo(p_descuento_puntos, 'p_descuento_puntos');
  perform interno.exigir_no_negativo(p_cargo_extra, 'p_cargo_extra');
  perform interno.exigir_no_negativo(p_cargo_extra_porcentaje, 'p_cargo_extra_porcentaje');
  perform interno.exigir_no_negativo(p_propina, 'p_propina');
  perform interno.exigir_no_negativo(p_puntos_canjeados, 'p_puntos_canjeados');
  if coalesce(p_descuento, 0) + coalesce(p_descuento_puntos, 0) > coalesce(p_subtotal, 0) + 0.005 then
    raise exception 'El campo p_descuento no puede ser mayor que el subtotal.' using errcode = '22023';
  end if;
  perform interno.exigir_lineas(p_detalles);
  -- A retried creation fails on the primary key below (23505, which the caller reads
  -- as "already created") and counts nothing.
  if v_cupon is not null and not exists (select 1 from ventas where id_venta = p_id_venta) then
    perform interno.cupon_aplicable(v_cupon, p_id_negocio, false);
  end if;
  -- A second call with the same id fails on the primary key (23505); the caller
  -- then reads the existing sale instead of creating it twice.
  insert into ventas (id_venta, id_negocio, id_usuario, tipo_entrega, sub_tipo_entrega, subtotal, costo_envio,
                      total, descuento, id_cupon, puntos_canjeados, descuento_puntos, cargo_extra,
                      cargo_extra_porcentaje, cargo_extra_concepto, id_cliente, id_direccion, id_mesa, personas,
                      nombre_cliente_mostrador, origen_venta, agendado_para, id_vehiculo_cliente,
                      vehiculo_snapshot, numero_tapetes, observaciones_recepcion, propina)
  values (p_id_venta, p_id_negocio, interno.autor(p_id_usuario), coalesce(p_tipo_entrega, 'local'), p_sub_tipo_entrega,
          coalesce(p_subtotal, 0), coalesce(p_costo_envio, 0), coalesce(p_total, 0), coalesce(p_descuento, 0),
          v_cupon, coalesce(p_puntos_canjeados, 0), coalesce(p_descuento_puntos, 0), coalesce(p_cargo_extra, 0),
          coalesce(p_cargo_extra_porcentaje, 0), p_cargo_extra_concepto, interno.uuid_o_nulo(p_id_cliente),
          interno.uuid_o_nulo(p_id_direccion), interno.uuid_o_nulo(p_id_mesa), coalesce(p_personas, 1),
          interno.texto_o_nulo(p_nombre_mostrador), coalesce(p_origen_venta, 'pos'), p_agendado_para,
          interno.uuid_o_nulo(p_id_vehiculo_cliente), p_vehiculo_snapshot, coalesce(p_numero_tapetes, 4),
          p_observaciones_recepcion, coalesce(p_propina, 0));
  perform interno.escribir_detalles(p_id_venta, p_detalles);
  perform interno.ajustar_stock_venta(p_id_venta, -1);
  if v_cupon is not null then
    update cupones set stock_usado = stock_usado + 1 where id_cupon = v_cupon and id_negocio = p_id_negocio;
  end if;
  if interno.uuid_o_nulo(p_id_mesa) is not null then
    update mesas set estatus = 'ocupada' where id_mesa = interno.uuid_o_nulo(p_id_mesa) and id_negocio = p_id_negocio;
  end if;
  return query select * from ventas where id_venta = p_id_venta;
end $$;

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
  p_propina numeric default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.ventas;
  v_total numeric;
  v_pagado numeric;
  v_recobro boolean := false;
  v_devolver numeric := 0;
  v_estado text;
  v_ids uuid[];
  v_neto numeric;
  v_movs jsonb := '[]'::jsonb;
begin
  perform interno.exigir_no_negativo(p_subtotal, 'p_subtotal');
  perform interno.exigir_no_negativo(p_total, 'p_total');
  perform interno.exigir_no_negativo(p_costo_envio, 'p_costo_envio');
  perform interno.exigir_no_negativo(p_cargo_extra, 'p_cargo_extra');
  perform interno.exigir_no_negativo(p_cargo_extra_porcentaje, 'p_cargo_extra_porcentaje');
  perform interno.exigir_no_negativo(p_propina, 'p_propina');
  perform interno.exigir_lineas(p_detalles);
  v := interno.venta_bloqueada(p_id_venta);
  if v.estado_venta = 'cancelada' then
    raise exception 'Venta % está cancelada', p_id_venta using errcode = 'P0001';
  end if;
  if v.estado_venta = 'Pagada' then
    perform interno.exigir_derecho('editar_venta_pagada');
  end if;
  v_total := coalesce(p_total, v.total);
  v_neto := interno.neto_venta_corte(v);

  if p_detalles is not null then
    if jsonb_typeof(p_detalles) <> 'array' then
      raise exception 'p_detalles debe ser una lista' using errcode = 'P0001';
    end if;
    perform interno.ajustar_stock_venta(p_id_venta, 1);
    select coalesce(array_agg(interno.uuid_o_nulo(e->>'id_detalle')), '{}') into v_ids
      from jsonb_array_elements(p_detalles) e where interno.uuid_o_nulo(e->>'id_detalle') is not null;
    -- The list replaces the lines; money already paid is settled below (monto_devolver).
    delete from detalles_venta where id_venta = p_id_venta and not (id_detalle = any(v_ids));
    perform interno.escribir_detalles(p_id_venta, p_detalles);
    perform interno.ajustar_stock_venta(p_id_venta, -1);
  end if;

  v_estado := v.estado_venta;
  v_pagado := case when v.estado_venta = 'Pagada' then greatest(coalesce(v.monto_pagado, 0), v.total)
                   else coalesce(v.monto_pagado, 0) end;
  if v.estado_venta = 'Pagada' and v_total > v_pagado + 0.005 then
    v_recobro := true;
    v_estado := 'pendiente_pago';
  elsif v_pagado > v_total + 0.005 then
    -- Lowering below what was paid hands money back: a refund.
    perform interno.exigir_derecho('reembolso');
    v_devolver := round(v_pagado - v_total, 2);
    v_pagado := v_total;
  end if;

  if interno.uuid_o_nulo(p_id_mesa) is distinct from v.id_mesa and interno.uuid_o_nulo(p_id_mesa) is not null then
    update mesas set estatus = 'ocupada' where id_mesa = interno.uuid_o_nulo(p_id_mesa) and id_negocio = v.id_negocio;
  end if;

  update ventas set
      subtotal = coalesce(p_subtotal, subtotal),
      total = v_total,
      costo_envio = coalesce(p_costo_envio, costo_envio),
      tipo_entrega = coalesce(p_tipo_entrega, tipo_entrega),
      sub_tipo_entrega = p_sub_tipo_entrega,
      id_cliente = interno.uuid_o_nulo(p_id_cliente),
      id_direccion = interno.uuid_o_nulo(p_id_direccion),
      direccion_entrega_snapshot = interno.texto_o_nulo(p_direccion_entrega_snapshot),
      nombre_cliente_mostrador = interno.texto_o_nulo(p_nombre_cliente_mostrador),
      id_mesa = interno.uuid_o_nulo(p_id_mesa),
      id_vehiculo_cliente = interno.uuid_o_nulo(p_id_vehiculo_cliente),
      agendado_para = p_agendado_para,
      cargo_extra = coalesce(p_cargo_extra, 0),
      cargo_extra_porcentaje = coalesce(p_cargo_extra_porcentaje, 0),
      cargo_extra_concepto = p_cargo_extra_concepto,
      vehiculo_snapshot = p_vehiculo_snapshot,
      numero_tapetes = coalesce(p_numero_tapetes, numero_tapetes),
      observaciones_recepcion = p_observaciones_recepcion,
      propina = coalesce(p_propina, 0),
      estado_venta = v_estado,
      monto_pagado = v_pagado
    where id_venta = p_id_venta;
  -- The money handed back leaves the register in this same transaction.
  v_movs := interno.reembolsar_venta(v, v_neto, v_devolver);

  return jsonb_build_object('id_venta', p_id_venta, 'folio', v.folio, 'requiere_recobro', v_recobro,
                            'total_anterior', v.total, 'monto_devolver', v_devolver, 'total_nuevo', v_total,
                            'movimientos', v_movs);
end $$;

-- The cash-register session must exist (the foreign key reports 23503 on
-- ventas_id_corte_fkey otherwise), belong to the sale's business and be open.
create or replace function interno.validar_corte(p_id_corte uuid, p_id_negocio uuid) returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  if p_id_corte is not null and exists (select 1 from cortes_caja c where c.id_corte = p_id_corte
                                          and c.id_negocio <> p_id_negocio) then
    raise exception 'La caja % no pertenece a este negocio', p_id_corte using errcode = 'P0001';
  end if;
  if p_id_corte is not null and exists (select 1 from cortes_caja c where c.id_corte = p_id_corte
                                          and (c.estado = 'cerrada' or c.fecha_cierre is not null)) then
    raise exception 'La caja ya está cerrada.' using errcode = 'P0001';
  end if;
end $$;

-- Loyalty points earned by a paid sale with a customer, once per sale.
create or replace function interno.acumular_puntos(p_id_venta uuid) returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.ventas;
  n public.negocios;
  v_puntos integer;
begin
  select * into v from ventas where id_venta = p_id_venta;
  if v.id_cliente is null or v.puntos_ganados > 0 then return; end if;
  select * into n from negocios where id = v.id_negocio;
  if not coalesce(n.fidelidad_activa, false) or coalesce(n.fidelidad_valor_punto, 0) <= 0 then return; end if;
  v_puntos := floor(v.total * n.fidelidad_porcentaje_acumulacion / 100.0 / n.fidelidad_valor_punto);
  if v_puntos <= 0 then return; end if;
  insert into puntos_fidelidad_cliente as p (id_cliente, id_negocio, puntos_saldo)
  values (v.id_cliente, v.id_negocio, v_puntos)
  on conflict (id_cliente, id_negocio) do update set puntos_saldo = p.puntos_saldo + excluded.puntos_saldo,
                                                      actualizado_en = now();
  insert into movimientos_puntos_fidelidad (id_negocio, id_cliente, id_venta, tipo, puntos, concepto)
  values (v.id_negocio, v.id_cliente, p_id_venta, 'acumulacion', v_puntos, 'Compra folio #' || v.folio);
  update ventas set puntos_ganados = v_puntos where id_venta = p_id_venta;
end $$;

create or replace function public.fn_cancelar_pedido(p_id_venta uuid, p_motivo text default null)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.ventas;
  m record;
begin
  v := interno.venta_bloqueada(p_id_venta);
  perform interno.exigir_derecho('cancelar_venta');
  if v.estado_venta = 'cancelada' then
    raise exception 'Venta % ya está cancelada', p_id_venta using errcode = 'P0001';
  end if;
  update ventas set estado_venta = 'cancelada', estado_pedido = 'cancelado',
                    motivo_cancelacion = interno.texto_o_nulo(p_motivo), cancelado_en = now()
   where id_venta = p_id_venta;
  perform interno.ajustar_stock_venta(p_id_venta, 1);
  -- Points redeemed on the sale go back to the customer.
  for m in select * from movimientos_puntos_fidelidad where id_venta = p_id_venta and tipo = 'canje' loop
    update puntos_fidelidad_cliente set puntos_saldo = puntos_saldo + abs(m.puntos), actualizado_en = now()
     where id_cliente = m.id_cliente and id_negocio = m.id_negocio;
    insert into movimientos_puntos_fidelidad (id_negocio, id_cliente, id_venta, tipo, puntos, concepto)
    values (m.id_negocio, m.id_cliente, p_id_venta, 'devolucion_canje', abs(m.puntos),
            'Cancelación folio #' || v.folio);
  end loop;
  delete from movimientos_puntos_fidelidad where id_venta = p_id_venta and tipo = 'canje';
end $$;

create or replace function public.fn_marcar_entregado(p_id_venta uuid, p_nombre_repartidor text default null)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v public.ventas;
begin
  v := interno.venta_bloqueada(p_id_venta);
  if v.estado_venta = 'cancelada' or v.estado_pedido = 'cancelado' then
    raise exception 'Venta % está cancelada', p_id_venta using errcode = 'P0001';
  end if;
  update ventas set estado_pedido = 'entregado', entregado_en = coalesce(entregado_en, now()),
                    nombre_repartidor = coalesce(interno.texto_o_nulo(p_nombre_repartidor), nombre_repartidor)
   where id_venta = p_id_venta;
end $$;

create or replace function public.fn_canjear_puntos_cliente(
  p_id_negocio uuid, p_id_cliente text, p_puntos_a_canjear integer, p_id_venta uuid default null)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_cliente uuid := interno.uuid_o_nulo(p_id_cliente);
begin
  perform interno.exigir_negocio(p_id_negocio);
  if v_cliente is null or coalesce(p_puntos_a_canjear, 0) <= 0 then
    raise exception 'Canje de puntos inválido' using errcode = 'P0001';
  end if;
  if p_id_venta is not null then
    if not exists (select 1 from ventas where id_venta = p_id_venta and id_negocio = p_id_negocio) then
      raise exception 'Venta % no existe', p_id_venta using errcode = 'P0001';
    end if;
    -- A retried redemption for the same sale is not applied twice.
    if exists (select 1 from movimientos_puntos_fidelidad where id_venta = p_id_venta and tipo = 'canje') then
      return;
    end if;
  end if;
  update puntos_fidelidad_cliente set puntos_saldo = puntos_saldo - p_puntos_a_canjear, actualizado_en = now()
   where id_cliente = v_cliente and id_negocio = p_id_negocio and puntos_saldo >= p_puntos_a_canjear;
  if not found then
    raise exception 'El cliente no tiene puntos suficientes' using errcode = 'P0001';
  end if;
  insert into movimientos_puntos_fidelidad (id_negocio, id_cliente, id_venta, tipo, puntos)
  values (p_id_negocio, v_cliente, p_id_venta, 'canje', -p_puntos_a_canjear);
end $$;

create or replace function public.fn_estadisticas_tiempo_lavado(p_id_negocio uuid)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_res jsonb := '{}'::jsonb;
  r record;
begin
  perform interno.exigir_negocio(p_id_negocio);
  for r in select * from (values ('dia', interval '1 day'), ('semana', interval '7 days'),
                                 ('mes', interval '1 month'), ('seis_meses', interval '6 months')) x(clave, lapso) loop
    v_res := v_res || jsonb_build_object(r.clave, (
      select jsonb_build_object('total_lavados', count(*),
                                'promedio_segundos', coalesce(round(avg(extract(epoch from fin_lavado_en - inicio_lavado_en))), 0))
        from ventas
       where id_negocio = p_id_negocio and inicio_lavado_en is not null and fin_lavado_en is not null
         and fin_lavado_en >= inicio_lavado_en and fin_lavado_en >= now() - r.lapso));
  end loop;
  return v_res;
end $$;

-- What a courier pays for the order: for a consumer-app order its total at current
-- catalogue prices; for any other the cash due the charge functions compute
-- (the balance, less the delivery fee the courier collects at the door).
create or replace function public.fn_obtener_total_pos(p_id_venta uuid)
returns numeric
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.ventas;
  v_total numeric;
begin
  select * into v from ventas where id_venta = p_id_venta;
  if not found or (auth.role() is distinct from 'service_role' and v.id_negocio is distinct from auth.id_negocio()) then
    raise exception 'Venta % no existe', p_id_venta using errcode = 'P0001';
  end if;
  if coalesce(v.origen_venta, '') <> 'b2c' then
    v_total := greatest(v.total - v.monto_pagado, 0);
    if interno.venta_es_domicilio(v) and v.costo_envio > 0 then
      v_total := v_total - v.costo_envio;
    end if;
    return round(greatest(v_total, 0), 2);
  end if;
  select coalesce(sum(d.cantidad * (
           coalesce(pv.precio, p.precio_base, d.precio_unitario)
           + coalesce((select sum(coalesce((o->>'precio_adicional')::numeric, (o->>'precioExtra')::numeric, 0))
                         from jsonb_array_elements(case when jsonb_typeof(d.opciones) = 'array' then d.opciones
                                                        else '[]'::jsonb end) o), 0))), 0)
    into v_total
    from detalles_venta d
    left join productos p on p.id = d.id_producto and p.id_negocio = v.id_negocio
    left join producto_variantes pv on pv.id_variante = d.id_variante and pv.id_producto = p.id
   where d.id_venta = p_id_venta;
  return round(v_total, 2);
end $$;

create or replace function public.fn_avanzar_fase_lavado(p_id_venta uuid, p_fase text)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v public.ventas;
begin
  v := interno.venta_bloqueada(p_id_venta);
  if v.estado_venta = 'cancelada' then
    raise exception 'Venta % está cancelada', p_id_venta using errcode = 'P0001';
  end if;
  case p_fase
    when 'iniciar_lavado' then
      update ventas set inicio_lavado_en = now(), estado_pedido = 'en preparación' where id_venta = p_id_venta;
    when 'terminar_lavado' then
      update ventas set inicio_lavado_en = coalesce(inicio_lavado_en, now()), fin_lavado_en = now(),
                        estado_pedido = 'preparado' where id_venta = p_id_venta;
    when 'entregar' then
      update ventas set fin_lavado_en = coalesce(fin_lavado_en, now()), entregado_en = now(),
                        estado_pedido = 'entregado' where id_venta = p_id_venta;
    else
      raise exception 'Fase de lavado desconocida: %', p_fase using errcode = 'P0001';
  end case;
end $$;

create or replace function public.fn_actualizar_propina_venta(p_id_venta uuid, p_propina numeric, p_nuevo_total numeric)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v public.ventas;
begin
  v := interno.venta_bloqueada(p_id_venta);
  if v.estado_venta = 'cancelada' then
    raise exception 'Venta % está cancelada', p_id_venta using errcode = 'P0001';
  end if;
  perform interno.exigir_no_negativo(p_propina, 'p_propina');
  perform interno.exigir_no_negativo(p_nuevo_total, 'p_nuevo_total');
  update ventas set propina = coalesce(p_propina, 0), total = coalesce(p_nuevo_total, total),
                    monto_pagado = case when estado_venta = 'Pagada' then coalesce(p_nuevo_total, total)
                                        else monto_pagado end
   where id_venta = p_id_venta;
end $$;

create or replace function public.fn_asignar_repartidor_local(p_id_venta uuid, p_nombre_repartidor text)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v public.ventas;
begin
  v := interno.venta_bloqueada(p_id_venta);
  update ventas set nombre_repartidor = interno.texto_o_nulo(p_nombre_repartidor) where id_venta = p_id_venta;
end $$;

-- A returned order (the courier reported that the customer did not come out):
-- confirmed once by a role that may refund, in one transaction. The sale is
-- cancelled, its stock goes back and what it recorded as paid leaves as a refund.
-- The courier is paid the fee of the trip unless it already reached him: a card or
-- transfer charge paid it then, and after a cash charge (which left the fee with
-- him) the refund hands it over. The fee becomes the customer's debt on the wallet
-- (clientes.saldo_veko) when the sale names a registered customer.
create or replace function public.fn_confirmar_devolucion_pedido(p_id_venta uuid)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.ventas;
  c public.cortes_caja;
  v_neto numeric;
  v_envio numeric := 0;
  v_en_reembolso numeric := 0;
  v_pagar numeric := 0;
begin
  perform interno.exigir_derecho('reembolso');
  v := interno.venta_bloqueada(p_id_venta);
  if v.devolucion_confirmada_en is not null then
    return;
  end if;
  if v.reporte_repartidor is distinct from 'cliente_no_salio' then
    raise exception 'Este pedido no tiene una devolución reportada por el repartidor.' using errcode = 'P0001';
  end if;
  v_neto := interno.neto_venta_corte(v);
  if v.estado_venta <> 'cancelada' then
    perform interno.ajustar_stock_venta(p_id_venta, 1);
    if interno.venta_es_domicilio(v) and coalesce(v.costo_envio, 0) > 0 then
      v_envio := round(v.costo_envio, 2);
    end if;
    if v.estado_venta = 'Pagada' and v.metodo_pago = 'efectivo' then
      v_en_reembolso := least(v_envio, coalesce(v.monto_pagado, 0));
    end if;
    select greatest(v_envio - v_en_reembolso - coalesce(sum(m.monto), 0), 0) into v_pagar
      from movimientos_caja m
     where m.id_venta = v.id_venta and m.id_negocio = v.id_negocio and m.tipo = 'salida'
       and (coalesce(m.subtipo_salida, m.subtipo_corte) = 'envio_repartidor' or m.concepto like 'Pago envío%repartidor%');
  end if;
  update ventas set devolucion_confirmada_en = now(), estado_pedido = 'cancelado', estado_venta = 'cancelada',
                    cancelado_en = coalesce(cancelado_en, now()), reporte_repartidor = 'devolucion_confirmada'
   where id_venta = p_id_venta;
  if v.estado_venta = 'cancelada' then
    return;
  end if;
  perform interno.reembolsar_venta(v, v_neto, coalesce(v.monto_pagado, 0));
  if v_pagar > 0 then
    -- The fee leaves in cash: from the session that took the sale while it is open, else
    -- the acting user's open one, else the business's newest open one.
    select * into c from cortes_caja
     where id_negocio = v.id_negocio and estado <> 'cerrada' and fecha_cierre is null
     order by (id_corte is not distinct from v.id_corte) desc,
              (id_usuario is not distinct from interno.usuario_actuante()) desc, fecha_apertura desc
     limit 1 for share;
    if c.id_corte is null then
      raise exception 'No hay un turno de caja abierto. Abre la caja primero.' using errcode = 'P0001';
    end if;
    insert into movimientos_caja (id_corte, id_negocio, id_usuario, monto, tipo, concepto, metodo_pago,
                                  subtipo_salida, subtipo_corte, id_venta, creado_en)
    values (c.id_corte, v.id_negocio, coalesce(interno.usuario_actuante(), 'sistema'), v_pagar, 'salida',
            'Pago envío repartidor pedido #' || coalesce(v.folio::text, ''), 'efectivo', 'envio_repartidor',
            'envio_repartidor', v.id_venta, clock_timestamp());
  end if;
  if v_envio > 0 and v.id_cliente is not null then
    update clientes set saldo_veko = saldo_veko - v_envio where id = v.id_cliente and id_negocio = v.id_negocio;
  end if;
end $$;

-- Sale left as customer credit: stays "pendiente_pago" with payment method "credito".
create or replace function interno.venta_a_credito(
  p_id_venta uuid, p_id_corte uuid, p_id_cliente uuid, p_nombre text, p_telefono text, p_omitir_no_pendiente boolean)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v public.ventas;
begin
  v := interno.venta_bloqueada(p_id_venta);
  if v.estado_venta <> 'pendiente_pago' then
    if p_omitir_no_pendiente then return; end if;
    raise exception 'Venta % no está en pendiente_pago (estado actual: %)', p_id_venta, v.estado_venta
      using errcode = 'P0001';
  end if;
  perform interno.validar_corte(p_id_corte, v.id_negocio);
  -- The balance becomes the customer's debt: within the customer's credit limit.
  if coalesce(v.metodo_pago, '') <> 'credito' then
    perform interno.credito_exigir_limite(coalesce(p_id_cliente, v.id_cliente), v.id_negocio,
                                          greatest(v.total - v.monto_pagado, 0));
  end if;
  update ventas set metodo_pago = 'credito',
                    id_corte = coalesce(p_id_corte, id_corte),
                    id_cliente = coalesce(p_id_cliente, id_cliente),
                    nombre_cliente_mostrador = coalesce(p_nombre, nombre_cliente_mostrador),
                    telefono_cliente = coalesce(p_telefono, telefono_cliente)
   where id_venta = p_id_venta;
end $$;

-- The close's "send everything to credit": the sales go to credit and the tables
-- they held are freed in the same transaction (a table keeps its state while
-- another unpaid order, not on credit, is still on it).
create or replace function public.fn_mandar_ventas_pendientes_a_credito(p_ids_ventas uuid[], p_id_corte text default null)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_id uuid;
  m record;
begin
  perform interno.exigir_derecho('cobrar');
  -- Sales locked in id order, so two closes over the same sales cannot deadlock.
  foreach v_id in array (select coalesce(array_agg(distinct x order by x), '{}') from unnest(p_ids_ventas) x
                          where x is not null) loop
    perform interno.venta_a_credito(v_id, interno.uuid_o_nulo(p_id_corte), null, null, null, true);
  end loop;
  for m in select distinct v2.id_mesa, v2.id_negocio from ventas v2
            where v2.id_venta = any(coalesce(p_ids_ventas, '{}')) and v2.id_mesa is not null
              and v2.estado_venta = 'pendiente_pago' and v2.metodo_pago = 'credito'
            order by v2.id_mesa loop
    perform 1 from mesas where id_mesa = m.id_mesa and id_negocio = m.id_negocio for update;
    if not exists (select 1 from ventas o where o.id_mesa = m.id_mesa and o.id_negocio = m.id_negocio
                      and o.estado_venta = 'pendiente_pago' and coalesce(o.metodo_pago, '') <> 'credito') then
      update mesas set estatus = 'libre' where id_mesa = m.id_mesa and id_negocio = m.id_negocio;
    end if;
  end loop;
end $$;
