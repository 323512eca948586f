-- Checks of the money and quantity arguments of the sale, charge, register, coupon and
-- price-rule functions: finite numbers (PostgreSQL's numeric takes NaN and infinity),
-- quantities above zero, amounts not negative. A refusal names the field (22023).

create or replace function interno.exigir_finito(p_valor numeric, p_campo text) returns void
language plpgsql immutable as $$
begin
  if p_valor is not null and (p_valor = 'NaN'::numeric or p_valor in ('Infinity'::numeric, '-Infinity'::numeric)) then
    raise exception 'El campo % no es un número válido.', p_campo using errcode = '22023';
  end if;
end $$;

create or replace function interno.exigir_no_negativo(p_valor numeric, p_campo text) returns void
language plpgsql immutable as $$
begin
  perform interno.exigir_finito(p_valor, p_campo);
  if p_valor < 0 then
    raise exception 'El campo % no puede ser negativo.', p_campo using errcode = '22023';
  end if;
end $$;

create or replace function interno.exigir_positivo(p_valor numeric, p_campo text) returns void
language plpgsql immutable as $$
begin
  perform interno.exigir_finito(p_valor, p_campo);
  if p_valor <= 0 then
    raise exception 'El campo % debe ser mayor a 0.', p_campo using errcode = '22023';
  end if;
end $$;

-- A number of a JSON argument: a JSON number or a numeric text; null when absent.
create or replace function interno.numero_json(p_valor jsonb, p_campo text) returns numeric
language plpgsql immutable as $$
begin
  if p_valor is null or jsonb_typeof(p_valor) = 'null' then return null; end if;
  if jsonb_typeof(p_valor) not in ('number', 'string') then
    raise exception 'El campo % no es un número válido.', p_campo using errcode = '22023';
  end if;
  begin
    return (p_valor #>> '{}')::numeric;
  exception when others then
    raise exception 'El campo % no es un número válido.', p_campo using errcode = '22023';
  end;
end $$;

-- The lines of a sale as the sale functions receive them: quantity and weight above
-- zero, unit price and subtotal not negative.
create or replace function interno.exigir_lineas(p_detalles jsonb) returns void
language plpgsql immutable as $$
declare
  d jsonb;
  n bigint;
begin
  if p_detalles is null or jsonb_typeof(p_detalles) <> 'array' then return; end if;
  for d, n in select value, ordinality from jsonb_array_elements(p_detalles) with ordinality loop
    perform interno.exigir_positivo(interno.numero_json(d->'cantidad', 'cantidad'), 'cantidad (producto ' || n || ')');
    perform interno.exigir_positivo(interno.numero_json(d->'peso_gramos', 'peso_gramos'),
                                    'peso_gramos (producto ' || n || ')');
    perform interno.exigir_no_negativo(interno.numero_json(d->'precio_unitario', 'precio_unitario'),
                                       'precio_unitario (producto ' || n || ')');
    perform interno.exigir_no_negativo(interno.numero_json(d->'subtotal', 'subtotal'), 'subtotal (producto ' || n || ')');
  end loop;
end $$;

-- Prices of a charge, by line id.
create or replace function interno.exigir_precios(p_precios jsonb) returns void
language plpgsql immutable as $$
declare p record;
begin
  if p_precios is null or jsonb_typeof(p_precios) <> 'object' then return; end if;
  for p in select key, value from jsonb_each(p_precios) loop
    perform interno.exigir_no_negativo(interno.numero_json(p.value, 'p_precios'), 'p_precios (' || p.key || ')');
  end loop;
end $$;

-- A coupon a sale may carry now: the business's, active, not expired, under its limit
-- (a sale that already carries it does not count twice). Answers the locked row.
create or replace function interno.cupon_aplicable(p_id_cupon uuid, p_id_negocio uuid, p_ya_en_venta boolean)
returns public.cupones
language plpgsql security definer set search_path = pg_catalog, public as $$
declare c public.cupones;
begin
  select * into c from cupones where id_cupon = p_id_cupon and id_negocio = p_id_negocio for update;
  if not found then
    raise exception 'Cupón no encontrado' using errcode = 'P0001';
  end if;
  if not c.activo or (c.fecha_limite is not null and c.fecha_limite < now()) then
    raise exception 'El cupón ha expirado o está inactivo' using errcode = 'P0001';
  end if;
  if not coalesce(p_ya_en_venta, false) and c.stock_maximo is not null and c.stock_usado >= c.stock_maximo then
    raise exception 'El cupón ya alcanzó su límite de usos' using errcode = 'P0001';
  end if;
  return c;
end $$;
