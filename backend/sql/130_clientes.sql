-- Customers, addresses, vehicles, loyalty points and coupons.
create table if not exists public.clientes (
  id uuid primary key default gen_random_uuid(),
  -- Business that registered the customer at its counter (null for consumer accounts).
  id_negocio uuid default auth.id_negocio() references public.negocios(id) on delete set null,
  id_profile text,
  nombre_completo text,
  telefono text,
  email text,
  bloqueado boolean not null default false,
  saldo_veko numeric(12,2) not null default 0,
  creado_en timestamptz not null default now()
);
create index if not exists clientes_id_negocio_idx on public.clientes(id_negocio);
create index if not exists clientes_telefono_idx on public.clientes(telefono);

create table if not exists public.direcciones_cliente (
  id_direccion uuid primary key default gen_random_uuid(),
  id_cliente uuid not null references public.clientes(id) on delete cascade,
  tipo_domicilio text,
  calle_numero text,
  colonia text,
  referencias text,
  latitud double precision,
  longitud double precision,
  link_maps text,
  es_predeterminada boolean not null default false,
  nombre_destinatario text,
  telefono_destinatario text,
  creado_en timestamptz not null default now()
);
create index if not exists direcciones_cliente_id_cliente_idx on public.direcciones_cliente(id_cliente);

create table if not exists public.cliente_vehiculos (
  id uuid primary key default gen_random_uuid(),
  id_cliente uuid not null references public.clientes(id) on delete cascade,
  marca_modelo text,
  color text,
  placa text,
  tipo_tamano text,
  numero_tapetes_default integer not null default 4,
  notas text,
  foto_url text,
  creado_en timestamptz not null default now(),
  actualizado_en timestamptz not null default now()
);
create index if not exists cliente_vehiculos_id_cliente_idx on public.cliente_vehiculos(id_cliente);

create table if not exists public.puntos_fidelidad_cliente (
  id_cliente uuid not null references public.clientes(id) on delete cascade,
  id_negocio uuid not null references public.negocios(id) on delete cascade,
  puntos_saldo integer not null default 0 check (puntos_saldo >= 0),
  total_puntos_vencidos integer not null default 0,
  actualizado_en timestamptz not null default now(),
  primary key (id_cliente, id_negocio)
);
create index if not exists puntos_fidelidad_cliente_id_negocio_idx on public.puntos_fidelidad_cliente(id_negocio);

create table if not exists public.cupones (
  id_cupon uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  nombre text not null default '',
  codigo text not null,
  tipo_descuento text not null default 'porcentaje',
  valor numeric(12,2) not null default 0,
  compra_minima numeric(12,2) not null default 0,
  fecha_limite timestamptz,
  stock_maximo integer,
  stock_usado integer not null default 0,
  publicado_b2c boolean not null default false,
  activo boolean not null default true,
  id_cliente uuid references public.clientes(id) on delete set null,
  creado_en timestamptz not null default now()
);
create index if not exists cupones_id_negocio_codigo_idx on public.cupones(id_negocio, codigo);
