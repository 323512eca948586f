-- Orders centre: the vehicle photo of a car-wash order, the fleet operator of the
-- signed-in user, and payments on account of a sale sold on credit.

-- The photo of the order's vehicle: kept in the order's snapshot and on the
-- customer's vehicle, in one transaction, for an order of the caller's business.
create or replace function public.fn_guardar_foto_vehiculo(p_id_venta uuid, p_foto_url text)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.ventas;
  v_url text := nullif(btrim(coalesce(p_foto_url, '')), '');
  v_snapshot jsonb;
begin
  if v_url is null then
    raise exception 'La foto del vehículo no tiene dirección' using errcode = 'P0001';
  end if;
  v := interno.venta_bloqueada(p_id_venta);
  v_snapshot := case when jsonb_typeof(v.vehiculo_snapshot) = 'object' then v.vehiculo_snapshot else '{}'::jsonb end
                || jsonb_build_object('foto_url', v_url);
  update ventas set vehiculo_snapshot = v_snapshot where id_venta = p_id_venta;
  if v.id_vehiculo_cliente is not null then
    update cliente_vehiculos cv set foto_url = v_url, actualizado_en = now()
     where cv.id = v.id_vehiculo_cliente
       and exists (select 1 from clientes c where c.id = cv.id_cliente and c.id_negocio = v.id_negocio);
  end if;
  return v_snapshot;
end $$;

-- The fleet operator whose phone is the signed-in user's; none when the profile has
-- no phone, so a phoneless profile never matches an operator without one.
create or replace function public.fn_operador_flotilla_actual()
returns jsonb
language sql stable security definer set search_path = pg_catalog, public as $$
  select jsonb_build_object('id', o.id, 'id_flotilla', o.id_flotilla, 'nombre', o.nombre)
    from profiles p
    join operadores_flotilla o on o.telefono = btrim(p.telefono)
   where p.id = auth.uid() and nullif(btrim(coalesce(p.telefono, '')), '') is not null and o.activo
   order by o.creado_en
   limit 1
$$;

create or replace function interno.id_operador_flotilla_actual() returns uuid
language sql stable security definer set search_path = pg_catalog, public as $$
  select (public.fn_operador_flotilla_actual() ->> 'id')::uuid
$$;
-- Policies run as the caller.
grant execute on function interno.id_operador_flotilla_actual() to authenticated;

-- A fleet operator reads the fleet's orders it carries.
drop policy if exists ventas_operador_flotilla on public.ventas;
create policy ventas_operador_flotilla on public.ventas for select to authenticated
  using (id_operador is not null and id_operador = interno.id_operador_flotilla_actual());

