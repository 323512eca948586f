-- Waste records, financial reminders and the console's settings. Only the business's
-- administrators read and write them. A waste record is created and deleted only by
-- its functions, each one transaction that moves the stock it took by increments.

create table if not exists public.erp_mermas (
  id_merma uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  id_grupo uuid references public.grupos_negocio(id_grupo) on delete set null,
  id_producto uuid references public.productos(id) on delete set null,
  id_variante uuid references public.producto_variantes(id_variante) on delete set null,
  nombre_producto text,
  nombre_variante text,
  cantidad double precision not null check (cantidad > 0),
  costo_unitario numeric(12,2) not null default 0 check (costo_unitario >= 0),
  total_perdida numeric(14,2) not null default 0,
  motivo text not null default 'otro'
    check (motivo in ('caducidad', 'rotura', 'derrame', 'descomposicion', 'consumo_interno', 'otro')),
  notas text,
  desconto_stock boolean not null default false,
  id_usuario text references public.profiles(id) on delete set null,
  fecha date not null default current_date,
  creado_en timestamptz not null default now()
);
create index if not exists erp_mermas_negocio_idx on public.erp_mermas(id_negocio, creado_en desc);

create table if not exists public.erp_recordatorios (
  id_recordatorio uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  id_grupo uuid references public.grupos_negocio(id_grupo) on delete set null,
  id_pago_habitual uuid,
  id_proveedor uuid references public.proveedores(id_proveedor) on delete set null,
  id_cliente uuid references public.clientes(id) on delete set null,
  id_usuario text references public.profiles(id) on delete set null,
  titulo text not null check (btrim(titulo) <> ''),
  descripcion text,
  tipo text not null default 'servicio',
  prioridad text not null default 'media' check (prioridad in ('alta', 'media', 'baja')),
  fecha_limite date not null default current_date,
  hora_limite text check (hora_limite ~ '^([01][0-9]|2[0-3]):[0-5][0-9]$'),
  estado text not null default 'pendiente' check (estado in ('pendiente', 'pospuesto', 'completado')),
  monto_sugerido numeric(12,2) check (monto_sugerido >= 0),
  notificar_local boolean not null default true,
  -- A local wall-clock time, as the ledger's movement date.
  fecha_completado timestamp,
  creado_en timestamptz not null default now(),
  actualizado_en timestamptz not null default now()
);
create index if not exists erp_recordatorios_negocio_idx on public.erp_recordatorios(id_negocio, fecha_limite);

create table if not exists public.erp_configuracion (
  id_negocio uuid primary key default auth.id_negocio() references public.negocios(id) on delete cascade,
  moneda_simbolo text not null default '$',
  moneda_codigo text not null default 'MXN',
  id_grupo_predeterminado uuid references public.grupos_negocio(id_grupo) on delete set null,
  prorrateo_predeterminado jsonb not null default '{}'::jsonb
    check (jsonb_typeof(prorrateo_predeterminado) = 'object'),
  dias_anticipacion_recordatorio integer not null default 3 check (dias_anticipacion_recordatorio >= 0),
  exigir_pin_erp boolean not null default true,
  notificaciones_locales boolean not null default true,
  actualizado_en timestamptz not null default now()
);

drop trigger if exists actualizado_en on public.erp_recordatorios;
create trigger actualizado_en before update on public.erp_recordatorios
  for each row execute function interno.erp_actualizado_en();
drop trigger if exists actualizado_en on public.erp_configuracion;
create trigger actualizado_en before insert or update on public.erp_configuracion
  for each row execute function interno.erp_actualizado_en();

-- Rights ------------------------------------------------------------------------------

alter table public.erp_mermas enable row level security;
alter table public.erp_recordatorios enable row level security;
alter table public.erp_configuracion enable row level security;
do $$
declare t text;
begin
  foreach t in array array['erp_mermas', 'erp_recordatorios', 'erp_configuracion'] loop
    execute format('drop policy if exists admin_negocio on public.%I', t);
    execute format('create policy admin_negocio on public.%I for all to authenticated '
                   'using (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio)) '
                   'with check (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio))', t);
    execute format('revoke all on public.%I from anon', t);
    execute format('drop trigger if exists erp_escritura_admin on public.%I', t);
    execute format('create trigger erp_escritura_admin before insert or update or delete on public.%I '
                   'for each statement when (current_user in (''anon'', ''authenticated'')) '
                   'execute function interno.erp_escritura_admin()', t);
  end loop;
