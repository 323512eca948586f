-- The owner's figures: the product-sales report, the profit chart and the closed
-- months. Every figure reads paid sales ("Pagada") by creado_en; the two functions
-- answer the business's administrators and owner only.

-- Partners: commission within 0..100, a stamp of the last edit, written by admins.
alter table public.socios_negocio add column if not exists actualizado_en timestamptz;
do $$ begin
  alter table public.socios_negocio add constraint socios_negocio_porcentaje_rango
    check (porcentaje_comision >= 0 and porcentaje_comision <= 100) not valid;
exception when duplicate_object then null;
end $$;

-- Fleet earnings per sale (also added by the fleet schema).
alter table public.ventas add column if not exists ganancia_flotilla numeric(12,2);

create or replace function interno.exigir_admin_socios() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  if interno.es_servidor() or interno.es_admin_negocio(auth.id_negocio()) then return null; end if;
  raise exception 'Solo un administrador del negocio puede cambiar los socios.' using errcode = '42501';
end $$;

drop trigger if exists socios_solo_admin on public.socios_negocio;
create trigger socios_solo_admin before insert or update or delete on public.socios_negocio
  for each statement when (current_user in ('anon', 'authenticated'))
  execute function interno.exigir_admin_socios();

-- Paid sales of a business by time, with what the chart and the summary sum
-- (the report and the months read their lines through it too).
create index if not exists ventas_pagadas_negocio_creado_idx on public.ventas(id_negocio, creado_en)
  include (origen_venta, total, total_pos, costo_envio) where estado_venta = 'Pagada';

-- The token's business, and an administrator or the owner acting on it.
create or replace function interno.exigir_admin_reportes(p_id_negocio uuid) returns void
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  if interno.es_servidor() then return; end if;
  perform interno.exigir_negocio(p_id_negocio);
  if interno.es_admin_negocio(p_id_negocio) then return; end if;
  raise exception 'Solo un administrador del negocio puede ver los reportes.' using errcode = '42501';
end $$;

-- Money a paid sale brings: a consumer-app order its point-of-sale total when it
-- has one, every other sale its total without delivery.
create or replace function interno.ingreso_venta(p_origen text, p_total numeric, p_total_pos numeric,
                                                 p_costo_envio numeric) returns numeric
language sql immutable as $$
  select case when p_origen = 'b2c' and coalesce(p_total_pos, 0) > 0 then p_total_pos
              else coalesce(p_total, 0) - coalesce(p_costo_envio, 0) end
$$;

-- Units sold of a line: a weighed line counts its weight in the product's unit
-- (grams or millilitres as they are, thousandths for kilograms and litres).
create or replace function interno.unidades_linea(p_cantidad double precision, p_peso_gramos double precision,
                                                  p_unidad text) returns double precision
language sql immutable as $$
  select case when p_peso_gramos is null then p_cantidad
              when p_unidad in ('gr', 'ml') then p_cantidad * p_peso_gramos
              else p_cantidad * p_peso_gramos / 1000.0 end
$$;

-- One row per product sold in the range (both ends included), by total descending.
-- p_id_categoria and p_ids_productos narrow to one category and to some products;
-- p_ids_categorias narrows to categories (null: all), p_ids_productos_incluidos adds
-- products outside them, p_ids_productos_excluidos takes products out.
-- Planned for each call's range: a plan kept from a few one-day reports (index
-- lookups per sale) makes a month's several times slower than its own.
create or replace function public.fn_reporte_ventas_por_producto(
  p_id_negocio uuid, p_fecha_inicio timestamptz, p_fecha_fin timestamptz,
  p_id_categoria text default null, p_ids_productos text[] default null,
  p_ids_categorias text[] default null, p_ids_productos_incluidos text[] default null,
  p_ids_productos_excluidos text[] default null)
