-- A modifier group with its options in one transaction, and a whole catalogue
-- (categories, groups, products) in one transaction: the first menu import and
-- the stock assistant's changes never leave half a catalogue behind.

-- The group row, its options in list order and the removal of its other options.
-- Changing an option's price needs the right to change prices; removing options,
-- the right to delete rows (as the same writes through the tables do).
create or replace function public.fn_guardar_grupo_modificador(p_grupo jsonb, p_opciones jsonb)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_id uuid := coalesce(interno.uuid_o_nulo(p_grupo->>'id'), gen_random_uuid());
  v_negocio uuid := interno.uuid_o_nulo(p_grupo->>'id_negocio');
  v_existente uuid;
  e jsonb;
  v_op uuid;
  v_precio numeric;
  v_previo record;
  v_ids uuid[] := '{}';
begin
  perform interno.exigir_negocio(v_negocio);
  if p_opciones is not null and jsonb_typeof(p_opciones) <> 'array' then
    raise exception 'Las opciones del grupo deben ser una lista.' using errcode = '22023';
  end if;
  select id_negocio into v_existente from grupos_modificadores where id = v_id for update;
  if found and v_existente <> v_negocio then
    raise exception 'El grupo de modificadores % no existe', v_id using errcode = 'P0001';
  end if;
  insert into grupos_modificadores (id, id_negocio, nombre, descripcion, min_selecciones, max_selecciones,
                                    permitir_repeticion, activo)
  values (v_id, v_negocio, coalesce(p_grupo->>'nombre', ''), p_grupo->>'descripcion',
          coalesce(interno.numero_json(p_grupo->'min_selecciones', 'min_selecciones')::int, 0),
          coalesce(interno.numero_json(p_grupo->'max_selecciones', 'max_selecciones')::int, 1),
          coalesce((p_grupo->>'permitir_repeticion')::boolean, false), coalesce((p_grupo->>'activo')::boolean, true))
  on conflict (id) do update set
    nombre = excluded.nombre, descripcion = excluded.descripcion, min_selecciones = excluded.min_selecciones,
    max_selecciones = excluded.max_selecciones, permitir_repeticion = excluded.permitir_repeticion,
    activo = excluded.activo;

  for e in select value from jsonb_array_elements(coalesce(p_opciones, '[]'::jsonb)) with ordinality order by ordinality loop
    v_op := coalesce(interno.uuid_o_nulo(e->>'id'), gen_random_uuid());
    v_precio := coalesce(interno.numero_json(e->'precio_adicional', 'precio_adicional'), 0);
    perform interno.exigir_no_negativo(v_precio, 'precio_adicional');
    select id_grupo, precio_adicional into v_previo from opciones_modificadores where id = v_op for update;
    if found then
      if v_previo.id_grupo <> v_id then
        raise exception 'La opción % pertenece a otro grupo', v_op using errcode = 'P0001';
      end if;
      if v_previo.precio_adicional is distinct from v_precio then
        perform interno.exigir_derecho('precios');
      end if;
    end if;
    insert into opciones_modificadores (id, id_grupo, nombre, precio_adicional, disponible)
    values (v_op, v_id, coalesce(e->>'nombre', ''), v_precio, coalesce((e->>'disponible')::boolean, true))
    on conflict (id) do update set nombre = excluded.nombre, precio_adicional = excluded.precio_adicional,
      disponible = excluded.disponible,
      orden = nextval(pg_get_serial_sequence('public.opciones_modificadores', 'orden'));
    v_ids := v_ids || v_op;
  end loop;
  if exists (select 1 from opciones_modificadores where id_grupo = v_id and not (id = any(v_ids))) then
    perform interno.exigir_derecho('borrar_filas');
    delete from opciones_modificadores where id_grupo = v_id and not (id = any(v_ids));
  end if;

  return (select to_jsonb(g) || jsonb_build_object(
            'opciones_modificadores', coalesce((select jsonb_agg(to_jsonb(o) order by o.orden)
                                                  from opciones_modificadores o where o.id_grupo = g.id), '[]'::jsonb))
            from grupos_modificadores g where g.id = v_id);
end $$;

-- The first menu import of a business: one per business, kept with its author.
create table if not exists public.importaciones_menu (
  id_importacion uuid primary key,
  id_negocio uuid not null unique references public.negocios(id) on delete cascade,
  id_usuario text,
  categorias integer not null,
  grupos integer not null,
  productos integer not null,
  creado_en timestamptz not null default now()
);
alter table public.importaciones_menu enable row level security;
revoke all on public.importaciones_menu from public, anon, authenticated;

