-- Customer credit: limits, cash vouchers, the employees' credit account and the
-- functions that move them. Every payment, voucher and movement is one transaction:
-- the debts are locked and re-read, balances change by increments, folios come from a
-- counter, and the cash register and the ledger are posted in the same step.

-- The ledger's groups and the columns the credit postings need (the ledger keeps its
-- own rules for them).
create table if not exists public.grupos_negocio (
  id_grupo uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  nombre text not null,
  color text not null default '#F59E0B',
  icono text,
  orden integer not null default 0,
  balance numeric(14,2) not null default 0,
  activo boolean not null default true,
  filtro_catalogo jsonb,
  creado_en timestamptz not null default now(),
  actualizado_en timestamptz not null default now()
);
create index if not exists grupos_negocio_id_negocio_idx on public.grupos_negocio(id_negocio, orden);
alter table public.grupos_negocio enable row level security;
drop policy if exists negocio_propio_leer on public.grupos_negocio;
create policy negocio_propio_leer on public.grupos_negocio for select to authenticated
  using (id_negocio = auth.id_negocio());
grant select on public.grupos_negocio to authenticated;

alter table public.erp_transacciones add column if not exists id_grupo uuid
  references public.grupos_negocio(id_grupo) on delete set null;
alter table public.erp_categorias add column if not exists orden integer not null default 0;

-- The last 10 digits of a phone, kept by trigger so any insert keeps it right.
create or replace function interno.digitos_telefono(p_telefono text) returns text
language sql immutable as $$
  select nullif(right(regexp_replace(coalesce(p_telefono, ''), '[^0-9]', '', 'g'), 10), '')
$$;

create or replace function interno.clientes_telefono_digitos() returns trigger
language plpgsql as $$
begin
  new.telefono_digitos := interno.digitos_telefono(new.telefono);
  return new;
end $$;

create or replace function interno.telefono_cliente_digitos() returns trigger
language plpgsql as $$
begin
  new.telefono_digitos := interno.digitos_telefono(new.telefono_cliente);
  return new;
end $$;

alter table public.clientes add column if not exists limite_credito numeric(12,2) not null default 0;
alter table public.clientes add column if not exists telefono_digitos text;
alter table public.ventas add column if not exists telefono_digitos text;
alter table public.vales_clientes add column if not exists telefono_digitos text;
alter table public.vales_clientes add column if not exists creado_en timestamptz not null default now();
alter table public.vales_clientes add column if not exists actualizado_en timestamptz not null default now();

drop trigger if exists clientes_telefono_digitos on public.clientes;
create trigger clientes_telefono_digitos before insert or update of telefono on public.clientes
  for each row execute function interno.clientes_telefono_digitos();
drop trigger if exists ventas_telefono_digitos on public.ventas;
create trigger ventas_telefono_digitos before insert or update of telefono_cliente on public.ventas
  for each row execute function interno.telefono_cliente_digitos();
drop trigger if exists vales_telefono_digitos on public.vales_clientes;
create trigger vales_telefono_digitos before insert or update of telefono_cliente on public.vales_clientes
  for each row execute function interno.telefono_cliente_digitos();

update public.clientes set telefono_digitos = interno.digitos_telefono(telefono)
 where telefono_digitos is distinct from interno.digitos_telefono(telefono);
update public.ventas set telefono_digitos = interno.digitos_telefono(telefono_cliente)
 where telefono_digitos is distinct from interno.digitos_telefono(telefono_cliente);
update public.vales_clientes set telefono_digitos = interno.digitos_telefono(telefono_cliente)
 where telefono_digitos is distinct from interno.digitos_telefono(telefono_cliente);

create index if not exists clientes_telefono_digitos_idx on public.clientes(telefono_digitos);
-- An open credit sale: the portfolio asks for these only, not every paid one.
alter table public.ventas add column if not exists saldo_abierto boolean
  generated always as (metodo_pago = 'credito' and estado_venta <> 'cancelada' and total - monto_pagado > 0.01) stored;
create index if not exists ventas_credito_abierto_idx on public.ventas(id_negocio, creado_en) where saldo_abierto;
create index if not exists ventas_telefono_digitos_idx on public.ventas(id_negocio, telefono_digitos)
  where metodo_pago = 'credito';
create index if not exists ventas_id_cliente_idx on public.ventas(id_cliente) where id_cliente is not null;
create index if not exists vales_clientes_pendientes_idx on public.vales_clientes(id_negocio, fecha)
  where estado = 'pendiente';
create index if not exists vales_clientes_telefono_digitos_idx on public.vales_clientes(id_negocio, telefono_digitos);
-- Folios are unique per business from now on; a database that already holds repeated
-- folios keeps them (the counter below issues no new repeat) and goes without the index.
do $$
begin
  if not exists (select 1 from public.vales_clientes where folio is not null
                  group by id_negocio, folio having count(*) > 1) then
    create unique index if not exists vales_clientes_folio_unico on public.vales_clientes(id_negocio, folio)
      where folio is not null;
  else
    raise notice 'vales_clientes tiene folios repetidos: el índice único queda pendiente';
  end if;
end $$;

