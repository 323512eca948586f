-- Cash-register sessions: totals, movements, close and tips. Each function checks
-- the session's business against the token. A movement or a charge share-locks
-- its session (select ... for share on cortes_caja); the close takes the row
-- lock, so nothing is booked into a session while its figures are summed.

-- Part of a sale paid from the customer's wallet (not cash in the drawer).
alter table public.ventas add column if not exists monto_billetera numeric(12,2) not null default 0;

-- The session, when it exists and belongs to the token's business.
create or replace function interno.corte_del_negocio(p_id_corte uuid, p_bloqueo text default null)
returns public.cortes_caja
language plpgsql security definer set search_path = pg_catalog, public as $$
declare c public.cortes_caja;
begin
  if p_bloqueo = 'update' then
    select * into c from cortes_caja where id_corte = p_id_corte for update;
  elsif p_bloqueo = 'share' then
    select * into c from cortes_caja where id_corte = p_id_corte for share;
  else
    select * into c from cortes_caja where id_corte = p_id_corte;
  end if;
  if not found or (not interno.es_servidor() and c.id_negocio is distinct from auth.id_negocio()) then
    raise exception 'Corte de caja % no existe', p_id_corte using errcode = 'P0001';
  end if;
  return c;
end $$;

-- Sales totals of a session. A sale's credit is every entry booked for that
-- sale (any session): the close adds a session's entries by their own method,
-- so a deposit or instalment is counted once, where it was received.
create or replace function interno.totales_corte(p_id_corte uuid) returns jsonb
language sql stable security definer set search_path = pg_catalog, public as $$
  with v as (
    select v.id_venta, v.es_cuenta_dividida, coalesce(v.metodo_pago, '') as metodo,
           coalesce(v.total, 0) as total, coalesce(v.costo_envio, 0) as envio,
           coalesce(v.monto_billetera, 0) as billetera
      from ventas v
     where v.id_corte = p_id_corte and v.estado_venta = 'Pagada'
       and v.tipo_entrega not in ('servicio', 'agendar')
  ), n as (
    -- Each sale with its entries, in one join rather than a sum per sale.
    select v.metodo, v.billetera,
           greatest(0, greatest(0, case when v.metodo = 'efectivo' then v.total - v.envio - v.billetera
                                        else v.total - v.billetera end)
                       - coalesce(sum(m.monto), 0)) as neto
      from v left join movimientos_caja m on m.id_venta = v.id_venta and m.tipo = 'entrada'
     where not v.es_cuenta_dividida
     group by v.id_venta, v.metodo, v.billetera, v.total, v.envio
  )
  select jsonb_build_object(
    'count', (select count(*) from v),
    'digital', coalesce(sum(n.billetera), 0),
    'efectivo', coalesce(sum(n.neto) filter (where n.metodo = 'efectivo'), 0),
    'tarjeta', coalesce(sum(n.neto) filter (where n.metodo = 'tarjeta'), 0),
    'transferencia', coalesce(sum(n.neto) filter (where n.metodo = 'transferencia'), 0))
    from n
$$;

create or replace function public.fn_totales_corte(p_id_corte uuid) returns jsonb
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  perform interno.corte_del_negocio(p_id_corte);
  return interno.totales_corte(p_id_corte);
end $$;

-- Sums the register should hold: sales totals plus the session's movements, by
-- the rule of the cut screen (CorteCajaCifras): entries add by their method;
-- cash exits and cash refunds that are not a sale adjustment take from cash;
-- transfer exits take from transfer; card exits and non-cash refunds count
-- nowhere.
create or replace function interno.sumas_cierre(p_id_corte uuid) returns jsonb
language sql stable security definer set search_path = pg_catalog, public as $$
  -- Materialized: inlined, each of the three sums below would total the sales again.
  with t as materialized (select interno.totales_corte(p_id_corte) as j),
  m as (
    select
      coalesce(sum(case when tipo = 'entrada' and metodo_pago = 'efectivo' then monto
                        when tipo = 'salida' and metodo_pago = 'efectivo' then -monto
                        when tipo = 'reembolso' and metodo_pago = 'efectivo'
                             and coalesce(subtipo_salida, subtipo_corte, '') <> 'ajuste_venta' then -monto
                        else 0 end), 0) as efectivo,
      coalesce(sum(case when tipo = 'entrada' and metodo_pago = 'tarjeta' then monto else 0 end), 0) as tarjeta,
      coalesce(sum(case when tipo = 'entrada' and metodo_pago = 'transferencia' then monto
                        when tipo = 'salida' and metodo_pago = 'transferencia' then -monto
                        else 0 end), 0) as transferencia
      from movimientos_caja
     where id_corte = p_id_corte
  )
  select jsonb_build_object(
    'efectivo', (t.j->>'efectivo')::numeric + m.efectivo,
    'tarjeta', (t.j->>'tarjeta')::numeric + m.tarjeta,
    'transferencia', (t.j->>'transferencia')::numeric + m.transferencia)
    from t, m
