-- The charge of a sale in one transaction: prices written back, the amount due
-- taken from the rows, the coupon checked and counted, the sales paid, the cash
-- movements booked in the locked session, points accrued and tables freed.
-- Each confirmation carries its own id (p_id_cobro); a repeat (a replayed queued
-- charge, a retry after a lost answer) returns the answer kept in cobros and
-- changes nothing, so money is never taken twice.

drop function if exists interno.cobro_aplicado(uuid, uuid);
drop function if exists interno.registrar_cobro(uuid, uuid);
drop table if exists interno.cobros_venta;

create table if not exists public.cobros (
  id_cobro uuid primary key,
  id_negocio uuid not null references public.negocios(id) on delete cascade,
  id_venta uuid not null references public.ventas(id_venta) on delete cascade,
  modo text not null,
  respuesta jsonb not null,
  creado_en timestamptz not null default now()
);
create index if not exists cobros_id_venta_idx on public.cobros(id_venta);
alter table public.cobros enable row level security;
drop policy if exists negocio_propio on public.cobros;
create policy negocio_propio on public.cobros for select to authenticated
  using (id_negocio = auth.id_negocio());
grant select on public.cobros to authenticated;

-- Earlier signatures give way to the ones of the one-transaction charge.
drop function if exists public.fn_cobrar_pedido(uuid, text, numeric, numeric, numeric, text, text, numeric, numeric);
drop function if exists public.fn_cobrar_pedido(uuid, text, numeric, numeric, numeric, text, text, numeric, numeric, uuid);
drop function if exists public.fn_cobrar_seleccion_items(uuid, uuid[], text, numeric, numeric, numeric, text);
drop function if exists public.fn_cobrar_seleccion_items(uuid, uuid[], text, numeric, numeric, numeric, text, uuid);
drop function if exists public.fn_registrar_abono_venta(uuid, numeric, text, text);
drop function if exists public.fn_mandar_venta_a_credito(uuid, text, text, text, text);
drop function if exists interno.fn_confirmar_cobro(uuid, uuid, uuid, text, text, numeric, numeric, uuid, uuid[], uuid[],
                                                  jsonb, uuid, text, text);
drop function if exists public.fn_registrar_abono_venta(uuid, numeric, text, text, numeric, uuid, jsonb);

-- Whether the sale is a delivery whose fee the courier collects when paid in cash.
create or replace function interno.venta_es_domicilio(v public.ventas) returns boolean
language sql immutable as $$
  select v.tipo_entrega = 'domicilio'
      or (v.tipo_entrega = 'llevar' and (coalesce(v.sub_tipo_entrega, '') = 'domicilio'
                                         or v.id_direccion is not null or v.costo_envio > 0))
$$;

-- A cash movement of the charge, in the session locked by the caller.
create or replace function interno.cobro_movimiento(
  p_corte uuid, v public.ventas, p_tipo text, p_monto numeric, p_concepto text, p_metodo text)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare m public.movimientos_caja;
begin
  if p_corte is null then
    raise exception 'No hay ninguna caja activa seleccionada para registrar este cobro.' using errcode = 'P0001';
  end if;
  insert into movimientos_caja (id_corte, id_negocio, id_usuario, monto, tipo, concepto, metodo_pago, id_venta,
                               creado_en)
  values (p_corte, v.id_negocio, coalesce(interno.usuario_actuante(), 'sistema'), round(p_monto, 2), p_tipo, p_concepto,
          p_metodo, v.id_venta, clock_timestamp())
  returning * into m;
  return jsonb_build_object('id_movimiento', m.id_movimiento, 'concepto', m.concepto, 'tipo', m.tipo,
                            'monto', m.monto, 'metodo_pago', m.metodo_pago);
end $$;

-- The fee share of a delivery paid by card or transfer that leaves the register to
-- the courier: payments cover the food first and the fee after it.
create or replace function interno.cobro_parte_envio(v public.ventas, p_pagado_antes numeric, p_pagado_despues numeric)
returns numeric
language sql immutable as $$
  with f as (select v.costo_envio as fee, greatest(v.total - v.costo_envio, 0) as comida)
  select least(greatest(
           least(greatest(p_pagado_despues - comida, 0), fee) - least(greatest(p_pagado_antes - comida, 0), fee),
           0), fee)
    from f
