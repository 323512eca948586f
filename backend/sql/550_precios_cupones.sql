-- Scheduled price rules saved with their targets in one transaction, and coupon
-- codes unique within a business.

-- Creates (no "id" in p_regla) or updates a rule and replaces its category and
-- product targets, which must be the business's own. Answers the stored rule
-- with its targets in list order.
create or replace function public.fn_guardar_regla_precio(
  p_id_negocio uuid, p_regla jsonb, p_ids_categorias jsonb default '[]', p_ids_productos jsonb default '[]')
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_id uuid := interno.uuid_o_nulo(p_regla->>'id');
  v_existente uuid;
  v_cats uuid[];
  v_prods uuid[];
  v_dias integer[];
  v_fila reglas_precio_programado;
begin
  perform interno.exigir_negocio(p_id_negocio);
  if p_regla is null or jsonb_typeof(p_regla) <> 'object' then
    raise exception 'La regla de precio no es válida.' using errcode = 'P0001';
  end if;
  perform interno.exigir_derecho('reglas_precio');
  perform interno.exigir_no_negativo(interno.numero_json(p_regla->'valor', 'valor'), 'valor');

  select coalesce(array_agg(interno.uuid_o_nulo(value) order by ordinality), '{}') into v_cats
    from jsonb_array_elements_text(coalesce(p_ids_categorias, '[]')) with ordinality;
  select coalesce(array_agg(interno.uuid_o_nulo(value) order by ordinality), '{}') into v_prods
    from jsonb_array_elements_text(coalesce(p_ids_productos, '[]')) with ordinality;
  if exists (select 1 from unnest(v_cats) c(id)
              where c.id is null
                 or not exists (select 1 from categorias k where k.id_categoria = c.id and k.id_negocio = p_id_negocio)) then
    raise exception 'Una de las categorías indicadas no pertenece a este negocio.' using errcode = 'P0001';
  end if;
  if exists (select 1 from unnest(v_prods) p(id)
              where p.id is null
                 or not exists (select 1 from productos k where k.id = p.id and k.id_negocio = p_id_negocio)) then
    raise exception 'Uno de los productos indicados no pertenece a este negocio.' using errcode = 'P0001';
  end if;

  if p_regla ? 'dias_semana' and jsonb_typeof(p_regla->'dias_semana') = 'array' then
    select coalesce(array_agg(value::integer order by ordinality), '{}') into v_dias
      from jsonb_array_elements_text(p_regla->'dias_semana') with ordinality;
  else
    v_dias := '{1,2,3,4,5,6,7}';
  end if;

  if v_id is null then
    insert into reglas_precio_programado (id_negocio, nombre, activo, tipo_ajuste, unidad_calculo, valor, dias_semana,
                                          hora_inicio, hora_fin, momento_aplicacion, aplica_pos, aplica_b2c)
    values (p_id_negocio, coalesce(p_regla->>'nombre', ''), coalesce((p_regla->>'activo')::boolean, true),
            coalesce(p_regla->>'tipo_ajuste', 'aumento'), coalesce(p_regla->>'unidad_calculo', 'porcentaje'),
            coalesce((p_regla->>'valor')::numeric, 0), v_dias, coalesce((p_regla->>'hora_inicio')::time, '00:00'),
            coalesce((p_regla->>'hora_fin')::time, '23:59'), coalesce(p_regla->>'momento_aplicacion', 'al_ordenar'),
            coalesce((p_regla->>'aplica_pos')::boolean, true), coalesce((p_regla->>'aplica_b2c')::boolean, true))
    returning * into v_fila;
  else
    select id_negocio into v_existente from reglas_precio_programado where id = v_id for update;
    if not found or v_existente <> p_id_negocio then
      raise exception 'La regla de precio no existe.' using errcode = 'P0001';
    end if;
    update reglas_precio_programado set
      nombre = coalesce(p_regla->>'nombre', ''), activo = coalesce((p_regla->>'activo')::boolean, activo),
      tipo_ajuste = coalesce(p_regla->>'tipo_ajuste', 'aumento'),
      unidad_calculo = coalesce(p_regla->>'unidad_calculo', 'porcentaje'),
      valor = coalesce((p_regla->>'valor')::numeric, 0), dias_semana = v_dias,
      hora_inicio = coalesce((p_regla->>'hora_inicio')::time, '00:00'),
      hora_fin = coalesce((p_regla->>'hora_fin')::time, '23:59'),
      momento_aplicacion = coalesce(p_regla->>'momento_aplicacion', 'al_ordenar'),
      aplica_pos = coalesce((p_regla->>'aplica_pos')::boolean, true),
      aplica_b2c = coalesce((p_regla->>'aplica_b2c')::boolean, true), updated_at = now()
    where id = v_id
    returning * into v_fila;
    delete from regla_precio_categorias where id_regla = v_id;
    delete from regla_precio_productos where id_regla = v_id;
  end if;

  insert into regla_precio_categorias (id_regla, id_categoria)
    select v_fila.id, c.id from unnest(v_cats) with ordinality c(id, n) order by n on conflict do nothing;
  insert into regla_precio_productos (id_regla, id_producto)
    select v_fila.id, p.id from unnest(v_prods) with ordinality p(id, n) order by n on conflict do nothing;

  return to_jsonb(v_fila)
    || jsonb_build_object(
         'regla_precio_categorias', coalesce((select jsonb_agg(jsonb_build_object('id_categoria', id_categoria) order by orden)
                                                from regla_precio_categorias where id_regla = v_fila.id), '[]'),
         'regla_precio_productos', coalesce((select jsonb_agg(jsonb_build_object('id_producto', id_producto) order by orden)
                                               from regla_precio_productos where id_regla = v_fila.id), '[]'));
end $$;

revoke all on function public.fn_guardar_regla_precio(uuid, jsonb, jsonb, jsonb) from public, anon;
grant execute on function public.fn_guardar_regla_precio(uuid, jsonb, jsonb, jsonb) to authenticated, service_role;

-- A code names one coupon of its business (the lookup at checkout is exact).
create or replace function interno.cupones_codigo_unico() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  if exists (select 1 from cupones c where c.id_negocio = new.id_negocio and c.codigo = new.codigo
               and c.id_cupon <> new.id_cupon) then
    raise exception 'Ya existe un cupón con el código %.', new.codigo using errcode = '23505';
  end if;
  return new;
end $$;
drop trigger if exists cupones_codigo_unico on public.cupones;
create trigger cupones_codigo_unico before insert or update of codigo, id_negocio on public.cupones
  for each row execute function interno.cupones_codigo_unico();
create unique index if not exists cupones_negocio_codigo_unico on public.cupones(id_negocio, codigo);
-- The unique index serves the lookups the plain one did.
drop index if exists public.cupones_id_negocio_codigo_idx;