$$;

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
  p_id_venta uuid default null)
returns setof public.movimientos_caja
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  c public.cortes_caja;
  v_metodo text;
  v_id uuid := gen_random_uuid();
begin
  perform interno.exigir_negocio(p_id_negocio);
  perform interno.exigir_usuario(p_id_usuario);
  perform interno.exigir_derecho(case when p_tipo = 'reembolso' then 'reembolso' else 'movimiento_caja' end);
  perform interno.exigir_finito(p_monto, 'p_monto');
  c := interno.corte_del_negocio(p_id_corte, 'share');
  if c.id_negocio is distinct from p_id_negocio then
    raise exception 'Corte de caja % no existe', p_id_corte using errcode = 'P0001';
  end if;
  if c.estado = 'cerrada' then
    raise exception 'La caja ya está cerrada.' using errcode = 'P0001';
  end if;
  -- Refused before rounding: 0.004 would be stored as 0.00.
  if p_monto is null or round(p_monto, 2) <= 0 then
    raise exception 'El monto debe ser mayor a 0.' using errcode = 'P0001';
  end if;
  if p_tipo is null or p_tipo not in ('entrada', 'salida', 'reembolso') then
    raise exception 'Tipo de movimiento no válido: %', coalesce(p_tipo, '') using errcode = 'P0001';
  end if;
  -- A refund without method was handed back in cash.
  v_metodo := coalesce(nullif(btrim(p_metodo_pago), ''),
                       case when p_tipo = 'reembolso' then 'efectivo' else 'transferencia' end);
  if v_metodo not in ('efectivo', 'tarjeta', 'transferencia') then
    raise exception 'Método de pago no válido: %', v_metodo using errcode = 'P0001';
  end if;
  if p_id_venta is not null and not exists (select 1 from ventas v where v.id_venta = p_id_venta
                                               and v.id_negocio = c.id_negocio) then
    raise exception 'Venta % no existe', p_id_venta using errcode = 'P0001';
  end if;
  if p_id_proveedor is not null and not exists (select 1 from proveedores p where p.id_proveedor = p_id_proveedor
                                                   and p.id_negocio = c.id_negocio) then
    raise exception 'Proveedor % no existe', p_id_proveedor using errcode = 'P0001';
  end if;
  insert into movimientos_caja (id_movimiento, id_corte, id_negocio, id_usuario, monto, tipo, concepto,
                                subtipo_corte, subtipo_salida, id_proveedor, metodo_pago, id_venta)
  values (v_id, p_id_corte, c.id_negocio, coalesce(interno.autor(p_id_usuario), 'sistema'), round(p_monto, 2), p_tipo,
          coalesce(p_concepto, ''), p_subtipo_salida, p_subtipo_salida, p_id_proveedor, v_metodo, p_id_venta);
  return query select * from movimientos_caja where id_movimiento = v_id;
end $$;

-- Opens a session. p_id_corte and p_fecha_apertura come with an opening made offline:
-- a session already stored is answered as it is (never reopened), and the opening
-- time is the device's, never in the future.
drop function if exists public.fn_abrir_corte_caja(uuid, text, numeric, boolean, uuid, timestamptz);
create or replace function public.fn_abrir_corte_caja(
  p_id_negocio uuid,
  p_id_usuario text,
  p_fondo_inicial numeric default 0,
  p_es_superadmin boolean default false,
  p_id_corte uuid default null,
  p_fecha_apertura timestamptz default null)
returns setof public.cortes_caja
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  c public.cortes_caja;
  v_id uuid := coalesce(p_id_corte, gen_random_uuid());