-- Categories, then each group (fn_guardar_grupo_modificador) and each product
-- (fn_guardar_producto), in one transaction.
--   p_categorias: [{id_categoria, nombre, imagen_url, activo, publicado_b2c, dias_disponible,
--                   hora_disponible_inicio, hora_disponible_fin, modalidad_servicio}]
--   p_grupos:     [{id, nombre, descripcion, min_selecciones, max_selecciones, permitir_repeticion, activo,
--                   opciones: [{id, nombre, precio_adicional, disponible}]}]
--   p_productos:  [{...the product row..., producto_variantes: [...], producto_grupos_modificadores: [...]}]
-- With p_id_importacion it is the business's initial catalogue: administrators and
-- the owner only, once (the onboarding flag is set in the same transaction), and a
-- repeated id answers as the first time without writing again.
create or replace function public.fn_guardar_catalogo_lote(
  p_id_negocio uuid, p_categorias jsonb, p_grupos jsonb, p_productos jsonb, p_id_importacion uuid default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_previa jsonb;
  v_onboarding boolean;
  e jsonb;
  v_cat uuid;
  v_existente uuid;
  v_cats int := 0;
  v_grupos int := 0;
  v_productos int := 0;
  v_respuesta jsonb;
begin
  perform interno.exigir_negocio(p_id_negocio);
  for e in select x from (values (p_categorias), (p_grupos), (p_productos)) v(x) loop
    if e is not null and jsonb_typeof(e) <> 'array' then
      raise exception 'Las categorías, los grupos y los productos deben ser listas.' using errcode = '22023';
    end if;
  end loop;
  if p_id_importacion is not null then
    if not (interno.es_servidor() or interno.es_admin_negocio(p_id_negocio)) then
      raise exception 'Solo un administrador puede crear el catálogo inicial.' using errcode = '42501';
    end if;
    -- Two devices confirming at once: the second waits here and then sees the flag.
    select onboarding_completado into v_onboarding from negocios where id = p_id_negocio for update;
    if not found then
      raise exception 'No autorizado para operar en este negocio.' using errcode = '42501';
    end if;
    v_previa := interno.operacion_previa(p_id_importacion, 'fn_guardar_catalogo_lote', p_id_negocio);
    if v_previa is not null then return v_previa; end if;
    if v_onboarding or exists (select 1 from importaciones_menu where id_negocio = p_id_negocio) then
      raise exception 'El catálogo inicial de este negocio ya fue creado.' using errcode = 'P0001';
    end if;
  end if;

  for e in select value from jsonb_array_elements(coalesce(p_categorias, '[]'::jsonb)) with ordinality order by ordinality loop
    v_cat := coalesce(interno.uuid_o_nulo(e->>'id_categoria'), gen_random_uuid());
    select id_negocio into v_existente from categorias where id_categoria = v_cat for update;
    if found and v_existente <> p_id_negocio then
      raise exception 'La categoría % no existe', v_cat using errcode = 'P0001';
    end if;
    insert into categorias (id_categoria, id_negocio, nombre, imagen_url, activo, publicado_b2c, dias_disponible,
                            hora_disponible_inicio, hora_disponible_fin, modalidad_servicio)
    values (v_cat, p_id_negocio, coalesce(e->>'nombre', ''), e->>'imagen_url', coalesce((e->>'activo')::boolean, true),
            coalesce((e->>'publicado_b2c')::boolean, true),
            coalesce((select array_agg(d::int) from jsonb_array_elements_text(
                        case when jsonb_typeof(e->'dias_disponible') = 'array' then e->'dias_disponible' end) d),
                     '{1,2,3,4,5,6,7}'),
            coalesce(e->>'hora_disponible_inicio', '00:00:00'), coalesce(e->>'hora_disponible_fin', '23:59:59'),
            e->>'modalidad_servicio')
    on conflict (id_categoria) do update set
      nombre = excluded.nombre, imagen_url = excluded.imagen_url, activo = excluded.activo,
      publicado_b2c = excluded.publicado_b2c, dias_disponible = excluded.dias_disponible,
      hora_disponible_inicio = excluded.hora_disponible_inicio, hora_disponible_fin = excluded.hora_disponible_fin,
      modalidad_servicio = excluded.modalidad_servicio;
    v_cats := v_cats + 1;
  end loop;

  for e in select value from jsonb_array_elements(coalesce(p_grupos, '[]'::jsonb)) with ordinality order by ordinality loop
    perform public.fn_guardar_grupo_modificador(
      (e - 'opciones') || jsonb_build_object('id_negocio', p_id_negocio), coalesce(e->'opciones', '[]'::jsonb));
    v_grupos := v_grupos + 1;
  end loop;

  for e in select value from jsonb_array_elements(coalesce(p_productos, '[]'::jsonb)) with ordinality order by ordinality loop
    perform public.fn_guardar_producto(
      (e - 'producto_variantes' - 'producto_grupos_modificadores') || jsonb_build_object('id_negocio', p_id_negocio),
      e->'producto_variantes', e->'producto_grupos_modificadores');
    v_productos := v_productos + 1;
  end loop;

  v_respuesta := jsonb_build_object('id_importacion', p_id_importacion, 'categorias', v_cats, 'grupos', v_grupos,
                                    'productos', v_productos);
  if p_id_importacion is null then return v_respuesta; end if;

  update negocios set onboarding_completado = true where id = p_id_negocio;
  insert into importaciones_menu (id_importacion, id_negocio, id_usuario, categorias, grupos, productos)
  values (p_id_importacion, p_id_negocio, auth.uid(), v_cats, v_grupos, v_productos);
  return interno.guardar_operacion(p_id_importacion, 'fn_guardar_catalogo_lote', p_id_negocio,
                                   v_respuesta || jsonb_build_object('onboarding_completado', true));
end $$;