$$;

-- p_modo: 'completo' (whole balance, or p_ids_detalle only, plus p_ids_ventas_adicionales),
-- 'abono' (a partial payment of p_monto_recibido) or 'credito' (sent to customer credit).
-- p_origen 'servicio': a payment on account from the orders center, which may settle the
-- balance; its entry reads "Abono a servicio #folio" and the delivery fee is left out of it.
create or replace function interno.fn_confirmar_cobro(
  p_id_cobro uuid,
  p_id_venta uuid,
  p_id_corte uuid,
  p_modo text,
  p_metodo_pago text,
  p_monto_recibido numeric,
  p_total_esperado numeric,
  p_id_cupon uuid,
  p_ids_detalle uuid[],
  p_ids_ventas_adicionales uuid[],
  p_precios jsonb,
  p_id_cliente uuid,
  p_nombre_cliente text,
  p_telefono_cliente text,
  p_origen text default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.ventas;
  a public.ventas;
  c public.cupones;
  k record;
  v_guardado public.cobros;
  v_ids uuid[];
  v_id uuid;
  v_corte public.cortes_caja;
  v_metodo text := coalesce(nullif(btrim(p_metodo_pago), ''), 'efectivo');
  v_seleccion boolean := p_ids_detalle is not null and cardinality(p_ids_detalle) > 0;
  v_ultima boolean := false;
  v_delta numeric;
  v_monto_lineas numeric := 0;
  v_base numeric;
  v_adicionales numeric := 0;
  v_descuento numeric := 0;
  v_due numeric;
  v_recibido numeric;
  v_cambio numeric := 0;
  v_pagado_antes numeric;
  v_parte numeric;
  v_folio text;
  v_movs jsonb := '[]'::jsonb;
  v_ventas jsonb := '[]'::jsonb;
  v_respuesta jsonb;
  v_libre boolean;
  v_mesa_liberada boolean := false;
  v_ajenas integer;
  v_pagadas integer;
  v_cupon uuid := p_id_cupon;
  v_servicio boolean := p_origen is not distinct from 'servicio';
  v_liquida boolean := false;
begin
  if p_modo not in ('completo', 'abono', 'credito') then
    raise exception 'Modo de cobro desconocido: %', p_modo using errcode = 'P0001';
  end if;
  if p_origen is not null and not (p_origen = 'servicio' and p_modo = 'abono') then
    raise exception 'Origen de cobro desconocido: %', p_origen using errcode = 'P0001';
  end if;
  perform interno.exigir_no_negativo(p_monto_recibido, 'p_monto_recibido');
  perform interno.exigir_no_negativo(p_total_esperado, 'p_total_esperado');
  perform interno.exigir_precios(p_precios);
  if v_metodo not in ('efectivo', 'tarjeta', 'transferencia', 'credito') then
    raise exception 'Método de pago desconocido: %', v_metodo using errcode = 'P0001';
  end if;
  -- Store credit is not money received: only the credit mode takes it.
  if v_metodo = 'credito' and p_modo <> 'credito' then
    raise exception 'Una venta a crédito se manda a crédito, no se cobra ni se abona.' using errcode = 'P0001';
  end if;

  select coalesce(array_agg(distinct x), '{}') into v_ids
    from unnest(coalesce(p_ids_ventas_adicionales, '{}')) x where x <> p_id_venta;
  -- Every sale of the charge is locked in id order, the main one among them: two
  -- joint charges over the same sales (either one named as main) cannot deadlock,
  -- and a repeat of the same confirmation waits here and then finds the kept answer.
  foreach v_id in array (select array_agg(x order by x) from unnest(array_append(v_ids, p_id_venta)) x) loop
    a := interno.venta_bloqueada(v_id);
    if v_id = p_id_venta then
      v := a;
    end if;
  end loop;
  -- The business first (its sales exist for the token), then the role's right.
  perform interno.exigir_derecho('cobrar');
  if p_id_cobro is not null then
    select * into v_guardado from cobros where id_cobro = p_id_cobro;
    if found then
      if v_guardado.id_venta <> p_id_venta or v_guardado.id_negocio <> v.id_negocio then
        raise exception 'El cobro % pertenece a otra venta', p_id_cobro using errcode = 'P0001';
      end if;
      return v_guardado.respuesta;
    end if;
  end if;

  if cardinality(v_ids) > 0 and p_modo <> 'completo' then
    raise exception 'Solo un cobro completo puede incluir otras ventas' using errcode = 'P0001';
  end if;
  foreach v_id in array (select coalesce(array_agg(x order by x), '{}') from unnest(v_ids) x) loop
    select * into a from ventas where id_venta = v_id;
    if a.id_negocio <> v.id_negocio then
      raise exception 'Venta % no existe', v_id using errcode = 'P0001';
    end if;
    if a.estado_venta <> 'pendiente_pago' then
      raise exception 'Venta % no está en pendiente_pago (estado actual: %)', v_id, a.estado_venta
        using errcode = 'P0001';
    end if;
  end loop;

  if v.estado_venta <> 'pendiente_pago' then
    raise exception 'Venta % no está en pendiente_pago (estado actual: %)', p_id_venta, v.estado_venta
      using errcode = 'P0001';
  end if;

  -- Money received enters a register: a charge or a payment names its open session.
  if p_modo <> 'credito' and p_id_corte is null then
    raise exception 'No hay ninguna caja activa seleccionada para registrar este cobro.' using errcode = 'P0001';
  end if;
  -- A coupon the sale carries since its creation is already in its total: counted once.
  if v_cupon is not null and v.id_cupon is not null then
    if v_cupon <> v.id_cupon then
      raise exception 'Este pedido ya tiene un cupón aplicado.' using errcode = 'P0001';
    end if;
    v_cupon := null;
  end if;

  -- The session stays open until this charge commits.
  if p_id_corte is not null then
    -- An unknown session is reported by the sale's foreign key (ventas_id_corte_fkey).
    select * into v_corte from cortes_caja where id_corte = p_id_corte for share;
    if found and v_corte.id_negocio <> v.id_negocio then
      raise exception 'La caja % no pertenece a este negocio', p_id_corte using errcode = 'P0001';
    end if;
    if found and (v_corte.estado = 'cerrada' or v_corte.fecha_cierre is not null) then
      raise exception 'La caja ya está cerrada.' using errcode = 'P0001';
    end if;
  end if;

  -- Prices of the charge moment, by line id; the sale keeps what lies outside its
  -- lines (fee, tip, extra charge, discounts): total moves by the subtotal's change.
  if p_precios is not null and jsonb_typeof(p_precios) = 'object' then
    foreach v_id in array array_prepend(p_id_venta, v_ids) loop
      select coalesce(sum(round((p.value #>> '{}')::numeric * d.cantidad::numeric, 2) - d.subtotal), 0)
        into v_delta
        from detalles_venta d join jsonb_each(p_precios) p on p.key = d.id_detalle::text
       where d.id_venta = v_id and not d.pagado and jsonb_typeof(p.value) = 'number';
      update detalles_venta d set precio_unitario = (p.value #>> '{}')::numeric,
                                  subtotal = round((p.value #>> '{}')::numeric * d.cantidad::numeric, 2)
        from jsonb_each(p_precios) p
       where p.key = d.id_detalle::text and d.id_venta = v_id and not d.pagado and jsonb_typeof(p.value) = 'number';
      if v_delta <> 0 then
        update ventas set subtotal = greatest(subtotal + v_delta, 0), total = greatest(total + v_delta, 0)
         where id_venta = v_id;
      end if;
    end loop;
    select * into v from ventas where id_venta = p_id_venta;
  end if;

  -- The amount due, as the charge screens compute it.
  if v_seleccion then
    if p_modo <> 'completo' then
      raise exception 'Solo un cobro completo puede cobrar productos seleccionados' using errcode = 'P0001';
    end if;
    select count(*) filter (where d.id_detalle is null), count(*) filter (where d.pagado)
      into v_ajenas, v_pagadas
      from unnest(p_ids_detalle) as s(id)
      left join detalles_venta d on d.id_detalle = s.id and d.id_venta = p_id_venta;
    if v_ajenas > 0 then
      raise exception 'Hay productos seleccionados que no pertenecen a la venta %', p_id_venta using errcode = 'P0001';
    end if;
    if v_pagadas > 0 then
      raise exception 'Hay productos seleccionados que ya están pagados' using errcode = 'P0001';
    end if;
    -- The lines never charge more than the sale still owes (earlier payments count).
    -- The selection that pays the last lines takes the rest of the balance (fee, tip,
    -- extra charge), so line by line adds up to the whole charge.
    v_ultima := not exists (select 1 from detalles_venta where id_venta = p_id_venta and not pagado
                              and not (id_detalle = any(p_ids_detalle)));
    if v_ultima then
      v_monto_lineas := greatest(v.total - v.monto_pagado, 0);
    else
      select least(coalesce(sum(subtotal), 0), greatest(v.total - v.monto_pagado, 0)) into v_monto_lineas
        from detalles_venta where id_venta = p_id_venta and id_detalle = any(p_ids_detalle);
    end if;
    v_base := v_monto_lineas;
  else
    v_base := greatest(v.total - v.monto_pagado, 0);
  end if;
  select coalesce(sum(greatest(total - monto_pagado, 0)), 0) into v_adicionales from ventas where id_venta = any(v_ids);
  v_due := v_base + v_adicionales;
  -- A delivery paid in cash leaves its fee with the courier: once, with the charge
  -- that settles the sale.
  if interno.venta_es_domicilio(v) and v.costo_envio > 0 and v_metodo = 'efectivo'
     and (not v_seleccion or v_ultima) and not v_servicio then
    v_due := v_due - v.costo_envio;
  end if;

  if v_cupon is not null then
    if p_modo <> 'completo' then
      raise exception 'El cupón solo se aplica al cobrar el total' using errcode = 'P0001';
    end if;
    c := interno.cupon_aplicable(v_cupon, v.id_negocio, v_cupon is not distinct from v.id_cupon);
    if v.subtotal < c.compra_minima then
      raise exception 'Compra mínima requerida: $%', round(c.compra_minima) using errcode = 'P0001';
    end if;
    v_descuento := round(least(case when c.tipo_descuento = 'porcentaje' then c.valor / 100.0 * v.subtotal
                                    else c.valor end, v.subtotal));
    if v_descuento <= 0 then
      raise exception 'Este cupón no aplica descuento sobre este subtotal' using errcode = 'P0001';
    end if;
    v_due := v_due - v_descuento;
  end if;
  v_due := round(greatest(v_due, 0), 2);
  -- A joint charge adds balances: the sum must still fit the money columns.
  perform interno.exigir_finito(v_due, 'total');

  if p_total_esperado is not null and abs(v_due - p_total_esperado) > 0.01 then
    raise exception 'El total a cobrar cambió; vuelve a abrir el cobro.' using errcode = 'P0001';
  end if;

  v_pagado_antes := v.monto_pagado;
  v_folio := coalesce(v.folio::text, '');

  if p_modo = 'credito' then
    perform interno.venta_a_credito(p_id_venta, p_id_corte, p_id_cliente, p_nombre_cliente, p_telefono_cliente, false);
    v_recibido := 0;

  elsif p_modo = 'abono' then
    -- A credit sale keeps "credito": its payments go through fn_registrar_abono_credito_venta.
    if v.metodo_pago = 'credito' then
      raise exception 'Una venta a crédito se abona desde su cuenta de crédito.' using errcode = 'P0001';
    end if;
    v_recibido := round(coalesce(p_monto_recibido, 0), 2);
    if v_servicio then
      -- Up to the whole balance (a cent over is accepted); the sale is paid once it is reached.
      if v_recibido <= 0 then
        raise exception 'El monto debe ser mayor a 0.' using errcode = 'P0001';
      end if;
      if v_recibido > v_due + 0.01 then
        raise exception 'El monto no puede exceder el saldo restante.' using errcode = 'P0001';
      end if;
      v_liquida := v_pagado_antes + v_recibido >= v.total - 0.01;
      update ventas set monto_pagado = monto_pagado + v_recibido,
                        estado_venta = case when v_liquida then 'Pagada' else estado_venta end,
                        metodo_pago = v_metodo,
                        id_corte = coalesce(p_id_corte, id_corte)
       where id_venta = p_id_venta;
      if v_liquida then
        update detalles_venta set pagado = true where id_venta = p_id_venta and not pagado;
      end if;
      v_movs := v_movs || interno.cobro_movimiento(p_id_corte, v, 'entrada', v_recibido,
                  'Abono a servicio #' || v_folio, v_metodo);
    else
      if v_recibido <= 0 or v_recibido >= v_due - 0.01 then
        raise exception 'El abono debe ser mayor a cero y menor al saldo pendiente.' using errcode = 'P0001';
      end if;
      update ventas set monto_pagado = monto_pagado + v_recibido,
                        metodo_pago = v_metodo,
                        id_corte = coalesce(p_id_corte, id_corte)
       where id_venta = p_id_venta;
      v_movs := v_movs || interno.cobro_movimiento(p_id_corte, v, 'entrada', v_recibido,
                  'Abono ' || v_metodo || ' · pedido #' || v_folio, v_metodo);
      if v.tipo_entrega in ('domicilio', 'llevar') and v_metodo in ('transferencia', 'tarjeta') and v.costo_envio > 0 then
        v_parte := interno.cobro_parte_envio(v, v_pagado_antes, v_pagado_antes + v_recibido);
        if v_parte > 0 then
          v_movs := v_movs || interno.cobro_movimiento(p_id_corte, v, 'salida', v_parte,
                      'Pago envío a repartidor (' || case when v_parte = v.costo_envio then 'Completo' else 'Parcial' end
                      || ') · pedido #' || v_folio, 'efectivo');
        end if;
      end if;
    end if;

  else
    if v_metodo = 'efectivo' then
      v_recibido := round(coalesce(nullif(p_monto_recibido, 0), v_due), 2);
      if v_recibido < v_due then
        raise exception 'El monto recibido es menor al total.' using errcode = 'P0001';
      end if;
      v_cambio := v_recibido - v_due;
    else
      v_recibido := v_due;
    end if;

    if v_seleccion then
      update detalles_venta set pagado = true where id_venta = p_id_venta and id_detalle = any(p_ids_detalle);
      update ventas set monto_pagado = monto_pagado + v_monto_lineas - v_descuento,
                        descuento = descuento + v_descuento,
                        total = greatest(total - v_descuento, 0),
                        id_cupon = coalesce(v_cupon, id_cupon),
                        es_cuenta_dividida = true,
                        metodo_pago = v_metodo,
                        monto_recibido = v_recibido, redondeo = 0, cambio = v_cambio,
                        id_corte = coalesce(p_id_corte, id_corte)
       where id_venta = p_id_venta;
      if not exists (select 1 from detalles_venta where id_venta = p_id_venta and not pagado) then
        update ventas set estado_venta = 'Pagada', monto_pagado = greatest(monto_pagado, total)
         where id_venta = p_id_venta;
      end if;
    else
      update ventas set estado_venta = 'Pagada',
                        metodo_pago = v_metodo,
                        descuento = descuento + v_descuento,
                        total = greatest(total - v_descuento, 0),
                        monto_pagado = greatest(total - v_descuento, 0),
                        id_cupon = coalesce(v_cupon, id_cupon),
                        monto_recibido = v_recibido, redondeo = 0, cambio = v_cambio,
                        id_corte = coalesce(p_id_corte, id_corte)
       where id_venta = p_id_venta;
      update detalles_venta set pagado = true where id_venta = p_id_venta and not pagado;
    end if;
    -- Each additional sale pays its own balance; the change is on the sum.
    update ventas set estado_venta = 'Pagada', metodo_pago = v_metodo,
                      monto_recibido = greatest(total - monto_pagado, 0), monto_pagado = total,
                      redondeo = 0, cambio = 0, id_corte = coalesce(p_id_corte, id_corte)
     where id_venta = any(v_ids);
    update detalles_venta set pagado = true where id_venta = any(v_ids) and not pagado;

    if v_seleccion then
      v_movs := v_movs || interno.cobro_movimiento(p_id_corte, v, 'entrada', v_due,
                  'Pago parcial (división) · pedido #' || v_folio, v_metodo);
    end if;
    if v.tipo_entrega in ('domicilio', 'llevar') and v_metodo in ('transferencia', 'tarjeta') and v.costo_envio > 0 then
      -- The share of the fee this charge covers, from what the sale has paid now (a
      -- selection of lines covers it only once the last lines are paid).
      v_parte := interno.cobro_parte_envio(v, v_pagado_antes,
                                           (select monto_pagado from ventas where id_venta = p_id_venta));
      if v_parte > 0 then
        v_movs := v_movs || interno.cobro_movimiento(p_id_corte, v, 'salida', v_parte,
                    'Pago envío a repartidor (' || case when v_parte = v.costo_envio then 'Completo' else 'Parcial' end
                    || ') · pedido #' || v_folio, 'efectivo');
      end if;
    end if;
    -- A selection already booked its split entry above.
    if not v_seleccion and v.metodo_pago = 'credito' and v_due > 0 then
      v_movs := v_movs || interno.cobro_movimiento(p_id_corte, v, 'entrada', v_due,
                  'Cobro ticket a crédito #' || v_folio, v_metodo);
    elsif not v_seleccion and v_pagado_antes > 0 and v_due > 0 then
      v_movs := v_movs || interno.cobro_movimiento(p_id_corte, v, 'entrada', v_due,
                  'Cobro de saldo restante (' || v_metodo || ') · pedido #' || v_folio, v_metodo);
      update ventas set es_cuenta_dividida = true where id_venta = p_id_venta;
    end if;

    -- A coupon counts once per sale.
    if v_cupon is not null and v_cupon is distinct from v.id_cupon then
      update cupones set stock_usado = stock_usado + 1 where id_cupon = v_cupon;
    end if;
  end if;

  -- Paid sales: points, appointments; tables left without unpaid sales are freed.
  foreach v_id in array array_prepend(p_id_venta, v_ids) loop
    select * into a from ventas where id_venta = v_id;
    if a.estado_venta = 'Pagada' then
      perform interno.acumular_puntos(v_id);
      update citas_agenda set estado_cita = 'confirmada'
       where id_venta = v_id and id_negocio = a.id_negocio and estado_cita <> 'cancelada';
    end if;
    v_libre := false;
    -- The table row is locked first, so an order opened on it meanwhile is seen.
    if a.id_mesa is not null then
      perform 1 from mesas where id_mesa = a.id_mesa and id_negocio = a.id_negocio for update;
    end if;
    if a.id_mesa is not null and not exists (
         select 1 from ventas o where o.id_mesa = a.id_mesa and o.id_negocio = a.id_negocio
            and o.estado_venta = 'pendiente_pago' and coalesce(o.metodo_pago, '') <> 'credito') then
      update mesas set estatus = 'libre' where id_mesa = a.id_mesa and id_negocio = a.id_negocio;
      v_libre := found;
    end if;
    select * into a from ventas where id_venta = v_id;
    if v_id = p_id_venta then v_mesa_liberada := v_libre; end if;
    v_ventas := v_ventas || jsonb_build_object(
      'id_venta', a.id_venta, 'folio', a.folio, 'estado_venta', a.estado_venta, 'total', a.total,
      'monto_pagado', a.monto_pagado, 'saldo_pendiente', greatest(round(a.total - a.monto_pagado, 2), 0),
      'puntos_ganados', a.puntos_ganados, 'mesa_liberada', v_libre);
  end loop;

  select * into a from ventas where id_venta = p_id_venta;
  v_respuesta := jsonb_build_object(
    'id_cobro', p_id_cobro, 'modo', p_modo, 'id_venta', a.id_venta, 'folio', a.folio,
    'estado_venta', a.estado_venta, 'metodo_pago', a.metodo_pago, 'total', a.total,
    'monto_pagado', a.monto_pagado, 'saldo_pendiente', greatest(round(a.total - a.monto_pagado, 2), 0),
    'total_a_cobrar', v_due, 'monto_recibido', v_recibido, 'cambio', round(v_cambio, 2),
    'descuento', v_descuento, 'puntos_ganados', a.puntos_ganados, 'mesa_liberada', v_mesa_liberada,
    'movimientos', v_movs, 'ventas', v_ventas);
  if p_id_cobro is not null then
    insert into cobros (id_cobro, id_negocio, id_venta, modo, respuesta)
    values (p_id_cobro, v.id_negocio, p_id_venta, p_modo, v_respuesta);
  end if;
  return v_respuesta;
end $$;
revoke all on function interno.fn_confirmar_cobro(uuid, uuid, uuid, text, text, numeric, numeric, uuid, uuid[], uuid[],
                                                  jsonb, uuid, text, text, text) from public;

-- Charge of the whole balance (with other sales for a joint charge). p_monto_recibido
-- null means the exact amount; p_total_esperado is the amount the cashier saw.
create or replace function public.fn_cobrar_pedido(
  p_id_venta uuid,
  p_metodo_pago text,
  p_monto_recibido numeric default null,
  p_id_corte text default null,
  p_id_cupon text default null,
  p_total_esperado numeric default null,
  p_id_cobro uuid default null,
  p_ids_ventas_adicionales uuid[] default null,
  p_precios jsonb default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  return interno.fn_confirmar_cobro(p_id_cobro, p_id_venta, interno.uuid_o_nulo(p_id_corte), 'completo', p_metodo_pago,
                                    p_monto_recibido, p_total_esperado, interno.uuid_o_nulo(p_id_cupon), null,
                                    p_ids_ventas_adicionales, p_precios, null, null, null);
end $$;

create or replace function public.fn_cobrar_seleccion_items(
  p_id_venta uuid,
  p_ids_detalle uuid[],
  p_metodo_pago text,
  p_monto_recibido numeric default null,
  p_id_corte text default null,
  p_total_esperado numeric default null,
  p_id_cobro uuid default null,
  p_precios jsonb default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  if p_ids_detalle is null or cardinality(p_ids_detalle) = 0 then
    raise exception 'No se seleccionaron productos para cobrar' using errcode = 'P0001';
  end if;
  return interno.fn_confirmar_cobro(p_id_cobro, p_id_venta, interno.uuid_o_nulo(p_id_corte), 'completo', p_metodo_pago,
                                    p_monto_recibido, p_total_esperado, null, p_ids_detalle, null, p_precios,
                                    null, null, null);
end $$;

-- A partial payment of p_monto_recibido, below the amount due; with p_origen
-- 'servicio' (the orders center), up to the whole balance.
create or replace function public.fn_registrar_abono_venta(
  p_id_venta uuid,
  p_monto_recibido numeric,
  p_metodo_pago text default null,
  p_id_corte text default null,
  p_total_esperado numeric default null,
  p_id_cobro uuid default null,
  p_precios jsonb default null,
  p_origen text default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  return interno.fn_confirmar_cobro(p_id_cobro, p_id_venta, interno.uuid_o_nulo(p_id_corte), 'abono', p_metodo_pago,
                                    p_monto_recibido, p_total_esperado, null, null, null, p_precios, null, null, null,
                                    interno.texto_o_nulo(p_origen));
end $$;

create or replace function public.fn_mandar_venta_a_credito(
  p_id_venta uuid,
  p_id_corte text default null,
  p_id_cliente text default null,
  p_nombre_cliente text default null,
  p_telefono_cliente text default null,
  p_total_esperado numeric default null,
  p_id_cobro uuid default null,
  p_precios jsonb default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  return interno.fn_confirmar_cobro(p_id_cobro, p_id_venta, interno.uuid_o_nulo(p_id_corte), 'credito', 'credito',
                                    null, p_total_esperado, null, null, null, p_precios,
                                    interno.uuid_o_nulo(p_id_cliente), interno.texto_o_nulo(p_nombre_cliente),
                                    interno.texto_o_nulo(p_telefono_cliente));
end $$;