-- A customer's limit changes only through fn_actualizar_limite_credito (a customer's
-- own profile still edits the rest of its row).
create or replace function interno.clientes_limite_protegido() returns trigger
language plpgsql as $$
begin
  if (tg_op = 'INSERT' and coalesce(new.limite_credito, 0) <> 0)
     or (tg_op = 'UPDATE' and new.limite_credito is distinct from old.limite_credito) then
    raise exception 'Solo un administrador puede hacer esta operación.' using errcode = '42501';
  end if;
  return new;
end $$;
drop trigger if exists clientes_limite_protegido on public.clientes;
create trigger clientes_limite_protegido before insert or update on public.clientes
  for each row when (current_user in ('anon', 'authenticated'))
  execute function interno.clientes_limite_protegido();

-- Vouchers are cash handed out: only their functions write them.
revoke insert, update, delete on public.vales_clientes from authenticated;

-- Folio counter of the cash vouchers, per business.
create table if not exists public.folios_vales (
  id_negocio uuid primary key references public.negocios(id) on delete cascade,
  ultimo integer not null
);
alter table public.folios_vales enable row level security;
revoke all on public.folios_vales from public, anon, authenticated;

-- The employees' credit account: loans, consumption, payments, payroll deductions.
create table if not exists public.creditos_empleados (
  id_credito uuid primary key default gen_random_uuid(),
  id_negocio uuid not null references public.negocios(id) on delete cascade,
  id_empleado text not null,
  tipo text not null check (tipo in ('cargo', 'abono')),
  subtipo text not null,
  monto numeric(12,2) not null check (monto > 0),
  concepto text not null default '',
  fecha timestamp not null default (now() at time zone 'UTC'),
  notas text,
  id_venta uuid references public.ventas(id_venta) on delete set null,
  id_nomina uuid,
  id_grupo uuid references public.grupos_negocio(id_grupo) on delete set null,
  id_corte uuid references public.cortes_caja(id_corte) on delete set null,
  id_usuario text,
  id_transaccion uuid references public.erp_transacciones(id_transaccion) on delete set null,
  creado_en timestamptz not null default now()
);
create index if not exists creditos_empleados_negocio_idx on public.creditos_empleados(id_negocio, fecha desc);
create index if not exists creditos_empleados_empleado_idx on public.creditos_empleados(id_empleado);
alter table public.creditos_empleados enable row level security;
drop policy if exists admin_negocio_leer on public.creditos_empleados;
create policy admin_negocio_leer on public.creditos_empleados for select to authenticated
  using (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio));
revoke all on public.creditos_empleados from anon, authenticated;
grant select on public.creditos_empleados to authenticated;

-- Helpers of the credit functions ------------------------------------------------

create or replace function interno.credito_exigir_admin(p_id_negocio uuid) returns void
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  if interno.es_servidor() then return; end if;
  perform interno.exigir_negocio(p_id_negocio);
  if not interno.es_admin_negocio(p_id_negocio) then
    raise exception 'Solo un administrador puede hacer esta operación.' using errcode = 'P0001';
  end if;
end $$;

-- The amount of a payment, refused when it rounds to 0.00; answered in centavos.
create or replace function interno.credito_exigir_monto(p_monto numeric) returns numeric
language plpgsql immutable as $$
begin
  perform interno.exigir_finito(p_monto, 'p_monto');
  if p_monto is null or round(p_monto, 2) <= 0 then
    raise exception 'El abono debe ser mayor a cero' using errcode = 'P0001';
  end if;
  return round(p_monto, 2);
end $$;

create or replace function interno.credito_metodo(p_metodo text) returns text
language plpgsql immutable as $$
declare v text := coalesce(nullif(btrim(p_metodo), ''), 'efectivo');
begin
  if v not in ('efectivo', 'tarjeta', 'transferencia') then
    raise exception 'Método de pago desconocido: %', v using errcode = 'P0001';
  end if;
  return v;
end $$;

-- The receiving session: the one named (open, of the business), else with p_buscar the
-- business's newest open one, else none.
create or replace function interno.credito_corte(p_id_negocio uuid, p_id_corte text, p_buscar boolean)
returns public.cortes_caja
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.cortes_caja;
  v_id uuid := interno.uuid_o_nulo(p_id_corte);
begin
  if v_id is not null then
    select * into v from cortes_caja where id_corte = v_id for share;
    if not found or v.id_negocio <> p_id_negocio then
      raise exception 'La caja % no pertenece a este negocio', v_id using errcode = 'P0001';
    end if;
    if v.estado = 'cerrada' or v.fecha_cierre is not null then
      raise exception 'La caja ya está cerrada.' using errcode = 'P0001';
    end if;
    return v;
  end if;
  if p_buscar then
    select * into v from cortes_caja
     where id_negocio = p_id_negocio and estado <> 'cerrada' and fecha_cierre is null
     order by fecha_apertura desc limit 1 for share;
  end if;
  return v;
end $$;

-- A group of the business, locked; null when none is given.
create or replace function interno.credito_grupo(p_id_negocio uuid, p_id_grupo text)
returns public.grupos_negocio
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.grupos_negocio;
  v_id uuid := interno.uuid_o_nulo(p_id_grupo);