begin
  perform interno.exigir_negocio(p_id_negocio);
  perform interno.exigir_usuario(p_id_usuario);
  perform interno.exigir_derecho('abrir_caja');
  perform interno.exigir_no_negativo(p_fondo_inicial, 'p_fondo_inicial');
  perform interno.exigir_negocio_activo(p_id_negocio);
  if p_id_corte is not null then
    select * into c from cortes_caja where id_corte = p_id_corte for update;
    if found then
      if c.id_negocio <> p_id_negocio then
        raise exception 'Corte de caja % no existe', p_id_corte using errcode = 'P0001';
      end if;
      return query select c.*;
      return;
    end if;
  end if;
  insert into cortes_caja (id_corte, id_negocio, id_usuario, fondo_inicial, fecha_apertura, estado, es_superadmin)
  values (v_id, p_id_negocio, coalesce(interno.autor(p_id_usuario), 'sistema'), round(coalesce(p_fondo_inicial, 0), 2),
          least(coalesce(p_fecha_apertura, now()), now()), 'abierta', coalesce(p_es_superadmin, false));
  return query select * from cortes_caja where id_corte = v_id;
end $$;

-- Closes an open session with the sums computed here, under the row lock. A close
-- made offline replays with its moment (p_fecha_cierre) and the totals the device
-- counted; the stored totals are always the server's sums.
-- The delivered-orders clean-up runs in its own sub-transaction and never fails the close.
drop function if exists public.fn_cerrar_corte_caja(uuid);
create or replace function public.fn_cerrar_corte_caja(
  p_id_corte uuid,
  p_fecha_cierre timestamptz default null,
  p_total_efectivo numeric default null,
  p_total_tarjeta numeric default null,
  p_total_transferencia numeric default null)
returns setof public.cortes_caja
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  c public.cortes_caja;
  s jsonb;
begin
  perform interno.exigir_derecho('cerrar_caja');
  -- The device's totals are only compared: a register may end below zero (more paid
  -- out than taken) or above what one movement holds, and its close never fails on them.
  if 'NaN'::numeric in (p_total_efectivo, p_total_tarjeta, p_total_transferencia)
     or p_total_efectivo in ('Infinity'::numeric, '-Infinity'::numeric)
     or p_total_tarjeta in ('Infinity'::numeric, '-Infinity'::numeric)
     or p_total_transferencia in ('Infinity'::numeric, '-Infinity'::numeric) then
    raise exception 'El campo % no es un número válido.',
      case when p_total_efectivo = 'NaN'::numeric or abs(p_total_efectivo) = 'Infinity'::numeric then 'p_total_efectivo'
           when p_total_tarjeta = 'NaN'::numeric or abs(p_total_tarjeta) = 'Infinity'::numeric then 'p_total_tarjeta'
           else 'p_total_transferencia' end
      using errcode = '22023';
  end if;
  c := interno.corte_del_negocio(p_id_corte, 'update');
  if c.estado = 'cerrada' then
    raise exception 'La caja ya está cerrada.' using errcode = 'P0001';
  end if;
  s := interno.sumas_cierre(p_id_corte);
  if p_total_efectivo is not null and abs(p_total_efectivo - (s->>'efectivo')::numeric) > 0.01 then
    raise warning '[fn_cerrar_corte_caja] el dispositivo contó % en efectivo; el servidor suma %',
      p_total_efectivo, s->>'efectivo';
  end if;
  update cortes_caja set
      fecha_cierre = greatest(least(coalesce(p_fecha_cierre, now()), now()), fecha_apertura),
      total_efectivo = (s->>'efectivo')::numeric,
      total_tarjeta = (s->>'tarjeta')::numeric,
      total_transferencia = (s->>'transferencia')::numeric,
      estado = 'cerrada'
    where id_corte = p_id_corte;
  begin
    update ventas set estado_pedido = 'entregado'
     where id_corte = p_id_corte and estado_venta = 'Pagada' and tipo_entrega = 'local'
       and estado_pedido is distinct from 'entregado' and estado_pedido is distinct from 'cancelado';
  exception when others then
    raise warning '[fn_cerrar_corte_caja] limpieza de pedidos locales pagados: %', sqlerrm;
  end;
  return query select * from cortes_caja where id_corte = p_id_corte;
end $$;