end $$;
-- Waste rows are written by their functions only (stock moves with them).
revoke insert, update, delete on public.erp_mermas from authenticated;
grant select on public.erp_mermas to authenticated;
grant select, insert, update, delete on public.erp_recordatorios, public.erp_configuracion to authenticated;

do $$
declare r record;
begin
  for r in select * from (values
      ('erp_mermas', '{id_grupo:grupo_erp,id_producto:producto,id_variante:variante}'),
      ('erp_recordatorios', '{id_grupo:grupo_erp,id_proveedor:proveedor,id_cliente:cliente}'),
      ('erp_configuracion', '{id_grupo_predeterminado:grupo_erp}')
    ) as x(tabla, refs)
  loop
    execute format('drop trigger if exists filas_del_negocio on public.%I', r.tabla);
    execute format('create trigger filas_del_negocio before insert or update or delete on public.%I '
                   'for each row execute function interno.filas_del_negocio(%s)', r.tabla,
                   (select coalesce(string_agg(quote_literal(a), ', '), '') from unnest(r.refs::text[]) a));
  end loop;
end $$;

-- The console's functions act on the token's own business only.
create or replace function interno.erp_exigir_negocio_propio(p_id_negocio uuid) returns void
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  perform interno.erp_exigir_admin(p_id_negocio);
  if not interno.es_servidor() and p_id_negocio is distinct from auth.id_negocio() then
    raise exception 'Solo los administradores del negocio pueden usar la Consola ERP.' using errcode = '42501';
  end if;
end $$;

-- Waste ---------------------------------------------------------------------------------

