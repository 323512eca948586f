-- Each charge confirmation carries its own id (p_id_cobro). A charge sent again
-- with an id already applied to the sale (a replay of a queued charge, a retry
-- after a lost answer) changes nothing and succeeds, so money is never taken twice.

create table if not exists interno.cobros_venta (
  id_cobro uuid primary key,
  id_venta uuid not null references public.ventas(id_venta) on delete cascade,
  creado_en timestamptz not null default now()
);
create index if not exists cobros_venta_id_venta on interno.cobros_venta(id_venta);

-- True when the confirmation was already applied to this sale; an id used by
-- another sale is refused.
create or replace function interno.cobro_aplicado(p_id_cobro uuid, p_id_venta uuid) returns boolean
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v_venta uuid;
begin
  if p_id_cobro is null then return false; end if;
  select id_venta into v_venta from interno.cobros_venta where id_cobro = p_id_cobro;
  if not found then return false; end if;
  if v_venta <> p_id_venta then
    raise exception 'El cobro % pertenece a otra venta', p_id_cobro using errcode = 'P0001';
  end if;
  return true;
end $$;

create or replace function interno.registrar_cobro(p_id_cobro uuid, p_id_venta uuid) returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  if p_id_cobro is not null then
    insert into interno.cobros_venta (id_cobro, id_venta) values (p_id_cobro, p_id_venta);
  end if;
end $$;

-- The earlier signatures give way to the ones with the confirmation id.
drop function if exists public.fn_cobrar_pedido(uuid, text, numeric, numeric, numeric, text, text, numeric, numeric);
drop function if exists public.fn_cobrar_seleccion_items(uuid, uuid[], text, numeric, numeric, numeric, text);

create or replace function public.fn_cobrar_pedido(
  p_id_venta uuid,
  p_metodo_pago text,
  p_monto_recibido numeric default null,
  p_redondeo numeric default 0,
  p_cambio numeric default 0,
  p_id_corte text default null,
  p_id_cupon text default null,
  p_descuento numeric default null,
  p_total numeric default null,
  p_id_cobro uuid default null)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.ventas;
  v_cupon uuid := interno.uuid_o_nulo(p_id_cupon);
  v_corte uuid := interno.uuid_o_nulo(p_id_corte);
  v_total numeric;
begin
  v := interno.venta_bloqueada(p_id_venta);
  -- A confirmation already applied to this sale answers as done and changes nothing.
  if interno.cobro_aplicado(p_id_cobro, p_id_venta) then
    return;
  end if;
  if v.estado_venta <> 'pendiente_pago' then
    raise exception 'Venta % no está en pendiente_pago (estado actual: %)', p_id_venta, v.estado_venta
      using errcode = 'P0001';
  end if;
  perform interno.validar_corte(v_corte, v.id_negocio);
  v_total := coalesce(p_total, v.total);
  update ventas set
      estado_venta = 'Pagada',
      metodo_pago = p_metodo_pago,
      monto_recibido = coalesce(p_monto_recibido, v_total),
      redondeo = coalesce(p_redondeo, 0),
      cambio = coalesce(p_cambio, 0),
      id_corte = coalesce(v_corte, id_corte),
      id_cupon = coalesce(v_cupon, id_cupon),
      descuento = coalesce(p_descuento, descuento),
      total = v_total,
      monto_pagado = v_total
    where id_venta = p_id_venta;
  update detalles_venta set pagado = true where id_venta = p_id_venta and not pagado;
  if v_cupon is not null and v_cupon is distinct from v.id_cupon then
    update cupones set stock_usado = stock_usado + 1 where id_cupon = v_cupon and id_negocio = v.id_negocio;
  end if;
  perform interno.acumular_puntos(p_id_venta);
  perform interno.registrar_cobro(p_id_cobro, p_id_venta);
end $$;

create or replace function public.fn_cobrar_seleccion_items(
  p_id_venta uuid,
  p_ids_detalle uuid[],
  p_metodo_pago text,
  p_monto_recibido numeric default null,
  p_redondeo numeric default 0,
  p_cambio numeric default 0,
  p_id_corte text default null,
  p_id_cobro uuid default null)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.ventas;
  v_corte uuid := interno.uuid_o_nulo(p_id_corte);
  v_monto numeric;
  v_ajenas integer;
  v_pagadas integer;
begin
  v := interno.venta_bloqueada(p_id_venta);
  -- A confirmation already applied to this sale answers as done and changes nothing.
  if interno.cobro_aplicado(p_id_cobro, p_id_venta) then
    return;
  end if;
  if v.estado_venta <> 'pendiente_pago' then
    raise exception 'Venta % no está en pendiente_pago (estado actual: %)', p_id_venta, v.estado_venta
      using errcode = 'P0001';
  end if;
  if p_ids_detalle is null or cardinality(p_ids_detalle) = 0 then
    raise exception 'No se seleccionaron productos para cobrar' using errcode = 'P0001';
  end if;
  select count(*) filter (where d.id_detalle is null), count(*) filter (where d.pagado)
    into v_ajenas, v_pagadas
    from unnest(p_ids_detalle) as s(id)
    left join detalles_venta d on d.id_detalle = s.id and d.id_venta = p_id_venta;
  if v_ajenas > 0 then
    raise exception 'Hay productos seleccionados que no pertenecen a la venta %', p_id_venta using errcode = 'P0001';
  end if;
  if v_pagadas > 0 then
    raise exception 'Hay productos seleccionados que ya están pagados' using errcode = 'P0001';
  end if;
  perform interno.validar_corte(v_corte, v.id_negocio);

  update detalles_venta set pagado = true where id_venta = p_id_venta and id_detalle = any(p_ids_detalle);
  select coalesce(sum(subtotal), 0) into v_monto from detalles_venta
   where id_venta = p_id_venta and id_detalle = any(p_ids_detalle);
  update ventas set
      monto_pagado = monto_pagado + v_monto,
      es_cuenta_dividida = true,
      metodo_pago = p_metodo_pago,
      monto_recibido = coalesce(p_monto_recibido, v_monto),
      redondeo = coalesce(p_redondeo, 0),
      cambio = coalesce(p_cambio, 0),
      id_corte = coalesce(v_corte, id_corte)
    where id_venta = p_id_venta;
  if not exists (select 1 from detalles_venta where id_venta = p_id_venta and not pagado) then
    update ventas set estado_venta = 'Pagada', monto_pagado = greatest(monto_pagado, total)
     where id_venta = p_id_venta;
    perform interno.acumular_puntos(p_id_venta);
  end if;
  perform interno.registrar_cobro(p_id_cobro, p_id_venta);
end $$;
