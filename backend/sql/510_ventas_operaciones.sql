-- Sale operations done in one transaction on the server instead of a client
-- read-modify-write: table moves, and the sale link of cash
-- movements that name a folio.

-- Moves an order to another table (or off any table): the old table is freed only
-- when no other unpaid order remains on it, in the same transaction.
create or replace function public.fn_transferir_pedido_mesa(
  p_id_venta uuid, p_id_mesa_destino text default null, p_id_cliente text default null,
  p_nombre_cliente text default null, p_telefono_cliente text default null)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.ventas;
  v_destino uuid := interno.uuid_o_nulo(p_id_mesa_destino);
begin
  v := interno.venta_bloqueada(p_id_venta);
  if v_destino is not null then
    perform 1 from mesas where id_mesa = v_destino and id_negocio = v.id_negocio for update;
    if not found then
      raise exception 'La mesa % no existe', v_destino using errcode = 'P0001';
    end if;
  end if;
  if v.id_mesa is not null then
    perform 1 from mesas where id_mesa = v.id_mesa and id_negocio = v.id_negocio for update;
  end if;
  -- A new customer is checked against the sale's business by the table trigger.
  update ventas set id_mesa = v_destino,
                    id_cliente = coalesce(interno.uuid_o_nulo(p_id_cliente), id_cliente),
                    nombre_cliente_mostrador = coalesce(interno.texto_o_nulo(p_nombre_cliente), nombre_cliente_mostrador),
                    telefono_cliente = coalesce(interno.texto_o_nulo(p_telefono_cliente), telefono_cliente)
   where id_venta = p_id_venta;
  -- Only tables of the sale's own business are freed or taken.
  if v.id_mesa is not null and v.id_mesa is distinct from v_destino
     and not exists (select 1 from ventas where id_mesa = v.id_mesa and id_negocio = v.id_negocio
                       and estado_venta = 'pendiente_pago') then
    update mesas set estatus = 'libre' where id_mesa = v.id_mesa and id_negocio = v.id_negocio;
  end if;
  if v_destino is not null then
    update mesas set estatus = 'ocupada' where id_mesa = v_destino and id_negocio = v.id_negocio;
  end if;
end $$;

-- Cash movements whose concept ends in "#<folio>" are linked to that sale of the
-- business, so a sale's payments are found by id and not by a folio pattern.
create or replace function interno.movimientos_caja_venta() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v_folio text;
begin
  if new.id_venta is null and new.concepto is not null then
    v_folio := substring(new.concepto from '#([0-9]+)\s*$');
    if v_folio is not null and length(v_folio) < 18 then
      select id_venta into new.id_venta from ventas
       where id_negocio = new.id_negocio and folio = v_folio::bigint;
    end if;
  end if;
  return new;
end $$;
drop trigger if exists movimientos_caja_venta on public.movimientos_caja;
create trigger movimientos_caja_venta before insert or update of concepto on public.movimientos_caja
  for each row execute function interno.movimientos_caja_venta();

-- Accepting an incoming order: it goes to the kitchen; a scheduled order's deposit,
-- or an order paid by transfer, is booked on the open session p_id_corte (the courier's
-- fee of a transfer-paid delivery leaves the register once).
create or replace function public.fn_aceptar_pedido(
  p_id_venta uuid,
  p_es_anticipo boolean default false,
  p_es_transferencia boolean default false,
  p_id_corte text default null,
  p_monto_anticipo numeric default null)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.ventas;
  v_corte uuid := interno.uuid_o_nulo(p_id_corte);
  v_anticipo boolean;
  v_concepto text;
