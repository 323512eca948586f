-- Catalogue: categories, products, price variants, modifier groups and options.
-- Child rows carry a bigserial "orden" so they are read back in the order written.
create table if not exists public.categorias (
  id_categoria uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  nombre text not null default '',
  imagen_url text,
  activo boolean not null default true,
  publicado_b2c boolean not null default true,
  dias_disponible integer[] not null default '{1,2,3,4,5,6,7}',
  hora_disponible_inicio text not null default '00:00:00',
  hora_disponible_fin text not null default '23:59:59',
  modalidad_servicio text,
  creado_en timestamptz not null default now()
);
create index if not exists categorias_id_negocio_idx on public.categorias(id_negocio);

create table if not exists public.productos (
  id uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  id_categoria uuid references public.categorias(id_categoria) on delete set null,
  nombre text not null default '',
  descripcion text,
  precio_base numeric(12,2) not null default 0,
  unidad_medida text not null default 'pza',
  en_stock double precision not null default 0,
  imagen_url text,
  sku text,
  activo boolean not null default true,
  controlar_stock boolean not null default false,
  tipo_producto text not null default 'fisico',
  modalidad_servicio text,
  publicado_b2c boolean not null default true,
  dias_disponible integer[] not null default '{1,2,3,4,5,6,7}',
  hora_disponible_inicio text not null default '00:00:00',
  hora_disponible_fin text not null default '23:59:59',
  creado_en timestamptz not null default now()
);
create index if not exists productos_id_negocio_idx on public.productos(id_negocio);
create index if not exists productos_id_categoria_idx on public.productos(id_categoria);

create table if not exists public.producto_variantes (
  id_variante uuid primary key default gen_random_uuid(),
  id_producto uuid not null references public.productos(id) on delete cascade,
  nombre_variante text not null default '',
  precio numeric(12,2) not null default 0,
  stock integer,
  sku text,
  activo boolean not null default true,
  tipo_vehiculo text,
  orden bigserial not null
);
create index if not exists producto_variantes_id_producto_idx on public.producto_variantes(id_producto, orden);

create table if not exists public.grupos_modificadores (
  id uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  nombre text not null default '',
  descripcion text,
  min_selecciones integer not null default 0,
  max_selecciones integer not null default 1,
  permitir_repeticion boolean not null default false,
  activo boolean not null default true,
  id_variante_condicion uuid,
  id_opcion_condicion uuid,
  creado_en timestamptz not null default now()
);
create index if not exists grupos_modificadores_id_negocio_idx on public.grupos_modificadores(id_negocio);

create table if not exists public.opciones_modificadores (
  id uuid primary key default gen_random_uuid(),
  id_grupo uuid not null references public.grupos_modificadores(id) on delete cascade,
  nombre text not null default '',
  precio_adicional numeric(12,2) not null default 0,
  disponible boolean not null default true,
  orden bigserial not null
);
create index if not exists opciones_modificadores_id_grupo_idx on public.opciones_modificadores(id_grupo, orden);

-- Links a product to a modifier group, optionally shown only when a variant or an
-- option of another group is chosen (the trigger condition).
create table if not exists public.producto_grupos_modificadores (
  id_producto uuid not null references public.productos(id) on delete cascade,
  id_grupo uuid not null references public.grupos_modificadores(id) on delete cascade,
  id_variante_condicion uuid references public.producto_variantes(id_variante) on delete set null,
  id_opcion_condicion uuid references public.opciones_modificadores(id) on delete set null,
  orden bigserial not null,
  primary key (id_producto, id_grupo)
);
create index if not exists producto_grupos_modificadores_id_grupo_idx on public.producto_grupos_modificadores(id_grupo);
create index if not exists producto_grupos_modificadores_orden_idx on public.producto_grupos_modificadores(id_producto, orden);

-- Scheduled price rules with their category and product links.
create table if not exists public.reglas_precio_programado (
  id uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  nombre text not null default '',
  activo boolean not null default true,
  tipo_ajuste text not null default 'aumento',
  unidad_calculo text not null default 'porcentaje',
  valor numeric(12,2) not null default 0,
  dias_semana integer[] not null default '{1,2,3,4,5,6,7}',
  hora_inicio time not null default '00:00',
  hora_fin time not null default '23:59',
  momento_aplicacion text not null default 'al_ordenar',
  aplica_pos boolean not null default true,
  aplica_b2c boolean not null default true,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);
create index if not exists reglas_precio_programado_id_negocio_idx on public.reglas_precio_programado(id_negocio);

create table if not exists public.regla_precio_categorias (
  id_regla uuid not null references public.reglas_precio_programado(id) on delete cascade,
  id_categoria uuid not null references public.categorias(id_categoria) on delete cascade,
  orden bigserial not null,
  primary key (id_regla, id_categoria)
);

create table if not exists public.regla_precio_productos (
  id_regla uuid not null references public.reglas_precio_programado(id) on delete cascade,
  id_producto uuid not null references public.productos(id) on delete cascade,
  orden bigserial not null,
  primary key (id_regla, id_producto)
);