begin
  if v_id is null then return v; end if;
  select * into v from grupos_negocio where id_grupo = v_id and id_negocio = p_id_negocio for update;
  if not found then
    raise exception 'El grupo % no pertenece a este negocio', v_id using errcode = 'P0001';
  end if;
  return v;
end $$;

-- The receivable group: the first by orden whose name speaks of receivables or credit.
create or replace function interno.credito_grupo_cxc(p_id_negocio uuid) returns uuid
language sql security definer set search_path = pg_catalog, public as $$
  select g.id_grupo from grupos_negocio g
   where g.id_negocio = p_id_negocio and g.activo
     and (g.nombre ilike '%cobrar%' or g.nombre ilike '%credito%' or g.nombre ilike '%crédito%')
   order by g.orden, g.creado_en, g.id_grupo limit 1
$$;

-- Moves a group's balance by p_delta; returns the new balance (null without a group).
create or replace function interno.credito_mover_grupo(p_id_grupo uuid, p_delta numeric) returns numeric
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v numeric;
begin
  if p_id_grupo is null then return null; end if;
  update grupos_negocio set balance = balance + p_delta, actualizado_en = now()
   where id_grupo = p_id_grupo returning balance into v;
  return v;
end $$;

-- The system category of credit income or of cash lent, made when missing.
create or replace function interno.credito_categoria(p_id_negocio uuid, p_tipo text) returns uuid
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v uuid;
begin
  perform pg_advisory_xact_lock(hashtextextended('categoria_credito:' || p_id_negocio || ':' || p_tipo, 0));
  if p_tipo = 'ingreso' then
    select id_categoria_erp into v from erp_categorias
     where id_negocio = p_id_negocio and tipo = 'ingreso' and activo
       and (nombre ilike '%Abono Crédito%' or nombre ilike '%Cobranza%')
     order by es_sistema desc, orden, creado_en limit 1;
    if v is null then
      insert into erp_categorias (id_negocio, nombre, tipo, icono, color, es_sistema, orden, activo)
      values (p_id_negocio, 'Abono Crédito', 'ingreso', 'handCoins', '#10B981', true, 1, true)
      returning id_categoria_erp into v;
    end if;
  else
    select id_categoria_erp into v from erp_categorias
     where id_negocio = p_id_negocio and tipo = 'gasto' and activo
       and (nombre ilike '%prestamo%' or nombre ilike '%préstamo%' or nombre = 'Préstamos al Personal')
     order by es_sistema desc, orden, creado_en limit 1;
    if v is null then
      insert into erp_categorias (id_negocio, nombre, tipo, icono, color, orden, activo)
      values (p_id_negocio, 'Préstamos al Personal', 'gasto', 'userCheck', '#F59E0B', 5, true)
      returning id_categoria_erp into v;
    end if;
  end if;
  return v;
end $$;

-- A ledger movement of the group, its balance moved (+ income, - expense). Returns the
-- transaction id and the new balance.
create or replace function interno.credito_asiento(p_id_negocio uuid, p_grupo public.grupos_negocio, p_tipo text,
                                                   p_monto numeric, p_fecha timestamp, p_descripcion text,
                                                   p_metodo text, p_etiquetas text[],
                                                   out id_transaccion uuid, out balance numeric)
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  if p_grupo.id_grupo is null then return; end if;
  insert into erp_transacciones (id_negocio, id_grupo, id_categoria_erp, id_usuario, tipo, monto, fecha, descripcion,
                                 metodo_pago, tipo_asignacion, etiquetas)
  values (p_id_negocio, p_grupo.id_grupo, interno.credito_categoria(p_id_negocio, p_tipo), interno.usuario_actuante(),
          p_tipo, p_monto, coalesce(p_fecha, now() at time zone 'UTC'), p_descripcion, p_metodo, 'especifico',
          p_etiquetas)
  returning erp_transacciones.id_transaccion into id_transaccion;
  balance := interno.credito_mover_grupo(p_grupo.id_grupo, case when p_tipo = 'gasto' then -p_monto else p_monto end);
end $$;

-- A cash movement of the session; nothing without one.
create or replace function interno.credito_caja(p_corte public.cortes_caja, p_monto numeric, p_tipo text,
                                                p_concepto text, p_metodo text, p_id_venta uuid default null,
                                                p_subtipo_salida text default null) returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  if p_corte.id_corte is null then return; end if;
  insert into movimientos_caja (id_corte, id_negocio, id_usuario, monto, tipo, subtipo_salida, concepto, metodo_pago,
                                id_venta, creado_en)
  values (p_corte.id_corte, p_corte.id_negocio,
          coalesce(interno.usuario_actuante(), p_corte.id_usuario, 'sistema'), p_monto, p_tipo, p_subtipo_salida,
          p_concepto, p_metodo, p_id_venta, clock_timestamp());
end $$;

-- The customer is the business's: registered by it or known through its points.
create or replace function interno.credito_exigir_cliente(p_id_cliente uuid, p_id_negocio uuid) returns void
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  if p_id_cliente is null then return; end if;
  if not exists (select 1 from clientes c where c.id = p_id_cliente
                   and (c.id_negocio = p_id_negocio
                        or exists (select 1 from puntos_fidelidad_cliente p
                                    where p.id_cliente = c.id and p.id_negocio = p_id_negocio))) then
    raise exception 'Este cliente no está registrado en este negocio.' using errcode = 'P0001';
  end if;
