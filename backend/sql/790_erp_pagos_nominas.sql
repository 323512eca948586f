-- Recurring payments, payrolls and the pay settings of staff. Settling one occurrence of a
-- recurring payment or a payroll is one function, one transaction: its ledger movement
-- (through fn_erp_registrar_transaccion, which moves the group's balance under a lock),
-- the loan deduction and the stored row. Only the business's administrators read or
-- write these tables.

create or replace function interno.erp_exigir_liquidador(p_id_negocio uuid) returns void
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  if interno.es_servidor() then return; end if;
  perform interno.exigir_negocio(p_id_negocio);
  if not interno.es_admin_negocio(p_id_negocio) then
    raise exception 'Solo los administradores pueden liquidar pagos y nóminas.' using errcode = '42501';
  end if;
end $$;

-- Tables ----------------------------------------------------------------------------

create table if not exists public.erp_pagos_habituales (
  id_pago_habitual uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  id_grupo uuid references public.grupos_negocio(id_grupo) on delete set null,
  id_categoria_erp uuid references public.erp_categorias(id_categoria_erp) on delete set null,
  id_proveedor uuid references public.proveedores(id_proveedor) on delete set null,
  id_usuario text,
  nombre text not null check (btrim(nombre) <> ''),
  tipo text not null default 'gasto' check (tipo in ('gasto', 'ingreso')),
  monto_estimado numeric(12,2) not null default 0 check (monto_estimado >= 0),
  frecuencia text not null default 'mensual',
  dia_pago integer not null default 1 check (dia_pago between 1 and 31),
  metodo_pago text not null default 'transferencia',
  es_prorrateado boolean not null default false,
  distribucion_prorrateo jsonb not null default '[]'::jsonb,
  proxima_fecha date not null default current_date,
  ultima_fecha_pago timestamp,
  ultimo_monto_pagado numeric(12,2),
  recordatorio_dias_antes integer not null default 3 check (recordatorio_dias_antes >= 0),
  activo boolean not null default true,
  notas text,
  creado_en timestamptz not null default now(),
  actualizado_en timestamp not null default localtimestamp
);
create index if not exists erp_pagos_habituales_negocio_idx on public.erp_pagos_habituales(id_negocio, proxima_fecha);

create table if not exists public.erp_nominas (
  id_nomina uuid primary key default gen_random_uuid(),
  id_negocio uuid not null references public.negocios(id) on delete cascade,
  id_empleado text not null references public.profiles(id) on update cascade,
  id_grupo uuid references public.grupos_negocio(id_grupo) on delete set null,
  id_transaccion uuid references public.erp_transacciones(id_transaccion) on delete set null,
  id_usuario text,
  fecha_inicio date not null,
  fecha_fin date not null,
  fecha_pago timestamptz not null default now(),
  sueldo_base numeric(12,2) not null default 0,
  propinas numeric(12,2) not null default 0,
  percepciones_extra numeric(12,2) not null default 0,
  total_percepciones numeric(12,2) not null default 0,
  deduccion_prestamos numeric(12,2) not null default 0,
  deducciones_extra numeric(12,2) not null default 0,
  total_deducciones numeric(12,2) not null default 0,
  sueldo_neto numeric(12,2) not null default 0,
  metodo_pago text not null default 'efectivo' check (metodo_pago in ('efectivo', 'transferencia')),
  notas text,
  creado_en timestamptz not null default now()
);
create index if not exists erp_nominas_negocio_idx on public.erp_nominas(id_negocio, fecha_pago desc);
create index if not exists erp_nominas_empleado_idx on public.erp_nominas(id_empleado, id_negocio);

-- Pay settings apart from the employee row, which every member's stream carries.
create table if not exists public.empleados_salarios (
  id_empleado text not null,
  id_negocio uuid not null,
  sueldo_base numeric(12,2) not null default 0 check (sueldo_base >= 0),
  periodo_pago text not null default 'semanal' check (periodo_pago in ('semanal', 'quincenal', 'mensual')),
  id_grupo uuid references public.grupos_negocio(id_grupo) on delete set null,
  tope_retencion numeric(5,2) not null default 50 check (tope_retencion >= 0 and tope_retencion <= 100),
  actualizado_en timestamptz not null default now(),
  primary key (id_empleado, id_negocio),
  foreign key (id_empleado, id_negocio) references public.empleados_negocio(id, id_negocio)
    on update cascade on delete cascade
);

do $$
begin
  if exists (select 1 from information_schema.columns where table_schema = 'public'
              and table_name = 'empleados_negocio' and column_name = 'sueldo_base') then
    insert into public.empleados_salarios (id_empleado, id_negocio, sueldo_base, periodo_pago, id_grupo, tope_retencion)
    select e.id, e.id_negocio, greatest(coalesce(e.sueldo_base, 0), 0),
           case when e.periodo_pago in ('semanal', 'quincenal', 'mensual') then e.periodo_pago else 'semanal' end,
           (select g.id_grupo from public.grupos_negocio g where g.id_grupo = e.id_grupo and g.id_negocio = e.id_negocio),
           least(greatest(coalesce(e.tope_retencion, 50), 0), 100)
      from public.empleados_negocio e
     where e.sueldo_base is not null or e.periodo_pago is not null or e.id_grupo is not null
        or e.tope_retencion is not null
    on conflict do nothing;
    alter table public.empleados_negocio drop column sueldo_base, drop column periodo_pago,
      drop column id_grupo, drop column tope_retencion;
  end if;
end $$;

drop trigger if exists actualizado_en on public.empleados_salarios;
create trigger actualizado_en before update on public.empleados_salarios
  for each row execute function interno.erp_actualizado_en();

-- Rights: administrators of the token's business; payrolls are written only by the
-- function below.
do $$
declare t text;
begin
  foreach t in array array['erp_pagos_habituales', 'erp_nominas', 'empleados_salarios'] loop
    execute format('alter table public.%I enable row level security', t);
    execute format('drop policy if exists admin_negocio on public.%I', t);
    execute format('revoke all on public.%I from public, anon, authenticated', t);
  end loop;
end $$;
create policy admin_negocio on public.erp_pagos_habituales for all to authenticated
  using (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio))
  with check (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio));