-- Records a loss at cost and, when asked, takes the units out of stock. The quantity is
-- in the product's stock unit as a sale lowers it: grams or millilitres for "gr"/"ml",
-- kilograms or litres to the thousandth for "kg"/"lts"; a variant's units are whole.
-- A repeated p_id_merma answers the stored record without touching stock again.
create or replace function public.registrar_merma_transaccional(
  p_id_negocio uuid, p_id_grupo uuid, p_id_producto uuid, p_id_variante uuid,
  p_cantidad double precision, p_costo_unitario numeric, p_motivo text, p_notas text,
  p_descontar_stock boolean, p_id_usuario text, p_fecha date, p_id_merma uuid default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_previa jsonb;
  v_producto productos;
  v_variante producto_variantes;
  v_cantidad double precision;
  v_total numeric;
  v_desconto boolean := false;
  v_motivo text := lower(btrim(coalesce(p_motivo, '')));
  v_usuario text;
  v_id uuid := coalesce(p_id_merma, gen_random_uuid());
begin
  perform interno.erp_exigir_negocio_propio(p_id_negocio);
  perform interno.exigir_usuario(p_id_usuario);
  v_previa := interno.operacion_previa(p_id_merma, 'registrar_merma_transaccional', p_id_negocio);
  if v_previa is not null then return v_previa; end if;

  if p_cantidad is null or p_cantidad = 'NaN'::float8 or p_cantidad in ('Infinity'::float8, '-Infinity'::float8)
     or p_cantidad <= 0 then
    raise exception 'La cantidad debe ser mayor a 0.' using errcode = '22023';
  end if;
  perform interno.exigir_finito(p_cantidad::numeric, 'p_cantidad');
  perform interno.exigir_finito(p_costo_unitario, 'p_costo_unitario');
  if p_costo_unitario is null or p_costo_unitario < 0 then
    raise exception 'El costo no puede ser negativo.' using errcode = '22023';
  end if;
  if v_motivo not in ('caducidad', 'rotura', 'derrame', 'descomposicion', 'consumo_interno', 'otro') then
    raise exception 'Motivo de merma desconocido.' using errcode = '22023';
  end if;

  select * into v_producto from productos where id = p_id_producto and id_negocio = p_id_negocio for update;
  if not found then
    raise exception 'Producto % no existe', p_id_producto using errcode = 'P0001';
  end if;
  if p_id_variante is not null then
    select * into v_variante from producto_variantes
     where id_variante = p_id_variante and id_producto = p_id_producto for update;
    if not found then
      raise exception 'La variante no pertenece al producto.' using errcode = '22023';
    end if;
    if p_cantidad <> trunc(p_cantidad) then
      raise exception 'La cantidad de una variante debe ser un número entero.' using errcode = '22023';
    end if;
  end if;

  -- A product sold by the piece loses whole pieces.
  if p_id_variante is null and coalesce(v_producto.unidad_medida, 'pza') not in ('gr', 'ml', 'kg', 'lts')
     and p_cantidad <> trunc(p_cantidad) then
    raise exception 'La cantidad de un producto por pieza debe ser un número entero.' using errcode = '22023';
  end if;

  v_cantidad := case when p_id_variante is null and v_producto.unidad_medida in ('kg', 'lts')
                     then round(p_cantidad::numeric, 3)::double precision else p_cantidad end;
  if v_cantidad <= 0 then
    raise exception 'La cantidad debe ser mayor a 0.' using errcode = '22023';
  end if;
  v_total := round(v_cantidad::numeric * round(p_costo_unitario, 2), 2);
  perform interno.exigir_finito(v_total, 'total_perdida');

  if coalesce(p_descontar_stock, false) then
    if p_id_variante is null then
      update productos set en_stock = en_stock - v_cantidad where id = p_id_producto;
      v_desconto := true;
    elsif v_variante.stock is not null then
      update producto_variantes set stock = stock - v_cantidad::integer where id_variante = p_id_variante;
      v_desconto := true;
    end if;
  end if;

  select id into v_usuario from profiles where id = p_id_usuario;
  insert into erp_mermas (id_merma, id_negocio, id_grupo, id_producto, id_variante, nombre_producto, nombre_variante,
                          cantidad, costo_unitario, total_perdida, motivo, notas, desconto_stock, id_usuario, fecha)
  values (v_id, p_id_negocio, p_id_grupo, p_id_producto, p_id_variante, v_producto.nombre, v_variante.nombre_variante,
          v_cantidad, round(p_costo_unitario, 2), v_total, v_motivo, nullif(btrim(p_notas), ''), v_desconto, v_usuario,
          coalesce(p_fecha, current_date));
  return interno.guardar_operacion(p_id_merma, 'registrar_merma_transaccional', p_id_negocio,
           jsonb_build_object('id_merma', v_id, 'total_perdida', v_total, 'desconto_stock', v_desconto));
end $$;

-- Deletes a waste record and, when asked and the record took stock, gives the units back,
-- by the stored record, in one transaction. A record already gone changes nothing, so two
-- devices deleting one record give the stock back once.
create or replace function public.fn_eliminar_merma(p_id_merma uuid, p_devolver_stock boolean default true)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_merma erp_mermas;
  v_devuelto boolean := false;
  v_filas integer;
begin
  perform interno.erp_exigir_negocio_propio(auth.id_negocio());
  select * into v_merma from erp_mermas
   where id_merma = p_id_merma and (interno.es_servidor() or id_negocio = auth.id_negocio()) for update;
  if not found then
    return jsonb_build_object('id_merma', p_id_merma, 'eliminada', false, 'stock_devuelto', false);
  end if;
  if coalesce(p_devolver_stock, false) and v_merma.desconto_stock then
    if v_merma.id_variante is null then
      update productos set en_stock = en_stock + v_merma.cantidad
       where id = v_merma.id_producto and id_negocio = v_merma.id_negocio;
    else
      update producto_variantes set stock = stock + trunc(v_merma.cantidad)::integer
       where id_variante = v_merma.id_variante and stock is not null;
    end if;
    get diagnostics v_filas = row_count;
    v_devuelto := v_filas > 0;
  end if;
  delete from erp_mermas where id_merma = p_id_merma;
  return jsonb_build_object('id_merma', p_id_merma, 'eliminada', true, 'stock_devuelto', v_devuelto);
end $$;

revoke all on function public.registrar_merma_transaccional(uuid, uuid, uuid, uuid, double precision, numeric, text,
                                                            text, boolean, text, date, uuid) from public, anon;
grant execute on function public.registrar_merma_transaccional(uuid, uuid, uuid, uuid, double precision, numeric, text,
                                                               text, boolean, text, date, uuid) to authenticated;
revoke all on function public.fn_eliminar_merma(uuid, boolean) from public, anon;
grant execute on function public.fn_eliminar_merma(uuid, boolean) to authenticated;
