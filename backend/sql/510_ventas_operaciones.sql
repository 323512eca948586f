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

revoke all on function public.fn_cancelar_pedido_sin_cupo(uuid) from public, anon;
revoke all on function public.fn_cambiar_metodo_pago_venta(uuid, text) from public, anon;
grant execute on function public.fn_cancelar_pedido_sin_cupo(uuid) to authenticated, service_role;
grant execute on function public.fn_cambiar_metodo_pago_venta(uuid, text) to authenticated, service_role;