begin
  perform interno.exigir_no_negativo(p_monto_anticipo, 'p_monto_anticipo');
  v := interno.venta_bloqueada(p_id_venta);
  if v.estado_venta = 'cancelada' then
    raise exception 'Venta % está cancelada', p_id_venta using errcode = 'P0001';
  end if;
  v_anticipo := coalesce(p_es_anticipo, false) and coalesce(p_monto_anticipo, 0) > 0;
  if v_corte is not null and (v_anticipo or coalesce(p_es_transferencia, false)) then
    perform 1 from cortes_caja where id_corte = v_corte for share;
    perform interno.validar_corte(v_corte, v.id_negocio);
  end if;
  if v_anticipo then
    if p_monto_anticipo > v.total + 0.005 then
      raise exception 'El campo p_monto_anticipo no puede ser mayor que el total.' using errcode = '22023';
    end if;
    update ventas set estado_pedido = 'en preparación', estado_venta = 'pendiente_pago',
                      monto_pagado = round(p_monto_anticipo, 2), monto_recibido = round(p_monto_anticipo, 2),
                      metodo_pago = 'transferencia', id_corte = coalesce(v_corte, id_corte)
     where id_venta = p_id_venta;
  elsif coalesce(p_es_transferencia, false) and v.estado_venta <> 'Pagada' then
    update ventas set estado_pedido = 'en preparación', estado_venta = 'Pagada', id_corte = coalesce(v_corte, id_corte),
                      monto_recibido = total, monto_pagado = total, cambio = 0
     where id_venta = p_id_venta;
  else
    update ventas set estado_pedido = 'en preparación' where id_venta = p_id_venta;
  end if;
  update citas_agenda set estado_cita = 'confirmada' where id_venta = p_id_venta and id_negocio = v.id_negocio;
  if v_corte is null then return; end if;
  if v_anticipo and not exists (select 1 from movimientos_caja where id_venta = p_id_venta and tipo = 'entrada'
                                  and concepto like 'Anticipo cita #%') then
    insert into movimientos_caja (id_corte, id_negocio, id_usuario, monto, tipo, concepto, metodo_pago, id_venta)
    values (v_corte, v.id_negocio, coalesce(v.id_usuario, 'sistema'), round(p_monto_anticipo, 2), 'entrada',
            'Anticipo cita #' || coalesce(v.folio::text, ''), 'transferencia', p_id_venta);
  end if;
  if coalesce(p_es_transferencia, false) and not v_anticipo and v.costo_envio > 0 then
    v_concepto := 'Pago envío repartidor pedido #' || coalesce(v.folio::text, '');
    if not exists (select 1 from movimientos_caja where id_corte = v_corte and concepto = v_concepto) then
      insert into movimientos_caja (id_corte, id_negocio, id_usuario, monto, tipo, concepto, metodo_pago,
                                    subtipo_salida, subtipo_corte, id_venta)
      values (v_corte, v.id_negocio, coalesce(v.id_usuario, 'sistema'), v.costo_envio, 'salida', v_concepto,
              'efectivo', 'envio_repartidor', 'envio_repartidor', p_id_venta);
    end if;
  end if;
end $$;

-- A scheduled sale whose appointment found no room: cancelled at once, before any
-- payment, by the device that created it.
create or replace function public.fn_cancelar_pedido_sin_cupo(p_id_venta uuid)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v public.ventas;
begin
  v := interno.venta_bloqueada(p_id_venta);
  if v.estado_venta <> 'pendiente_pago' or v.monto_pagado > 0 or v.agendado_para is null
     or exists (select 1 from citas_agenda where id_venta = p_id_venta and estado_cita <> 'cancelada')
     or v.creado_en < now() - interval '10 minutes' then
    raise exception 'Esta venta no se puede cancelar por falta de cupo.' using errcode = 'P0001';
  end if;
  update ventas set estado_venta = 'cancelada', estado_pedido = 'cancelado', cancelado_en = now()
   where id_venta = p_id_venta;
  perform interno.ajustar_stock_venta(p_id_venta, 1);
end $$;

-- The payment method of a sale. A paid sale's method moves its money between the
-- register's totals: only a role that may edit a paid sale changes it, and never
-- once its session is closed.
create or replace function public.fn_cambiar_metodo_pago_venta(p_id_venta uuid, p_metodo_pago text)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v public.ventas;
begin
  if p_metodo_pago is null or p_metodo_pago not in ('efectivo', 'tarjeta', 'transferencia', 'credito') then
    raise exception 'Método de pago no válido: %', coalesce(p_metodo_pago, '') using errcode = '22023';
  end if;
  v := interno.venta_bloqueada(p_id_venta);
  if v.estado_venta = 'Pagada' then
    perform interno.exigir_derecho('editar_venta_pagada');
    perform interno.validar_corte(v.id_corte, v.id_negocio);
  end if;
  update ventas set metodo_pago = p_metodo_pago where id_venta = p_id_venta;
end $$;

revoke all on function public.fn_aceptar_pedido(uuid, boolean, boolean, text, numeric) from public, anon;
revoke all on function public.fn_cancelar_pedido_sin_cupo(uuid) from public, anon;
revoke all on function public.fn_cambiar_metodo_pago_venta(uuid, text) from public, anon;
grant execute on function public.fn_aceptar_pedido(uuid, boolean, boolean, text, numeric) to authenticated, service_role;
grant execute on function public.fn_cancelar_pedido_sin_cupo(uuid) to authenticated, service_role;
grant execute on function public.fn_cambiar_metodo_pago_venta(uuid, text) to authenticated, service_role;