create policy admin_negocio on public.empleados_salarios for all to authenticated
  using (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio))
  with check (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio));
create policy admin_negocio on public.erp_nominas for select to authenticated
  using (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio));
grant select, insert, update, delete on public.erp_pagos_habituales, public.empleados_salarios to authenticated;
grant select on public.erp_nominas to authenticated;

do $$
declare r record;
begin
  for r in select * from (values
      ('erp_pagos_habituales', '{id_grupo:grupo_erp,id_categoria_erp:categoria_erp,id_proveedor:proveedor}'),
      ('empleados_salarios', '{id_grupo:grupo_erp}')
    ) as x(tabla, refs)
  loop
    execute format('drop trigger if exists filas_del_negocio on public.%I', r.tabla);
    execute format('create trigger filas_del_negocio before insert or update or delete on public.%I '
                   'for each row execute function interno.filas_del_negocio(%s)', r.tabla,
                   (select coalesce(string_agg(quote_literal(a), ', '), '') from unnest(r.refs::text[]) a));
  end loop;
end $$;

-- Dates -----------------------------------------------------------------------------

-- The next due date after p_fecha: calendar arithmetic on dates (no zone moves a day);
-- monthly and bimonthly re-apply the pay day, cut to the month's last day.
create or replace function interno.erp_siguiente_fecha(p_fecha date, p_frecuencia text, p_dia integer)
returns date
language plpgsql immutable as $$
declare
  v_mes date;
  v_ultimo integer;
begin
  if p_frecuencia = 'semanal' then return p_fecha + 7; end if;
  if p_frecuencia = 'quincenal' then return p_fecha + 15; end if;
  if p_frecuencia in ('mensual', 'bimestral') then
    v_mes := (date_trunc('month', p_fecha)
              + make_interval(months => case when p_frecuencia = 'mensual' then 1 else 2 end))::date;
    v_ultimo := extract(day from (v_mes + interval '1 month' - interval '1 day'))::integer;
    return v_mes + (least(greatest(coalesce(p_dia, 1), 1), v_ultimo) - 1);
  end if;
  if p_frecuencia = 'anual' then
    if extract(month from p_fecha) = 2 and extract(day from p_fecha) = 29 then
      return make_date(extract(year from p_fecha)::integer + 1, 3, 1);
    end if;
    return (p_fecha + interval '1 year')::date;
  end if;
  return p_fecha + 30;