returns table (id_producto uuid, nombre_producto text, id_categoria uuid, nombre_categoria text,
               cantidad_total double precision, total_generado numeric, precio_promedio numeric)
language plpgsql stable security definer set search_path = pg_catalog, public
set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
begin
  perform interno.exigir_admin_reportes(p_id_negocio);
  if p_fecha_inicio is null or p_fecha_fin is null or p_fecha_fin < p_fecha_inicio then
    raise exception 'El rango de fechas no es válido.' using errcode = 'P0001';
  end if;
  return query
  select d.id_producto,
         coalesce(min(p.nombre), 'Producto'),
         p.id_categoria,
         coalesce(min(c.nombre), 'Sin categoría'),
         sum(interno.unidades_linea(d.cantidad, d.peso_gramos, coalesce(p.unidad_medida, d.unidad_medida))),
         sum(d.subtotal),
         round(sum(d.subtotal) / nullif(sum(interno.unidades_linea(d.cantidad, d.peso_gramos,
                                                                   coalesce(p.unidad_medida, d.unidad_medida)))::numeric, 0), 2)
    from ventas v
    join detalles_venta d on d.id_venta = v.id_venta
    left join productos p on p.id = d.id_producto
    left join categorias c on c.id_categoria = p.id_categoria
   where v.id_negocio = p_id_negocio
     and v.estado_venta = 'Pagada'
     and v.creado_en >= p_fecha_inicio and v.creado_en <= p_fecha_fin
     and (p_id_categoria is null or p.id_categoria::text = p_id_categoria)
     and (p_ids_productos is null or d.id_producto::text = any(p_ids_productos))
     and (p_ids_categorias is null or p.id_categoria::text = any(p_ids_categorias)
          or d.id_producto::text = any(coalesce(p_ids_productos_incluidos, '{}')))
     and (p_ids_productos_excluidos is null or d.id_producto is null
          or not d.id_producto::text = any(p_ids_productos_excluidos))
   group by d.id_producto, p.id_categoria
   order by 6 desc, 2;
end $$;

-- The profit of the range in buckets of the device's zone: hours ("1d", "1w"),
-- days ("1m") or months (every other range); every bucket of the range is
-- answered, empty ones with 0. Ranges other than those four start at the first
-- paid sale, and answer nothing without one.
create or replace function public.fn_obtener_grafica_ganancias(
  p_id_negocio uuid, p_rango text, p_fecha_inicio timestamptz, p_fecha_fin timestamptz,
  p_zona_horaria text default 'America/Mexico_City')
returns table (punto_tiempo timestamptz, ganancia numeric)
language plpgsql stable security definer set search_path = pg_catalog, public as $$
#variable_conflict use_column
declare
  v_zona text := coalesce(nullif(btrim(p_zona_horaria), ''), 'America/Mexico_City');
  v_unidad text := case when p_rango in ('1d', '1w') then 'hour' when p_rango = '1m' then 'day' else 'month' end;
  v_paso interval := case when p_rango in ('1d', '1w') then interval '1 hour'
                          when p_rango = '1m' then interval '1 day' else interval '1 month' end;
  v_inicio timestamptz := p_fecha_inicio;