-- A payment on account of a credit sale: the sale stays a credit sale ("credito"),
-- is paid once the payments reach its total, and the money enters the session.
-- A repeated p_id_cobro answers what the first one answered.
create or replace function public.fn_registrar_abono_credito_venta(
  p_id_venta uuid,
  p_monto numeric,
  p_metodo_pago text default 'efectivo',
  p_id_corte text default null,
  p_id_cobro uuid default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.ventas;
  v_guardado public.cobros;
  v_corte public.cortes_caja;
  v_id_corte uuid := interno.uuid_o_nulo(p_id_corte);
  v_metodo text := coalesce(nullif(btrim(p_metodo_pago), ''), 'efectivo');
  v_monto numeric := round(coalesce(p_monto, 0), 2);
  v_saldo numeric;
  v_liquidada boolean;
  v_nombre text;
  v_folio text;
  v_concepto text;
  v_respuesta jsonb;
begin
  perform interno.exigir_positivo(p_monto, 'p_monto');
  v := interno.venta_bloqueada(p_id_venta);
  if p_id_cobro is not null then
    select * into v_guardado from cobros where id_cobro = p_id_cobro;
    if found then
      if v_guardado.id_venta <> p_id_venta then
        raise exception 'El cobro % pertenece a otra venta', p_id_cobro using errcode = 'P0001';
      end if;
      return v_guardado.respuesta;
    end if;
  end if;
  if coalesce(v.metodo_pago, '') <> 'credito' then
    raise exception 'La venta % no es una venta a crédito', p_id_venta using errcode = 'P0001';
  end if;
  if v.estado_venta = 'cancelada' then
    raise exception 'Venta % está cancelada', p_id_venta using errcode = 'P0001';
  end if;
  if v_metodo not in ('efectivo', 'tarjeta', 'transferencia') then
    raise exception 'Método de pago desconocido: %', v_metodo using errcode = 'P0001';
  end if;
  v_saldo := greatest(round(v.total - v.monto_pagado, 2), 0);
  if v_monto <= 0 then
    raise exception 'El monto debe ser mayor a 0.' using errcode = 'P0001';
  end if;
  if v_monto > v_saldo + 0.01 then
    raise exception 'El monto no puede exceder el saldo restante.' using errcode = 'P0001';
  end if;
  -- The session: the one named, else the business's most recently opened open one.
  if v_id_corte is not null then
    select * into v_corte from cortes_caja where id_corte = v_id_corte for share;
    if not found or v_corte.id_negocio <> v.id_negocio then
      raise exception 'La caja % no pertenece a este negocio', v_id_corte using errcode = 'P0001';
    end if;
    if v_corte.estado = 'cerrada' or v_corte.fecha_cierre is not null then
      raise exception 'La caja ya está cerrada.' using errcode = 'P0001';
    end if;
  else
    select * into v_corte from cortes_caja
     where id_negocio = v.id_negocio and estado <> 'cerrada' and fecha_cierre is null
     order by fecha_apertura desc limit 1 for share;
    if not found then
      raise exception 'No hay ninguna caja activa seleccionada para registrar este cobro.' using errcode = 'P0001';
    end if;
  end if;

  v_liquidada := v.monto_pagado + v_monto >= v.total - 0.01;
  update ventas set monto_pagado = case when v_liquidada then total else monto_pagado + v_monto end,
                    estado_venta = 'Pagada',
                    metodo_pago = 'credito',
                    monto_recibido = case when v_liquidada then total else monto_recibido end,
                    cambio = case when v_liquidada then 0 else cambio end,
                    redondeo = case when v_liquidada then 0 else redondeo end
   where id_venta = p_id_venta;

  v_folio := coalesce(nullif(v.folio::text, ''), 'S/F');
  v_nombre := coalesce(nullif(btrim(coalesce(v.nombre_cliente_mostrador, '')), ''), 'Cliente');
  v_concepto := case when v_liquidada then 'Cobro ticket a crédito #' else 'Abono a ticket a crédito #' end
                || v_folio || ' (' || v_nombre || ')';
  insert into movimientos_caja (id_corte, id_negocio, id_usuario, monto, tipo, concepto, metodo_pago, id_venta,
                                creado_en)
  values (v_corte.id_corte, v.id_negocio, coalesce(interno.usuario_actuante(), 'sistema'), v_monto, 'entrada',
          v_concepto, v_metodo, v.id_venta, clock_timestamp());

  select * into v from ventas where id_venta = p_id_venta;
  v_respuesta := jsonb_build_object(
    'id_cobro', p_id_cobro, 'modo', 'abono_credito', 'id_venta', v.id_venta, 'folio', v.folio,
    'estado_venta', v.estado_venta, 'metodo_pago', v.metodo_pago, 'total', v.total,
    'monto_pagado', v.monto_pagado, 'saldo_pendiente', greatest(round(v.total - v.monto_pagado, 2), 0),
    'liquidada', v_liquidada, 'id_corte', v_corte.id_corte, 'concepto', v_concepto);
  if p_id_cobro is not null then
    insert into cobros (id_cobro, id_negocio, id_venta, modo, respuesta)
    values (p_id_cobro, v.id_negocio, p_id_venta, 'abono_credito', v_respuesta);
  end if;
  return v_respuesta;
end $$;
