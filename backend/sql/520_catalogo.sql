-- Product save in one transaction: the product, its variants in list order and its
-- modifier-group links, so a failure never leaves a product half saved.
create or replace function public.fn_guardar_producto(
  p_producto jsonb, p_variantes jsonb default null, p_grupos jsonb default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_id uuid := coalesce(interno.uuid_o_nulo(p_producto->>'id'), gen_random_uuid());
  v_negocio uuid := interno.uuid_o_nulo(p_producto->>'id_negocio');
  v_existente uuid;
  e jsonb;
  v_ids uuid[] := '{}';
  v_var uuid;
  v_grupo uuid;
begin
  perform interno.exigir_negocio(v_negocio);
  perform interno.exigir_derecho('precios');
  perform interno.exigir_no_negativo(interno.numero_json(p_producto->'precio_base', 'precio_base'), 'precio_base');
  perform interno.exigir_finito(interno.numero_json(p_producto->'en_stock', 'en_stock'), 'en_stock');
  select id_negocio into v_existente from productos where id = v_id for update;
  if found and v_existente <> v_negocio then
    raise exception 'Producto % no existe', v_id using errcode = 'P0001';
  end if;
  insert into productos (id, id_negocio, id_categoria, nombre, descripcion, precio_base, unidad_medida, en_stock,
                         imagen_url, sku, activo, controlar_stock, tipo_producto, modalidad_servicio)
  values (v_id, v_negocio, interno.uuid_o_nulo(p_producto->>'id_categoria'), coalesce(p_producto->>'nombre', ''),
          p_producto->>'descripcion', coalesce((p_producto->>'precio_base')::numeric, 0),
          coalesce(p_producto->>'unidad_medida', 'pza'), coalesce((p_producto->>'en_stock')::double precision, 0),
          p_producto->>'imagen_url', p_producto->>'sku', coalesce((p_producto->>'activo')::boolean, true),
          coalesce((p_producto->>'controlar_stock')::boolean, false), coalesce(p_producto->>'tipo_producto', 'fisico'),
          p_producto->>'modalidad_servicio')
  on conflict (id) do update set
    id_categoria = excluded.id_categoria, nombre = excluded.nombre, descripcion = excluded.descripcion,
    precio_base = excluded.precio_base, unidad_medida = excluded.unidad_medida, en_stock = excluded.en_stock,
    imagen_url = excluded.imagen_url, sku = excluded.sku, activo = excluded.activo,
    controlar_stock = excluded.controlar_stock, tipo_producto = excluded.tipo_producto,
    modalidad_servicio = excluded.modalidad_servicio;

  if p_variantes is not null and jsonb_typeof(p_variantes) = 'array' then
    for e in select value from jsonb_array_elements(p_variantes) with ordinality order by ordinality loop
      v_var := coalesce(interno.uuid_o_nulo(e->>'id_variante'), gen_random_uuid());
      perform interno.exigir_no_negativo(interno.numero_json(e->'precio', 'precio'), 'precio (variante)');
      if exists (select 1 from producto_variantes where id_variante = v_var and id_producto <> v_id) then
        raise exception 'La variante % pertenece a otro producto', v_var using errcode = 'P0001';
      end if;
      insert into producto_variantes (id_variante, id_producto, nombre_variante, precio, stock, sku)
      values (v_var, v_id, coalesce(e->>'nombre_variante', e->>'nombre', ''), coalesce((e->>'precio')::numeric, 0),
              (e->>'stock')::numeric::int, e->>'sku')
      on conflict (id_variante) do update set nombre_variante = excluded.nombre_variante, precio = excluded.precio,
        stock = excluded.stock, sku = excluded.sku,
        orden = nextval(pg_get_serial_sequence('public.producto_variantes', 'orden'));
      v_ids := v_ids || v_var;
    end loop;
    delete from producto_variantes where id_producto = v_id and not (id_variante = any(v_ids));
  end if;

  if p_grupos is not null and jsonb_typeof(p_grupos) = 'array' then
    v_ids := '{}';
    for e in select value from jsonb_array_elements(p_grupos) with ordinality order by ordinality loop
      v_grupo := interno.uuid_o_nulo(e->>'id_grupo');
      if v_grupo is null or not exists (select 1 from grupos_modificadores where id = v_grupo and id_negocio = v_negocio) then
        raise exception 'El grupo de modificadores % no existe', v_grupo using errcode = 'P0001';
      end if;
      insert into producto_grupos_modificadores (id_producto, id_grupo, id_variante_condicion, id_opcion_condicion)
      values (v_id, v_grupo, interno.uuid_o_nulo(e->>'id_variante_condicion'), interno.uuid_o_nulo(e->>'id_opcion_condicion'))
      on conflict (id_producto, id_grupo) do update set id_variante_condicion = excluded.id_variante_condicion,
        id_opcion_condicion = excluded.id_opcion_condicion,
        orden = nextval(pg_get_serial_sequence('public.producto_grupos_modificadores', 'orden'));
      v_ids := v_ids || v_grupo;
    end loop;
    delete from producto_grupos_modificadores where id_producto = v_id and not (id_grupo = any(v_ids));
  end if;

  return (select to_jsonb(p) || jsonb_build_object(
            'producto_variantes', coalesce((select jsonb_agg(to_jsonb(v) order by v.orden) from producto_variantes v
                                             where v.id_producto = p.id), '[]'::jsonb),
            'producto_grupos_modificadores', coalesce((select jsonb_agg(to_jsonb(g) order by g.orden)
                                                         from producto_grupos_modificadores g where g.id_producto = p.id), '[]'::jsonb))
            from productos p where p.id = v_id);
end $$;