end $$;

-- Tips ------------------------------------------------------------------------------

-- Tips earned (paid sales) and paid out: cash exits of sub-kind "propina" and the tips
-- settled in payrolls, by user.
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
    select x.u, sum(x.monto) as pagadas from (
      select m.id_usuario as u, m.monto from movimientos_caja m
       where m.id_negocio = p_id_negocio and m.tipo = 'salida'
         and coalesce(m.subtipo_salida, m.subtipo_corte) = 'propina'
         and (p_id_usuario is null or m.id_usuario = p_id_usuario)
      union all
      select n.id_empleado, n.propinas from erp_nominas n
       where n.id_negocio = p_id_negocio and n.propinas > 0
         and (p_id_usuario is null or n.id_empleado = p_id_usuario)) x
     group by x.u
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

-- One employee's tips ("propina"), payouts ("abono_propina") and payroll tips
-- ("nomina_propina"), newest first.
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
    union all
    select n.id_nomina::text, 'nomina_propina'::text, n.propinas,
           ('Propinas en nómina (' || to_char(n.fecha_inicio, 'FMDD/FMMM') || ' al '
              || to_char(n.fecha_fin, 'FMDD/FMMM') || ')')::text, n.metodo_pago, n.fecha_pago
      from erp_nominas n
     where n.id_negocio = p_id_negocio and n.id_empleado = p_id_usuario and n.propinas > 0
  ) h
  order by 6 desc
  limit greatest(coalesce(p_limite, 50), 0);
end $$;

-- What the employee owes the business on credit: charges minus payments.
create or replace function interno.deuda_empleado(p_id_negocio uuid, p_id_empleado text) returns numeric
language sql stable security definer set search_path = pg_catalog, public as $$
  select coalesce(sum(case when c.tipo = 'cargo' then c.monto else -c.monto end), 0)
    from creditos_empleados c where c.id_negocio = p_id_negocio and c.id_empleado = p_id_empleado
$$;

-- Settling a recurring payment ------------------------------------------------------