begin
  perform interno.exigir_admin_reportes(p_id_negocio);
  if p_fecha_inicio is null or p_fecha_fin is null or p_fecha_fin < p_fecha_inicio then
    raise exception 'El rango de fechas no es válido.' using errcode = 'P0001';
  end if;
  begin
    perform now() at time zone v_zona;
  exception when others then
    raise exception 'Zona horaria no válida.' using errcode = 'P0001';
  end;
  if p_rango is null or p_rango not in ('1d', '1w', '1m', '1y') then
    select min(v.creado_en) into v_inicio from ventas v
     where v.id_negocio = p_id_negocio and v.estado_venta = 'Pagada'
       and v.creado_en >= p_fecha_inicio and v.creado_en <= p_fecha_fin;
    if v_inicio is null then return; end if;
  end if;
  return query
  with cubetas as (
    select g as local_inicio
      from generate_series(date_trunc(v_unidad, v_inicio at time zone v_zona),
                           date_trunc(v_unidad, p_fecha_fin at time zone v_zona), v_paso) g),
  sumas as (
    select date_trunc(v_unidad, v.creado_en at time zone v_zona) as local_inicio,
           sum(interno.ingreso_venta(v.origen_venta, v.total, v.total_pos, v.costo_envio)) as monto
      from ventas v
     where v.id_negocio = p_id_negocio and v.estado_venta = 'Pagada'
       and v.creado_en >= v_inicio and v.creado_en <= p_fecha_fin
     group by 1)
  select c.local_inicio at time zone v_zona, coalesce(s.monto, 0)
    from cubetas c left join sumas s on s.local_inicio = c.local_inicio
   order by c.local_inicio;
end $$;

-- Closed UTC months of one business: gross income, number of paid sales and the
-- five best sellers by units (then name), products merged by name, as the client
-- merges the recent months. One pass over the lines ranks every month's products.
-- It reads as its owner: the row policies of the lines would cost a check per line.
create or replace function interno.meses_cerrados(p_id_negocio uuid)
returns table (id_negocio uuid, anio integer, mes integer, ingreso_bruto numeric, total_ventas integer,
               top_productos_vendidos jsonb)
language sql stable security definer set search_path = pg_catalog, public as $$
with meses as (
  select v.id_negocio,
         date_trunc('month', v.creado_en at time zone 'UTC') as inicio,
         sum(coalesce(v.total, 0)) as ingreso_bruto,
         count(*)::int as total_ventas
    from ventas v
   where v.id_negocio = p_id_negocio and v.estado_venta = 'Pagada'
     and v.creado_en < (date_trunc('month', now() at time zone 'UTC') at time zone 'UTC')
   group by 1, 2),
productos_mes as (
  select v.id_negocio,
         date_trunc('month', v.creado_en at time zone 'UTC') as inicio,
         coalesce(p.nombre, 'Producto Desconocido') as nombre,
         round(sum(d.cantidad))::int as cantidad,
         sum(d.subtotal) as ingreso
    from ventas v
    join detalles_venta d on d.id_venta = v.id_venta
    left join productos p on p.id = d.id_producto
   where v.id_negocio = p_id_negocio and v.estado_venta = 'Pagada'
     and v.creado_en < (date_trunc('month', now() at time zone 'UTC') at time zone 'UTC')
   group by 1, 2, 3),
puestos as (
  select x.*, row_number() over (partition by x.id_negocio, x.inicio order by x.cantidad desc, x.nombre) as puesto
    from productos_mes x),
top as (
  select t.id_negocio, t.inicio,
         jsonb_agg(jsonb_build_object('nombre', t.nombre, 'cantidad', t.cantidad, 'ingreso', t.ingreso)
                   order by t.puesto) as top_productos_vendidos
    from puestos t
   where t.puesto <= 5
   group by 1, 2)
select m.id_negocio,
       extract(year from m.inicio)::int as anio,
       extract(month from m.inicio)::int as mes,
       m.ingreso_bruto,
       m.total_ventas,
       coalesce(t.top_productos_vendidos, '[]'::jsonb) as top_productos_vendidos
  from meses m
  left join top t on t.id_negocio = m.id_negocio and t.inicio = m.inicio;
$$;
revoke all on function interno.meses_cerrados(uuid) from public;
grant execute on function interno.meses_cerrados(uuid) to authenticated, service_role;

-- The caller's own business only (the token's), as every business table reads.
drop view if exists public.estadisticas_historicas_mensuales;
create view public.estadisticas_historicas_mensuales with (security_invoker = true) as
select * from interno.meses_cerrados(auth.id_negocio());

grant select on public.estadisticas_historicas_mensuales to authenticated;
