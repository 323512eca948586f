-- Floor plan: areas, sections, tables and reservations.
create table if not exists public.areas_mesas (
  id_area uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  nombre text not null default '',
  activa boolean not null default true,
  orden integer not null default 0,
  creado_en timestamptz not null default now()
);
create index if not exists areas_mesas_id_negocio_idx on public.areas_mesas(id_negocio);

create table if not exists public.secciones_areas (
  id_seccion uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  id_area uuid references public.areas_mesas(id_area) on delete cascade,
  nombre text not null default 'Sección',
  pos_x double precision not null default 100,
  pos_y double precision not null default 100,
  ancho double precision not null default 180,
  alto double precision not null default 180,
  color_hex text not null default '#3B82F6',
  bloqueado boolean not null default false
);
create index if not exists secciones_areas_id_negocio_idx on public.secciones_areas(id_negocio);

create table if not exists public.mesas (
  id_mesa uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  id_area uuid references public.areas_mesas(id_area) on delete set null,
  nombre_mesa text not null default '',
  pos_x double precision not null default 0,
  pos_y double precision not null default 0,
  ancho double precision not null default 200,
  alto double precision not null default 200,
  estatus text not null default 'libre',
  forma text not null default 'cuadrada',
  activa boolean not null default true,
  creado_en timestamptz not null default now()
);
create index if not exists mesas_id_negocio_idx on public.mesas(id_negocio);

create table if not exists public.reservaciones (
  id uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  id_cliente uuid references public.clientes(id) on delete set null,
  nombre_cliente text not null,
  telefono_cliente text,
  fecha_hora timestamptz not null,
  numero_personas integer not null default 1,
  id_mesa uuid references public.mesas(id_mesa) on delete set null,
  estatus text not null default 'pendiente',
  notas text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);
create index if not exists reservaciones_id_negocio_idx on public.reservaciones(id_negocio, fecha_hora);
drop trigger if exists reservaciones_updated_at on public.reservaciones;
create trigger reservaciones_updated_at before update on public.reservaciones
  for each row execute function interno.tocar_actualizado();