-- Tips earned (paid sales) and paid out (exits of sub-kind "propina") by user.
create or replace function public.fn_obtener_deuda_propinas(p_id_negocio uuid, p_id_usuario text default null)
returns table (id_usuario text, nombre text, total_ganadas numeric, total_pagadas numeric, deuda_pendiente numeric)
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  perform interno.exigir_negocio(p_id_negocio);
  return query
  with g as (
    select v.id_usuario as u, sum(v.propina) as ganadas from ventas v
     where v.id_negocio = p_id_negocio and v.estado_venta = 'Pagada' and v.propina > 0
       and v.id_usuario is not null and (p_id_usuario is null or v.id_usuario = p_id_usuario)
     group by v.id_usuario
  ), p as (
    select m.id_usuario as u, sum(m.monto) as pagadas from movimientos_caja m
     where m.id_negocio = p_id_negocio and m.tipo = 'salida'
       and coalesce(m.subtipo_salida, m.subtipo_corte) = 'propina'
       and (p_id_usuario is null or m.id_usuario = p_id_usuario)
     group by m.id_usuario
  ), u as (select g.u from g union select p.u from p)
  select u.u,
         coalesce((select nullif(btrim(e.nombre_pos), '') from empleados_negocio e
                    where e.id = u.u and e.id_negocio = p_id_negocio),
                  (select nullif(btrim(pr.display_name), '') from profiles pr where pr.id = u.u), 'Empleado'),
         coalesce(g.ganadas, 0)::numeric, coalesce(p.pagadas, 0)::numeric,
         (coalesce(g.ganadas, 0) - coalesce(p.pagadas, 0))::numeric
    from u left join g on g.u = u.u left join p on p.u = u.u
   order by 2;
end $$;

-- One employee's tips ("propina", from paid sales) and payouts ("abono_propina"), newest first.
create or replace function public.fn_obtener_historial_propinas_empleado(
  p_id_negocio uuid, p_id_usuario text, p_limite integer default 50)
returns table (id text, tipo text, monto numeric, concepto text, metodo_pago text, fecha timestamptz)
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  perform interno.exigir_negocio(p_id_negocio);
  return query
  select * from (
    select v.id_venta::text, 'propina'::text, v.propina, ('Propina ticket #' || coalesce(v.folio::text, 'S/F'))::text,
           coalesce(v.metodo_pago, 'efectivo')::text, v.creado_en
      from ventas v
     where v.id_negocio = p_id_negocio and v.id_usuario = p_id_usuario and v.estado_venta = 'Pagada' and v.propina > 0
    union all
    select m.id_movimiento::text, 'abono_propina'::text, m.monto, m.concepto, m.metodo_pago, m.creado_en
      from movimientos_caja m
     where m.id_negocio = p_id_negocio and m.id_usuario = p_id_usuario and m.tipo = 'salida'
       and coalesce(m.subtipo_salida, m.subtipo_corte) = 'propina'
  ) h
  order by 6 desc
  limit greatest(coalesce(p_limite, 50), 0);
end $$;

revoke all on function interno.corte_del_negocio(uuid, text) from public;
revoke all on function interno.totales_corte(uuid) from public;
revoke all on function interno.sumas_cierre(uuid) from public;
revoke all on function public.fn_totales_corte(uuid) from public;
revoke all on function public.fn_registrar_movimiento_caja(uuid, uuid, text, numeric, text, text, text, uuid, text, uuid) from public;
revoke all on function public.fn_cerrar_corte_caja(uuid, timestamptz, numeric, numeric, numeric) from public;
revoke all on function public.fn_abrir_corte_caja(uuid, text, numeric, boolean, uuid, timestamptz) from public;
revoke all on function public.fn_obtener_deuda_propinas(uuid, text) from public;
revoke all on function public.fn_obtener_historial_propinas_empleado(uuid, text, integer) from public;
grant execute on function public.fn_totales_corte(uuid) to authenticated, service_role;
grant execute on function public.fn_registrar_movimiento_caja(uuid, uuid, text, numeric, text, text, text, uuid, text, uuid)
  to authenticated, service_role;
grant execute on function public.fn_cerrar_corte_caja(uuid, timestamptz, numeric, numeric, numeric)
  to authenticated, service_role;
grant execute on function public.fn_abrir_corte_caja(uuid, text, numeric, boolean, uuid, timestamptz)
  to authenticated, service_role;
grant execute on function public.fn_obtener_deuda_propinas(uuid, text) to authenticated, service_role;
grant execute on function public.fn_obtener_historial_propinas_empleado(uuid, text, integer) to authenticated, service_role;
