-- Money rights: who may charge, send to credit and take payments, and the checks
-- every money function shares.

insert into interno.acciones_rol (accion, mensaje) values
  ('cobrar', 'El cobro solo puede realizarlo un cajero o administrador.')
on conflict (accion) do update set mensaje = excluded.mensaje;

insert into interno.derechos_rol (accion, rol)
select 'cobrar', r from unnest('{super_admin,admin,cajero}'::text[]) r
on conflict do nothing;

-- Amounts ------------------------------------------------------------------------

-- A money argument as the columns store it: finite, of the column's size, and not 0.00
-- once rounded to centavos (0.004 is refused, not stored as 0). Answers it rounded.
create or replace function interno.exigir_monto(p_valor numeric, p_mensaje text) returns numeric
language plpgsql immutable as $$
begin
  perform interno.exigir_finito(p_valor, 'p_monto');
  if p_valor is null or round(p_valor, 2) <= 0 then
    raise exception '%', p_mensaje using errcode = '22023';
  end if;
  return round(p_valor, 2);
end $$;

-- Register and log figures are sums of many accepted amounts: they take any size, so
-- a close never fails on arithmetic.
alter table public.cortes_caja
  alter column total_efectivo type numeric,
  alter column total_tarjeta type numeric,
  alter column total_transferencia type numeric;
alter table public.registro_actividad alter column monto type numeric;

-- Refunds of a sale --------------------------------------------------------------

-- What a sale adds to its session's sales totals (the rule of interno.totales_corte).
create or replace function interno.neto_venta_corte(v public.ventas) returns numeric
language sql stable security definer set search_path = pg_catalog, public as $$
  select case
    when v.estado_venta is distinct from 'Pagada' or v.tipo_entrega is null
         or v.tipo_entrega in ('servicio', 'agendar') or coalesce(v.es_cuenta_dividida, false) then 0
    else greatest(0, greatest(0, case when coalesce(v.metodo_pago, '') = 'efectivo'
                                      then coalesce(v.total, 0) - coalesce(v.costo_envio, 0) - coalesce(v.monto_billetera, 0)
                                      else coalesce(v.total, 0) - coalesce(v.monto_billetera, 0) end)
                     - coalesce((select sum(m.monto) from movimientos_caja m
                                  where m.id_venta = v.id_venta and m.tipo = 'entrada'), 0))
  end
$$;

-- Books p_monto handed back for the sale p_antes (the row before the change that
-- lowered it; p_neto_antes its share of its session's totals then), by the method of
-- its charge: in the session that took the money while it is open, else in the acting
-- user's open session, else in the business's newest open one. The part the sale's
-- own session already lost from its totals is an "ajuste_venta" the close leaves out.
create or replace function interno.reembolsar_venta(p_antes public.ventas, p_neto_antes numeric, p_monto numeric)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  a public.ventas;
  c public.cortes_caja;
  v_metodo text := case when p_antes.metodo_pago in ('efectivo', 'tarjeta', 'transferencia')
                        then p_antes.metodo_pago else 'efectivo' end;
  v_ajuste numeric := 0;
  v_concepto text := 'Reembolso por cancelación · pedido #' || coalesce(p_antes.folio::text, '');
  v_movs jsonb := '[]'::jsonb;
  m public.movimientos_caja;
begin
  if p_monto is null or round(p_monto, 2) <= 0 then return v_movs; end if;
  if p_antes.id_corte is not null then
    select * into c from cortes_caja
     where id_corte = p_antes.id_corte and id_negocio = p_antes.id_negocio
       and estado <> 'cerrada' and fecha_cierre is null
       for share;
  end if;
  if c.id_corte is null then
    select * into c from cortes_caja
     where id_negocio = p_antes.id_negocio and estado <> 'cerrada' and fecha_cierre is null
     order by (id_usuario is not distinct from interno.usuario_actuante()) desc, fecha_apertura desc
     limit 1 for share;
  end if;
  if c.id_corte is null then
    raise exception 'No hay un turno de caja abierto. Abre la caja primero.' using errcode = 'P0001';
  end if;
  if c.id_corte = p_antes.id_corte then
    select * into a from ventas where id_venta = p_antes.id_venta;
    v_ajuste := least(round(p_monto, 2), greatest(round(coalesce(p_neto_antes, 0) - interno.neto_venta_corte(a), 2), 0));
  end if;
  for m in
    insert into movimientos_caja (id_corte, id_negocio, id_usuario, monto, tipo, concepto, subtipo_salida, subtipo_corte,
                                  metodo_pago, id_venta, creado_en)
    select c.id_corte, c.id_negocio, coalesce(interno.usuario_actuante(), 'sistema'), x.monto, 'reembolso', v_concepto,
           x.subtipo, x.subtipo, v_metodo, p_antes.id_venta, clock_timestamp()
      from (values (v_ajuste, 'ajuste_venta'), (round(p_monto, 2) - v_ajuste, null)) x(monto, subtipo)
     where x.monto > 0
    returning *
  loop
    v_movs := v_movs || jsonb_build_object('id_movimiento', m.id_movimiento, 'id_corte', m.id_corte,
                                           'concepto', m.concepto, 'tipo', m.tipo, 'monto', m.monto,
                                           'metodo_pago', m.metodo_pago, 'subtipo_salida', m.subtipo_salida);
  end loop;
  return v_movs;
end $$;
revoke all on function interno.reembolsar_venta(public.ventas, numeric, numeric) from public;

-- Customer credit limit ----------------------------------------------------------

-- Refuses a new debt of p_monto for a registered customer with a limit (above 0) that
-- the debt would pass. The customer row is locked first, so two sales or vouchers for
-- one account are judged one after the other.
create or replace function interno.credito_exigir_limite(p_id_cliente uuid, p_id_negocio uuid, p_monto numeric)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_limite numeric;
  v_deuda numeric;
begin
  if p_id_cliente is null or coalesce(p_monto, 0) <= 0 then return; end if;
  select coalesce(limite_credito, 0) into v_limite from clientes where id = p_id_cliente for update;
  if not found or v_limite <= 0.001 then return; end if;
  select coalesce(sum(s), 0) into v_deuda from (
    select greatest(v.total - v.monto_pagado, 0) as s from ventas v
     where v.id_negocio = p_id_negocio and v.id_cliente = p_id_cliente and v.metodo_pago = 'credito'
       and v.estado_venta <> 'cancelada'
    union all
    select greatest(l.monto - l.monto_pagado, 0) from vales_clientes l
     where l.id_negocio = p_id_negocio and l.id_cliente = p_id_cliente and l.estado = 'pendiente') d;
  if v_deuda + p_monto > v_limite + 0.005 then
    raise exception 'Límite de crédito excedido: el cliente tiene disponible $%.',
      to_char(greatest(v_limite - v_deuda, 0), 'FM9999999999990.00') using errcode = 'P0001';
  end if;
end $$;
revoke all on function interno.credito_exigir_limite(uuid, uuid, numeric) from public;

-- Payroll ------------------------------------------------------------------------

-- One payroll per employee and period; older data with repeats keeps working
-- (the function's own check still holds) and is reported.
do $$
begin
  if exists (select 1 from public.erp_nominas group by id_negocio, id_empleado, fecha_inicio, fecha_fin
              having count(*) > 1) then
    raise warning 'erp_nominas tiene nóminas repetidas por periodo; no se crea la regla única';
  else
    create unique index if not exists erp_nominas_periodo_unico
      on public.erp_nominas(id_negocio, id_empleado, fecha_inicio, fecha_fin);
  end if;
end $$;