end $$;

create or replace function interno.credito_folio(p_folio text) returns text
language sql immutable as $$
  select '#' || coalesce(nullif(btrim(p_folio), ''), 'S/F')
$$;

-- Payments ----------------------------------------------------------------------

-- A payment on a customer's account as shown (its sales and vouchers), spread over
-- the debts oldest first after re-reading them under lock.
create or replace function public.fn_registrar_abono_general_cliente(
  p_id_negocio uuid,
  p_monto numeric,
  p_ids_ventas uuid[] default '{}',
  p_ids_vales uuid[] default '{}',
  p_nombre_cliente text default null,
  p_clave_cuenta text default null,
  p_metodo_pago text default 'efectivo',
  p_id_corte text default null,
  p_id_grupo text default null,
  p_fecha timestamp default null,
  p_id_operacion uuid default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_previa jsonb;
  v_monto numeric;
  v_metodo text;
  v_corte public.cortes_caja;
  v_grupo public.grupos_negocio;
  v_id uuid;
  v_fila record;
  v_saldo_total numeric := 0;
  v_resto numeric;
  v_parte numeric;
  v_liquida boolean;
  v_notas text[] := '{}';
  v_aplicados jsonb := '[]';
  v_total boolean;
  v_nombre text := coalesce(nullif(btrim(p_nombre_cliente), ''), 'Cliente');
  v_texto text;
  v_asiento record;
  v_cxc numeric;
begin
  perform interno.exigir_negocio(p_id_negocio);
  perform interno.exigir_derecho('cobrar');
  perform interno.exigir_negocio_activo(p_id_negocio);
  v_monto := interno.credito_exigir_monto(p_monto);
  v_previa := interno.operacion_previa(p_id_operacion, 'fn_registrar_abono_general_cliente', p_id_negocio);
  if v_previa is not null then return v_previa; end if;
  v_metodo := interno.credito_metodo(p_metodo_pago);
  v_corte := interno.credito_corte(p_id_negocio, p_id_corte, true);
  v_grupo := interno.credito_grupo(p_id_negocio, p_id_grupo);

  -- Lock the debts in one order (ids) so two payments on one account queue.
  foreach v_id in array (select coalesce(array_agg(x order by x), '{}') from unnest(p_ids_ventas) x) loop
    select * into v_fila from ventas where id_venta = v_id and id_negocio = p_id_negocio for update;
    if not found then
      raise exception 'Venta % no existe', v_id using errcode = 'P0001';
    end if;
    if coalesce(v_fila.metodo_pago, '') <> 'credito' then
      raise exception 'Venta % no es una venta a crédito', v_id using errcode = 'P0001';
    end if;
  end loop;
  foreach v_id in array (select coalesce(array_agg(x order by x), '{}') from unnest(p_ids_vales) x) loop
    perform 1 from vales_clientes where id_vale = v_id and id_negocio = p_id_negocio for update;
    if not found then
      raise exception 'Vale % no existe', v_id using errcode = 'P0001';
    end if;
  end loop;

  select coalesce(sum(saldo), 0) into v_saldo_total from (
    select v.total - v.monto_pagado as saldo from ventas v
     where v.id_venta = any(p_ids_ventas) and v.estado_venta <> 'cancelada' and v.total - v.monto_pagado > 0.001
    union all
    select l.monto - l.monto_pagado from vales_clientes l
     where l.id_vale = any(p_ids_vales) and l.estado = 'pendiente' and l.monto - l.monto_pagado > 0.001) s;
  if v_monto > v_saldo_total + 0.01 then
    raise exception 'El monto no puede superar el saldo pendiente.' using errcode = 'P0001';
  end if;

  v_resto := v_monto;
  for v_fila in
    select true as es_ticket, v.id_venta as id, v.folio::text as folio, v.creado_en as fecha, v.total,
           v.monto_pagado, v.total - v.monto_pagado as saldo
      from ventas v
     where v.id_venta = any(p_ids_ventas) and v.estado_venta <> 'cancelada' and v.total - v.monto_pagado > 0.001
    union all
    select false, l.id_vale, l.folio, l.fecha, l.monto, l.monto_pagado, l.monto - l.monto_pagado
      from vales_clientes l
     where l.id_vale = any(p_ids_vales) and l.estado = 'pendiente' and l.monto - l.monto_pagado > 0.001
     order by fecha, es_ticket desc, id
  loop
    exit when v_resto <= 0.001;
    v_parte := least(v_resto, v_fila.saldo);
    v_liquida := v_fila.monto_pagado + v_parte >= v_fila.total - 0.01;
    if v_fila.es_ticket then
      update ventas set monto_pagado = case when v_liquida then total else monto_pagado + v_parte end,
                        estado_venta = 'Pagada', metodo_pago = 'credito',
                        monto_recibido = case when v_liquida then total else monto_recibido end,
                        cambio = case when v_liquida then 0 else cambio end,
                        redondeo = case when v_liquida then 0 else redondeo end
       where id_venta = v_fila.id;
      v_notas := v_notas || (interno.credito_folio(v_fila.folio)
                             || case when v_liquida then ' (Liq)' else ' (Abono)' end);
    else
      update vales_clientes set monto_pagado = case when v_liquida then monto else monto_pagado + v_parte end,
                                estado = case when v_liquida then 'pagado' else 'pendiente' end,
                                actualizado_en = now()
       where id_vale = v_fila.id;
      v_notas := v_notas || (interno.credito_folio(v_fila.folio)
                             || case when v_liquida then ' Vale (Liq)' else ' Vale (Abono)' end);
    end if;
    v_aplicados := v_aplicados || jsonb_build_object(
      'tipo', case when v_fila.es_ticket then 'venta' else 'vale' end, 'id', v_fila.id, 'folio', v_fila.folio,
      'aplicado', v_parte, 'liquidado', v_liquida);
    v_resto := v_resto - v_parte;
  end loop;

  v_total := v_monto >= v_saldo_total - 0.01;
  v_texto := case when v_total then 'Liquidación total crédito: ' else 'Abono parcial crédito: ' end
             || v_nombre || ' ('
             || coalesce(nullif(array_to_string(v_notas, ', '), ''), 'Cartera General') || ')';

  select * into v_asiento from interno.credito_asiento(
    p_id_negocio, v_grupo, 'ingreso', v_monto, p_fecha, v_texto, v_metodo,
    array['abono_cartera', 'cliente_' || coalesce(p_clave_cuenta, '')]);
  v_cxc := interno.credito_mover_grupo(interno.credito_grupo_cxc(p_id_negocio), -v_monto);
  perform interno.credito_caja(v_corte, v_monto, 'entrada', v_texto, v_metodo);

  return interno.guardar_operacion(p_id_operacion, 'fn_registrar_abono_general_cliente', p_id_negocio,
    jsonb_build_object(
      'texto', v_texto, 'liquidacion_total', v_total, 'monto', v_monto, 'metodo_pago', v_metodo,
      'saldo_anterior', v_saldo_total, 'saldo_restante', greatest(v_saldo_total - v_monto, 0),
      'aplicados', v_aplicados, 'id_corte', v_corte.id_corte, 'id_transaccion', v_asiento.id_transaccion,
      'balance_grupo', v_asiento.balance, 'balance_cuentas_por_cobrar', v_cxc));
end $$;

-- A payment on one cash voucher.
create or replace function public.fn_registrar_abono_vale_cliente(
  p_id_vale uuid,
  p_monto numeric,
  p_concepto text default null,
  p_metodo_pago text default 'efectivo',
  p_id_corte text default null,
  p_id_grupo text default null,
  p_fecha timestamp default null,
  p_id_operacion uuid default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.vales_clientes;
  v_previa jsonb;
  v_monto numeric;
  v_metodo text;
  v_corte public.cortes_caja;
  v_grupo public.grupos_negocio;
  v_saldo numeric;
  v_liquida boolean;
  v_texto text;
  v_asiento record;
  v_cxc numeric;
begin
  select * into v from vales_clientes where id_vale = p_id_vale for update;
  if not found or (not interno.es_servidor() and v.id_negocio is distinct from auth.id_negocio()) then
    raise exception 'Vale % no existe', p_id_vale using errcode = 'P0001';
  end if;
  perform interno.exigir_negocio(v.id_negocio);
  perform interno.exigir_derecho('cobrar');
  perform interno.exigir_negocio_activo(v.id_negocio);
  v_monto := interno.credito_exigir_monto(p_monto);
  v_previa := interno.operacion_previa(p_id_operacion, 'fn_registrar_abono_vale_cliente', v.id_negocio);
  if v_previa is not null then return v_previa; end if;
  v_metodo := interno.credito_metodo(p_metodo_pago);
  v_corte := interno.credito_corte(v.id_negocio, p_id_corte, true);
  v_grupo := interno.credito_grupo(v.id_negocio, p_id_grupo);
  v_saldo := case when v.estado = 'pendiente' then greatest(v.monto - v.monto_pagado, 0) else 0 end;
  if v_monto > v_saldo + 0.01 then
    raise exception 'El monto no puede superar el saldo pendiente.' using errcode = 'P0001';
  end if;
  v_liquida := v.monto_pagado + v_monto >= v.monto - 0.01;
  update vales_clientes set monto_pagado = case when v_liquida then monto else monto_pagado + v_monto end,
                            estado = case when v_liquida then 'pagado' else 'pendiente' end,
                            actualizado_en = now()
   where id_vale = v.id_vale;
  v_texto := coalesce(nullif(btrim(p_concepto), ''),
                      'Abono a Vale ' || interno.credito_folio(v.folio) || ' (' || coalesce(v.nombre_cliente, 'Cliente') || ')');
  select * into v_asiento from interno.credito_asiento(
    v.id_negocio, v_grupo, 'ingreso', v_monto, p_fecha, v_texto, v_metodo, array['abono_vale', 'vale_' || v.id_vale]);
  v_cxc := interno.credito_mover_grupo(interno.credito_grupo_cxc(v.id_negocio), -v_monto);
  perform interno.credito_caja(v_corte, v_monto, 'entrada', v_texto, v_metodo);
  return interno.guardar_operacion(p_id_operacion, 'fn_registrar_abono_vale_cliente', v.id_negocio,
    jsonb_build_object(
      'texto', v_texto, 'liquidacion_total', v_liquida, 'monto', v_monto, 'metodo_pago', v_metodo,
      'saldo_anterior', v_saldo, 'saldo_restante', greatest(v_saldo - v_monto, 0), 'id_vale', v.id_vale,
      'folio', v.folio, 'id_corte', v_corte.id_corte, 'id_transaccion', v_asiento.id_transaccion,
      'balance_grupo', v_asiento.balance, 'balance_cuentas_por_cobrar', v_cxc));
end $$;

-- A payment on account of one credit sale: the sale stays a credit sale ("credito"),
-- is paid once the payments reach its total, and the money enters the session.
drop function if exists public.fn_registrar_abono_credito_venta(uuid, numeric, text, text, uuid);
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
  v_previa jsonb;
  v_corte public.cortes_caja;
  v_metodo text;
  v_monto numeric;
  v_saldo numeric;
  v_liquidada boolean;
  v_concepto text;
  v_cxc numeric;
begin
  perform interno.exigir_positivo(p_monto, 'p_monto');
  -- Refused before rounding: 0.004 would book 0.00.
  if p_monto is null or round(p_monto, 2) <= 0 then
    raise exception 'El campo p_monto debe ser mayor a 0.' using errcode = '22023';
  end if;
  v_monto := round(p_monto, 2);
  v := interno.venta_bloqueada(p_id_venta);
  perform interno.exigir_derecho('cobrar');
  perform interno.exigir_negocio_activo(v.id_negocio);
  v_previa := interno.operacion_previa(p_id_cobro, 'fn_registrar_abono_credito_venta', v.id_negocio);
  if v_previa is not null then return v_previa; end if;
  if coalesce(v.metodo_pago, '') <> 'credito' then
    raise exception 'Venta % no es una venta a crédito', p_id_venta using errcode = 'P0001';
  end if;
  if v.estado_venta = 'cancelada' then
    raise exception 'Venta % está cancelada', p_id_venta using errcode = 'P0001';
  end if;
  v_metodo := interno.credito_metodo(p_metodo_pago);
  v_saldo := greatest(round(v.total - v.monto_pagado, 2), 0);
  if v_monto > v_saldo + 0.01 then
    raise exception 'El monto no puede superar el saldo pendiente.' using errcode = 'P0001';
  end if;
  v_corte := interno.credito_corte(v.id_negocio, p_id_corte, true);
  if v_corte.id_corte is null then
    raise exception 'No hay ninguna caja activa seleccionada para registrar este cobro.' using errcode = 'P0001';
  end if;

  v_liquidada := v.monto_pagado + v_monto >= v.total - 0.01;
  update ventas set monto_pagado = case when v_liquidada then total else monto_pagado + v_monto end,
                    estado_venta = 'Pagada',
                    metodo_pago = 'credito',
                    monto_recibido = case when v_liquidada then total else monto_recibido end,
                    cambio = case when v_liquidada then 0 else cambio end,
                    redondeo = case when v_liquidada then 0 else redondeo end
   where id_venta = p_id_venta;

  v_concepto := case when v_liquidada then 'Cobro ticket a crédito ' else 'Abono a ticket a crédito ' end
                || interno.credito_folio(v.folio::text) || ' ('
                || coalesce(nullif(btrim(coalesce(v.nombre_cliente_mostrador, '')), ''), 'Cliente') || ')';
  v_cxc := interno.credito_mover_grupo(interno.credito_grupo_cxc(v.id_negocio), -v_monto);
  perform interno.credito_caja(v_corte, v_monto, 'entrada', v_concepto, v_metodo, v.id_venta);

  select * into v from ventas where id_venta = p_id_venta;
  return interno.guardar_operacion(p_id_cobro, 'fn_registrar_abono_credito_venta', v.id_negocio,
    jsonb_build_object(
      'id_cobro', p_id_cobro, 'modo', 'abono_credito', 'id_venta', v.id_venta, 'folio', v.folio,
      'estado_venta', v.estado_venta, 'metodo_pago', v.metodo_pago, 'total', v.total,
      'monto_pagado', v.monto_pagado, 'saldo_pendiente', greatest(round(v.total - v.monto_pagado, 2), 0),
      'liquidada', v_liquidada, 'id_corte', v_corte.id_corte, 'concepto', v_concepto,
      'balance_cuentas_por_cobrar', v_cxc));
end $$;

-- The checkout's partial payment writes its own method over the sale's: a credit sale
-- is paid from the accounts receivable instead.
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
  if exists (select 1 from ventas v where v.id_venta = p_id_venta and v.metodo_pago = 'credito'
                and v.id_negocio = auth.id_negocio())
     and (p_id_cobro is null or not exists (select 1 from cobros c where c.id_cobro = p_id_cobro)) then
    raise exception 'Esta venta es a crédito: cóbrala en Cuentas por Cobrar.' using errcode = 'P0001';
  end if;
  return interno.fn_confirmar_cobro(p_id_cobro, p_id_venta, interno.uuid_o_nulo(p_id_corte), 'abono', p_metodo_pago,
                                    p_monto_recibido, p_total_esperado, null, null, null, p_precios, null, null, null,
                                    interno.texto_o_nulo(p_origen));
end $$;

-- Vouchers and limits (administrators) --------------------------------------------

create or replace function public.fn_crear_vale_cliente(
  p_id_negocio uuid,
  p_monto numeric,
  p_concepto text,
  p_nombre_cliente text,
  p_telefono_cliente text default null,
  p_id_cliente text default null,
  p_autorizado_por text default null,
  p_id_corte text default null,
  p_id_grupo text default null,
  p_fecha timestamp default null,
  p_id_operacion uuid default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_previa jsonb;
  v_monto numeric;
  v_corte public.cortes_caja;
  v_grupo public.grupos_negocio;
  v_cliente uuid := interno.uuid_o_nulo(p_id_cliente);
  v_nombre text := coalesce(nullif(btrim(p_nombre_cliente), ''), 'Cliente');
  v_concepto text := nullif(btrim(p_concepto), '');
  v_numero integer;
  v_folio text;
  v_vale public.vales_clientes;
  v_asiento record;
  v_cxc numeric;
begin
  perform interno.exigir_negocio(p_id_negocio);
  perform interno.exigir_negocio_activo(p_id_negocio);
  perform interno.credito_exigir_admin(p_id_negocio);
  perform interno.exigir_finito(p_monto, 'p_monto');
  if p_monto is null or round(p_monto, 2) <= 0 then
    raise exception 'El monto del vale debe ser mayor a cero' using errcode = 'P0001';
  end if;
  v_monto := round(p_monto, 2);
  if v_concepto is null then
    raise exception 'El concepto es obligatorio.' using errcode = 'P0001';
  end if;
  v_previa := interno.operacion_previa(p_id_operacion, 'fn_crear_vale_cliente', p_id_negocio);
  if v_previa is not null then return v_previa; end if;
  perform interno.credito_exigir_cliente(v_cliente, p_id_negocio);
  perform interno.credito_exigir_limite(v_cliente, p_id_negocio, v_monto);
  v_corte := interno.credito_corte(p_id_negocio, p_id_corte, false);
  v_grupo := interno.credito_grupo(p_id_negocio, p_id_grupo);

  -- The counter starts after the highest folio the business already has.
  insert into folios_vales as f (id_negocio, ultimo)
  select p_id_negocio, coalesce(max(substring(l.folio from '[0-9]+')::integer), 0) + 1
    from vales_clientes l where l.id_negocio = p_id_negocio and l.folio ~ '[0-9]'
  on conflict (id_negocio) do update set ultimo = f.ultimo + 1
  returning ultimo into v_numero;
  v_folio := 'EF-' || case when v_numero < 100 then lpad(v_numero::text, 3, '0') else v_numero::text end;

  insert into vales_clientes (id_negocio, id_cliente, nombre_cliente, telefono_cliente, folio, concepto, monto,
                              monto_pagado, estado, autorizado_por, id_corte, id_grupo, fecha)
  values (p_id_negocio, v_cliente, v_nombre, interno.texto_o_nulo(p_telefono_cliente), v_folio, v_concepto, v_monto,
          0, 'pendiente', interno.texto_o_nulo(p_autorizado_por), v_corte.id_corte, v_grupo.id_grupo, now())
  returning * into v_vale;

  select * into v_asiento from interno.credito_asiento(
    p_id_negocio, v_grupo, 'gasto', v_monto, p_fecha,
    'Vale en efectivo ' || v_folio || ' a ' || v_nombre || ' (' || v_concepto || ')', 'efectivo',
    array['vale_cliente', 'folio_' || v_folio, 'traspaso_activo']);
  v_cxc := interno.credito_mover_grupo(interno.credito_grupo_cxc(p_id_negocio), v_monto);
  perform interno.credito_caja(v_corte, v_monto, 'salida',
                               'Vale en efectivo ' || v_folio || ' (' || v_nombre || ') - ' || v_concepto, 'efectivo');

  return interno.guardar_operacion(p_id_operacion, 'fn_crear_vale_cliente', p_id_negocio,
    to_jsonb(v_vale) || jsonb_build_object('id_transaccion', v_asiento.id_transaccion,
                                           'balance_grupo', v_asiento.balance, 'balance_cuentas_por_cobrar', v_cxc));
end $$;

create or replace function public.fn_actualizar_limite_credito(
  p_id_negocio uuid,
  p_id_cliente uuid,
  p_limite numeric)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v numeric;
begin
  perform interno.exigir_negocio(p_id_negocio);
  perform interno.exigir_negocio_activo(p_id_negocio);
  perform interno.credito_exigir_admin(p_id_negocio);
  perform interno.exigir_no_negativo(p_limite, 'p_limite');
  if p_id_cliente is null then
    raise exception 'Este cliente no está registrado en este negocio.' using errcode = 'P0001';
  end if;
  perform interno.credito_exigir_cliente(p_id_cliente, p_id_negocio);
  update clientes set limite_credito = p_limite where id = p_id_cliente returning limite_credito into v;
  return jsonb_build_object('id_cliente', p_id_cliente, 'limite_credito', v);
end $$;

-- Employees' credit movements (administrators) -------------------------------------

create or replace function public.fn_registrar_movimiento_empleado(
  p_id_negocio uuid,
  p_id_empleado text,
  p_tipo text,
  p_subtipo text,
  p_monto numeric,
  p_concepto text default '',
  p_notas text default null,
  p_id_corte text default null,
  p_id_grupo text default null,
  p_fecha timestamp default null,
  p_id_operacion uuid default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_previa jsonb;
  v_corte public.cortes_caja;
  v_grupo public.grupos_negocio;
  v_fila public.creditos_empleados;
  v_concepto text := coalesce(btrim(p_concepto), '');
  v_asiento record;
  v_id_transaccion uuid;
begin
  perform interno.exigir_negocio(p_id_negocio);
  perform interno.exigir_negocio_activo(p_id_negocio);
  perform interno.credito_exigir_admin(p_id_negocio);
  perform interno.credito_exigir_monto(p_monto);
  if (p_tipo, p_subtipo) not in (('cargo', 'prestamo'), ('cargo', 'consumo'), ('abono', 'abono_ventanilla'),
                                 ('abono', 'deduccion_nomina')) then
    raise exception 'Movimiento de crédito no válido: % / %', p_tipo, p_subtipo using errcode = 'P0001';
  end if;
  v_previa := interno.operacion_previa(p_id_operacion, 'fn_registrar_movimiento_empleado', p_id_negocio);
  if v_previa is not null then return v_previa; end if;
  if not exists (select 1 from empleados_negocio e where e.id = p_id_empleado and e.id_negocio = p_id_negocio) then
    raise exception 'Empleado % no existe en este negocio', p_id_empleado using errcode = 'P0001';
  end if;
  v_corte := interno.credito_corte(p_id_negocio, p_id_corte, false);
  v_grupo := interno.credito_grupo(p_id_negocio, p_id_grupo);

  insert into creditos_empleados (id_negocio, id_empleado, tipo, subtipo, monto, concepto, fecha, notas, id_grupo,
                                  id_corte, id_usuario)
  values (p_id_negocio, p_id_empleado, p_tipo, p_subtipo, p_monto, v_concepto,
          coalesce(p_fecha, now() at time zone 'UTC'), interno.texto_o_nulo(p_notas), v_grupo.id_grupo,
          v_corte.id_corte, interno.usuario_actuante())
  returning * into v_fila;

  if p_subtipo = 'prestamo' then
    select * into v_asiento from interno.credito_asiento(
      p_id_negocio, v_grupo, 'gasto', p_monto, p_fecha, 'Préstamo/Adelanto: ' || v_concepto, 'efectivo',
      array['prestamo_empleado', 'emp_' || p_id_empleado, 'credito_' || v_fila.id_credito]);
    v_id_transaccion := v_asiento.id_transaccion;
    perform interno.credito_caja(v_corte, p_monto, 'salida', 'Préstamo a empleado: ' || v_concepto, 'efectivo',
                                 null, 'prestamo');
  elsif p_subtipo = 'abono_ventanilla' then
    select * into v_asiento from interno.credito_asiento(
      p_id_negocio, v_grupo, 'ingreso', p_monto, p_fecha, 'Abono de empleado: ' || v_concepto, 'efectivo',
      array['abono_empleado', 'emp_' || p_id_empleado, 'credito_' || v_fila.id_credito]);
    v_id_transaccion := v_asiento.id_transaccion;
    perform interno.credito_caja(v_corte, p_monto, 'entrada', 'Abono de empleado: ' || v_concepto, 'efectivo');
  end if;
  if v_id_transaccion is not null then
    update creditos_empleados set id_transaccion = v_id_transaccion where id_credito = v_fila.id_credito
    returning * into v_fila;
  end if;
  return interno.guardar_operacion(p_id_operacion, 'fn_registrar_movimiento_empleado', p_id_negocio,
                                   to_jsonb(v_fila));
end $$;

-- Only the movement goes: its cash exit and ledger expense stay.
create or replace function public.fn_eliminar_movimiento_empleado(p_id_negocio uuid, p_id_credito uuid)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  perform interno.exigir_negocio(p_id_negocio);
  perform interno.exigir_negocio_activo(p_id_negocio);
  perform interno.credito_exigir_admin(p_id_negocio);
  delete from creditos_empleados where id_credito = p_id_credito and id_negocio = p_id_negocio;
  if not found then
    raise exception 'Movimiento % no existe', p_id_credito using errcode = 'P0001';
  end if;
end $$;

do $$
declare f text;
begin
  foreach f in array array[
    'interno.credito_exigir_admin(uuid)', 'interno.credito_corte(uuid, text, boolean)',
    'interno.credito_grupo(uuid, text)', 'interno.credito_grupo_cxc(uuid)',
    'interno.credito_mover_grupo(uuid, numeric)', 'interno.credito_categoria(uuid, text)',
    'interno.credito_asiento(uuid, public.grupos_negocio, text, numeric, timestamp, text, text, text[])',
    'interno.credito_caja(public.cortes_caja, numeric, text, text, text, uuid, text)',
    'interno.credito_exigir_cliente(uuid, uuid)']
  loop
    execute format('revoke all on function %s from public', f);
  end loop;
end $$;
