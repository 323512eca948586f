-- Orders placed in the consumer app wait as "b2c" / "recibido" until one device
-- accepts or rejects them. Each decision is one transaction on the locked sale, so
-- two devices deciding the same order at once book its money once.

drop function if exists public.fn_aceptar_pedido(uuid, boolean, boolean, text, numeric);

-- The sale is still a waiting incoming order (called with the sale row locked).
create or replace function interno.exigir_pedido_entrante(v public.ventas) returns void
language plpgsql immutable as $$
begin
  if v.origen_venta is distinct from 'b2c' or v.estado_pedido is distinct from 'recibido' then
    raise exception 'El pedido ya fue atendido en otro dispositivo.' using errcode = 'P0001';
  end if;
end $$;

-- Accepting: the order goes to the kitchen; a scheduled order's deposit, or an order
-- paid by transfer for its stored total, is booked on the open session p_id_corte (the
-- courier's fee of a transfer-paid delivery leaves the register once). Every cash entry
-- carries the sale's id, so the register credits the sale once. p_total, what the
-- device showed, is not trusted: the amounts come from the sale.
create or replace function public.fn_aceptar_pedido(
  p_id_venta uuid,
  p_id_corte text default null,
  p_es_transferencia boolean default false,
  p_total numeric default null,
  p_es_anticipo boolean default false,
  p_monto_anticipo numeric default null)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.ventas;
  v_corte uuid := interno.uuid_o_nulo(p_id_corte);
  v_anticipo boolean;
  v_transferencia boolean := coalesce(p_es_transferencia, false);
  v_concepto text;
begin
  perform interno.exigir_no_negativo(p_total, 'p_total');
  perform interno.exigir_no_negativo(p_monto_anticipo, 'p_monto_anticipo');
  v := interno.venta_bloqueada(p_id_venta);
  perform interno.exigir_pedido_entrante(v);
  v_anticipo := coalesce(p_es_anticipo, false) and round(coalesce(p_monto_anticipo, 0), 2) > 0;
  if v_anticipo and p_monto_anticipo > v.total + 0.005 then
    raise exception 'El campo p_monto_anticipo no puede ser mayor que el total.' using errcode = '22023';
  end if;
  if v_corte is not null and (v_anticipo or v_transferencia) then
    -- Shared lock: the session cannot close while its money is booked.
    perform 1 from cortes_caja where id_corte = v_corte for share;
    if not found then
      raise exception 'La caja % no existe', v_corte using errcode = 'P0001';
    end if;
    perform interno.validar_corte(v_corte, v.id_negocio);
  end if;
  if v_anticipo then
    update ventas set estado_pedido = 'en preparación', estado_venta = 'pendiente_pago',
                      monto_pagado = round(p_monto_anticipo, 2), monto_recibido = round(p_monto_anticipo, 2),
                      metodo_pago = 'transferencia', id_corte = coalesce(v_corte, id_corte)
     where id_venta = p_id_venta;
  elsif v_transferencia and v.estado_venta <> 'Pagada' then
    update ventas set estado_pedido = 'en preparación', estado_venta = 'Pagada', id_corte = coalesce(v_corte, id_corte),
                      monto_recibido = v.total, monto_pagado = v.total, cambio = 0
     where id_venta = p_id_venta;
  else
    update ventas set estado_pedido = 'en preparación' where id_venta = p_id_venta;
  end if;
  update citas_agenda set estado_cita = 'confirmada' where id_venta = p_id_venta and id_negocio = v.id_negocio;
  if v_corte is null then return; end if;
  if v_anticipo then
    insert into movimientos_caja (id_corte, id_negocio, id_usuario, monto, tipo, concepto, metodo_pago, id_venta)
    values (v_corte, v.id_negocio, coalesce(v.id_usuario, 'sistema'), round(p_monto_anticipo, 2), 'entrada',
            'Anticipo cita #' || coalesce(v.folio::text, ''), 'transferencia', p_id_venta);
  elsif v_transferencia and v.costo_envio > 0 then
    v_concepto := 'Pago envío repartidor pedido #' || coalesce(v.folio::text, '');
    if not exists (select 1 from movimientos_caja where id_corte = v_corte and concepto = v_concepto) then
      insert into movimientos_caja (id_corte, id_negocio, id_usuario, monto, tipo, concepto, metodo_pago,
                                    subtipo_salida, subtipo_corte, id_venta)
      values (v_corte, v.id_negocio, coalesce(v.id_usuario, 'sistema'), v.costo_envio, 'salida', v_concepto,
              'efectivo', 'envio_repartidor', 'envio_repartidor', p_id_venta);
    end if;
  end if;
end $$;

-- Rejecting: the same guard, then the order is cancelled as any cancellation is
-- (stock, points) and its appointment released, in the same transaction.
create or replace function public.fn_rechazar_pedido(p_id_venta uuid, p_motivo text default null)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v public.ventas;
begin
  v := interno.venta_bloqueada(p_id_venta);
  perform interno.exigir_pedido_entrante(v);
  perform public.fn_cancelar_pedido(p_id_venta, p_motivo);
  update citas_agenda set estado_cita = 'cancelada' where id_venta = p_id_venta and id_negocio = v.id_negocio;
end $$;

revoke all on function public.fn_aceptar_pedido(uuid, text, boolean, numeric, boolean, numeric) from public, anon;
revoke all on function public.fn_rechazar_pedido(uuid, text) from public, anon;
grant execute on function public.fn_aceptar_pedido(uuid, text, boolean, numeric, boolean, numeric) to authenticated, service_role;
grant execute on function public.fn_rechazar_pedido(uuid, text) to authenticated, service_role;