-- Posts one occurrence of the template due on p_proxima_fecha (the date the device
-- showed) and advances it by one period. Answers the template as stored.
create or replace function public.fn_erp_liquidar_pago_habitual(
  p_id_pago_habitual uuid, p_proxima_fecha date, p_monto numeric, p_fecha timestamp default null,
  p_metodo_pago text default null, p_id_grupo uuid default null, p_id_usuario text default null,
  p_notas text default null, p_id_operacion uuid default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_negocio uuid;
  v_previa jsonb;
  p public.erp_pagos_habituales;
  v_monto numeric;
  v_nota text := interno.texto_o_nulo(p_notas);
  v_split jsonb := '[]'::jsonb;
  v_movimiento jsonb;
  v_fecha timestamp := coalesce(p_fecha, localtimestamp);
begin
  select id_negocio into v_negocio from erp_pagos_habituales where id_pago_habitual = p_id_pago_habitual;
  perform interno.erp_exigir_liquidador(v_negocio);
  if v_negocio is null then
    raise exception 'El pago habitual no existe.' using errcode = 'P0001';
  end if;
  perform interno.exigir_negocio(v_negocio);
  perform interno.exigir_negocio_activo(v_negocio);
  v_previa := interno.operacion_previa(p_id_operacion, 'fn_erp_liquidar_pago_habitual', v_negocio);
  if v_previa is not null then return v_previa; end if;

  select * into p from erp_pagos_habituales where id_pago_habitual = p_id_pago_habitual for update;
  if p_proxima_fecha is null or p.proxima_fecha <> p_proxima_fecha then
    raise exception 'Este pago ya se registró en otro dispositivo. Actualiza la lista.' using errcode = 'P0001';
  end if;
  perform interno.exigir_finito(p_monto, 'p_monto');
  v_monto := round(p_monto, 2);
  if v_monto is null or v_monto <= 0 then
    raise exception 'El monto debe ser mayor a 0.' using errcode = 'P0001';
  end if;
  if p_id_grupo is not null
     and not exists (select 1 from grupos_negocio g where g.id_grupo = p_id_grupo and g.id_negocio = v_negocio) then
    raise exception 'El grupo % no pertenece a este negocio', p_id_grupo using errcode = 'P0001';
  end if;

  -- A pro-rated template splits the amount paid by its stored percentages (centavos,
  -- the rest to the last share).
  if p.es_prorrateado and jsonb_typeof(p.distribucion_prorrateo) = 'array'
     and jsonb_array_length(p.distribucion_prorrateo) > 0 then
    select coalesce(jsonb_agg(jsonb_set(s, '{monto}', to_jsonb(
             case when n = total then v_monto - coalesce(sum(round(v_monto * pct / 100, 2))
                                                           over (order by n rows between unbounded preceding
                                                                                   and 1 preceding), 0)
                  else round(v_monto * pct / 100, 2) end)) order by n), '[]'::jsonb)
      into v_split
      from (select s, n, count(*) over () as total, coalesce((s->>'porcentaje')::numeric, 0) as pct
              from jsonb_array_elements(p.distribucion_prorrateo) with ordinality e(s, n)) x;
  end if;

  v_movimiento := jsonb_build_object(
    'id_negocio', v_negocio, 'id_grupo', p_id_grupo, 'id_categoria_erp', p.id_categoria_erp,
    'id_proveedor', p.id_proveedor, 'id_usuario', coalesce(interno.texto_o_nulo(p_id_usuario), p.id_usuario),
    'tipo', p.tipo, 'monto', v_monto, 'fecha', v_fecha,
    'descripcion', 'Pago Habitual: ' || p.nombre || coalesce(' (' || v_nota || ')', ''),
    'metodo_pago', coalesce(interno.texto_o_nulo(p_metodo_pago), p.metodo_pago),
    'tipo_asignacion', case when jsonb_array_length(v_split) > 0 then 'prorrateo'
                            when p_id_grupo is null then 'matriz' else 'especifico' end,
    'distribucion_prorrateo', v_split, 'comprobantes', '[]'::jsonb,
    'etiquetas', jsonb_build_array('pago_habitual', p.frecuencia, p.tipo));
  perform public.fn_erp_registrar_transaccion(v_movimiento, null);

  update erp_pagos_habituales set
      proxima_fecha = interno.erp_siguiente_fecha(p.proxima_fecha, p.frecuencia, p.dia_pago),
      ultima_fecha_pago = v_fecha, ultimo_monto_pagado = v_monto, actualizado_en = localtimestamp
   where id_pago_habitual = p.id_pago_habitual
  returning * into p;
  return interno.guardar_operacion(p_id_operacion, 'fn_erp_liquidar_pago_habitual', v_negocio, to_jsonb(p));
end $$;

-- Settling a payroll ----------------------------------------------------------------

-- The payroll p_nomina (the row as the device builds it) with the loan deduction
-- p_descuento_prestamo: checks the employee's debt and owed tips again under a lock,
-- posts the net pay as an expense of the paying group, the deduction as a payment of
-- the employee's credit, and stores the payroll. Answers the stored row with the
-- employee's name and the debt left ("saldo_restante").
create or replace function public.fn_erp_liquidar_nomina(
  p_id_negocio uuid, p_nomina jsonb, p_descuento_prestamo numeric default 0, p_id_operacion uuid default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  j jsonb := coalesce(p_nomina, '{}'::jsonb);
  v_previa jsonb;
  n public.erp_nominas;
  v_deuda numeric;
  v_propinas numeric;
  v_categoria uuid;
  v_mov jsonb;
  v_periodo text;
  v_nombre text;
  v_valores numeric[];
begin
  perform interno.erp_exigir_liquidador(p_id_negocio);
  perform interno.exigir_negocio(p_id_negocio);
  perform interno.exigir_negocio_activo(p_id_negocio);
  v_previa := interno.operacion_previa(p_id_operacion, 'fn_erp_liquidar_nomina', p_id_negocio);
  if v_previa is not null then return v_previa; end if;

  n.id_negocio := p_id_negocio;
  n.id_empleado := interno.erp_texto(j->'id_empleado');
  perform 1 from empleados_negocio e where e.id = n.id_empleado and e.id_negocio = p_id_negocio for update;
  if not found then
    raise exception 'El colaborador no pertenece a este negocio.' using errcode = 'P0001';
  end if;
  n.id_grupo := interno.uuid_o_nulo(j->>'id_grupo');
  if n.id_grupo is not null
     and not exists (select 1 from grupos_negocio g where g.id_grupo = n.id_grupo and g.id_negocio = p_id_negocio) then
    raise exception 'El grupo % no pertenece a este negocio', n.id_grupo using errcode = 'P0001';
  end if;
  begin
    n.fecha_inicio := (j->>'fecha_inicio')::date;
    n.fecha_fin := (j->>'fecha_fin')::date;
    n.fecha_pago := coalesce((j->>'fecha_pago')::timestamptz, now());
    v_valores := array[round((j->>'sueldo_base')::numeric, 2), round(coalesce((j->>'propinas')::numeric, 0), 2),
                       round(coalesce((j->>'percepciones_extra')::numeric, 0), 2),
                       round((j->>'total_percepciones')::numeric, 2), round(coalesce(p_descuento_prestamo, 0), 2),
                       round(coalesce((j->>'deducciones_extra')::numeric, 0), 2),
                       round((j->>'total_deducciones')::numeric, 2), round((j->>'sueldo_neto')::numeric, 2)];
  exception when others then
    raise exception 'Las fechas o los montos de la nómina no son válidos.' using errcode = 'P0001';
  end;
  for i in 1 .. 8 loop
    perform interno.exigir_finito(v_valores[i], 'nomina');
  end loop;
  n.sueldo_base := v_valores[1]; n.propinas := v_valores[2]; n.percepciones_extra := v_valores[3];
  n.total_percepciones := v_valores[4]; n.deduccion_prestamos := v_valores[5]; n.deducciones_extra := v_valores[6];
  n.total_deducciones := v_valores[7]; n.sueldo_neto := v_valores[8];
  if n.fecha_inicio is null or n.fecha_fin is null or n.fecha_fin < n.fecha_inicio then
    raise exception 'El periodo de la nómina no es válido.' using errcode = 'P0001';
  end if;
  if n.sueldo_base is null or n.total_percepciones is null or n.total_deducciones is null or n.sueldo_neto is null
     or least(n.sueldo_base, n.propinas, n.percepciones_extra, n.deduccion_prestamos, n.deducciones_extra,
              n.sueldo_neto) < 0
     or n.total_percepciones <> n.sueldo_base + n.propinas + n.percepciones_extra
     or n.total_deducciones <> n.deduccion_prestamos + n.deducciones_extra
     or n.sueldo_neto <> n.total_percepciones - n.total_deducciones then
    raise exception 'Los totales de la nómina no cuadran.' using errcode = 'P0001';
  end if;

  v_deuda := interno.deuda_empleado(p_id_negocio, n.id_empleado);
  if n.deduccion_prestamos > greatest(v_deuda, 0) or n.deduccion_prestamos > n.total_percepciones then
    raise exception 'La deuda del colaborador cambió; vuelve a calcular la nómina.' using errcode = 'P0001';
  end if;
  select coalesce(max(d.deuda_pendiente), 0) into v_propinas
    from public.fn_obtener_deuda_propinas(p_id_negocio, n.id_empleado) d;
  if n.propinas > greatest(v_propinas, 0) then
    raise exception 'Las propinas pendientes del colaborador cambiaron; vuelve a calcular la nómina.'
      using errcode = 'P0001';
  end if;

  n.id_usuario := coalesce(interno.erp_texto(j->'id_usuario'), interno.usuario_actuante());
  n.metodo_pago := coalesce(interno.erp_texto(j->'metodo_pago'), 'efectivo');
  if n.metodo_pago not in ('efectivo', 'transferencia') then
    raise exception 'Método de pago desconocido: %', n.metodo_pago using errcode = 'P0001';
  end if;
  n.notas := interno.erp_texto(j->'notas');
  v_periodo := to_char(n.fecha_inicio, 'FMDD/FMMM') || ' al ' || to_char(n.fecha_fin, 'FMDD/FMMM');
  v_nombre := coalesce((select nullif(btrim(e.nombre_pos), '') from empleados_negocio e
                         where e.id = n.id_empleado and e.id_negocio = p_id_negocio),
                       (select nullif(btrim(pr.display_name), '') from profiles pr where pr.id = n.id_empleado),
                       'Colaborador');

  -- The ledger takes no movement of 0: a payroll fully withheld posts none.
  if n.sueldo_neto > 0 then
    perform pg_advisory_xact_lock(hashtextextended('categoria_nomina:' || p_id_negocio, 0));
    select c.id_categoria_erp into v_categoria from erp_categorias c
     where c.id_negocio = p_id_negocio and c.tipo = 'gasto' and c.nombre ilike '%nómina%'
     order by c.activo desc, c.creado_en limit 1;
    if v_categoria is null then
      insert into erp_categorias (id_negocio, nombre, tipo, icono, color, activo)
      values (p_id_negocio, 'Nómina', 'gasto', 'users', '#3B82F6', true)
      returning id_categoria_erp into v_categoria;
    end if;
    v_mov := public.fn_erp_registrar_transaccion(jsonb_build_object(
      'id_negocio', p_id_negocio, 'id_grupo', n.id_grupo, 'id_categoria_erp', v_categoria,
      'id_usuario', n.id_usuario, 'tipo', 'gasto', 'monto', n.sueldo_neto,
      'fecha', (n.fecha_pago at time zone current_setting('TimeZone'))::timestamp,
      'descripcion', 'Pago de Nómina: ' || v_nombre || ' (' || v_periodo || ')',
      'metodo_pago', n.metodo_pago,
      'tipo_asignacion', case when n.id_grupo is null then 'matriz' else 'especifico' end,
      'etiquetas', jsonb_build_array('nomina', 'personal', 'sueldos')), null);
    n.id_transaccion := interno.uuid_o_nulo(v_mov->>'id_transaccion');
  end if;

  n.id_nomina := gen_random_uuid();
  n.creado_en := now();
  insert into erp_nominas select n.*;

  if n.deduccion_prestamos > 0.01 then
    insert into creditos_empleados (id_negocio, id_empleado, tipo, subtipo, monto, concepto, fecha, notas,
                                    id_nomina, id_grupo, id_usuario, id_transaccion)
    values (p_id_negocio, n.id_empleado, 'abono', 'deduccion_nomina', n.deduccion_prestamos,
            'Deducción de nómina (' || v_periodo || ')', (n.fecha_pago at time zone current_setting('TimeZone'))::timestamp,
            'Amortización automática aplicada al liquidar nómina', n.id_nomina, n.id_grupo, n.id_usuario,
            n.id_transaccion);
  end if;

  return interno.guardar_operacion(p_id_operacion, 'fn_erp_liquidar_nomina', p_id_negocio,
    to_jsonb(n) || jsonb_build_object(
      'profiles', (select jsonb_build_object('display_name', pr.display_name, 'telefono', pr.telefono, 'rol', pr.rol)
                     from profiles pr where pr.id = n.id_empleado),
      'grupos_negocio', (select jsonb_build_object('nombre', g.nombre) from grupos_negocio g
                          where g.id_grupo = n.id_grupo),
      'saldo_restante', interno.deuda_empleado(p_id_negocio, n.id_empleado)));
end $$;

revoke all on function interno.erp_exigir_liquidador(uuid) from public;
revoke all on function interno.deuda_empleado(uuid, text) from public;
revoke all on function public.fn_erp_liquidar_pago_habitual(uuid, date, numeric, timestamp, text, uuid, text, text, uuid)
  from public, anon;
revoke all on function public.fn_erp_liquidar_nomina(uuid, jsonb, numeric, uuid) from public, anon;
grant execute on function public.fn_erp_liquidar_pago_habitual(uuid, date, numeric, timestamp, text, uuid, text, text, uuid)
  to authenticated, service_role;
grant execute on function public.fn_erp_liquidar_nomina(uuid, jsonb, numeric, uuid) to authenticated, service_role;
