-- Activity log, customer vouchers, couriers, partners, suppliers and the finance ledger.
create table if not exists public.registro_actividad (
  id_registro uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  tipo_evento text not null,
  titulo text not null default '',
  descripcion text,
  monto numeric(12,2),
  folio text,
  id_venta uuid,
  id_corte uuid,
  id_usuario_solicitante text,
  nombre_solicitante text,
  rol_solicitante text,
  id_admin_autorizador text,
  nombre_admin_autorizador text,
  metodo_autorizacion text,
  estado text,
  detalles_json jsonb,
  creado_en timestamptz not null default now()
);
create index if not exists registro_actividad_id_negocio_idx on public.registro_actividad(id_negocio, creado_en desc);

create table if not exists public.vales_clientes (
  id_vale uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  id_cliente uuid references public.clientes(id) on delete set null,
  nombre_cliente text,
  telefono_cliente text,
  folio text,
  concepto text,
  monto numeric(12,2) not null default 0,
  monto_pagado numeric(12,2) not null default 0,
  estado text not null default 'pendiente',
  autorizado_por text,
  fecha timestamptz not null default now(),
  id_corte uuid references public.cortes_caja(id_corte) on delete set null,
  id_grupo uuid,
  id_venta uuid references public.ventas(id_venta) on delete set null
);
create index if not exists vales_clientes_id_negocio_idx on public.vales_clientes(id_negocio);

create table if not exists public.repartidores_locales (
  id uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  nombre text not null,
  telefono text,
  activo boolean not null default true,
  created_at timestamptz not null default now()
);
create index if not exists repartidores_locales_id_negocio_idx on public.repartidores_locales(id_negocio);

create table if not exists public.socios_negocio (
  id_socio uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  nombre text not null,
  porcentaje_comision numeric(6,2) not null default 0,
  telefono text,
  activo boolean not null default true,
  ids_categorias text[] not null default '{}',
  ids_productos_excluidos text[] not null default '{}',
  ids_productos_adicionales text[] not null default '{}',
  creado_en timestamptz not null default now()
);
create index if not exists socios_negocio_id_negocio_idx on public.socios_negocio(id_negocio);

create table if not exists public.proveedores (
  id_proveedor uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  nombre text not null,
  contacto_nombre text,
  telefono text,
  email text,
  direccion text,
  rfc text,
  dias_credito integer not null default 0,
  notas text,
  activo boolean not null default true,
  color text not null default '#0EA5E9',
  icono text not null default 'truck',
  creado_en timestamptz not null default now()
);
create index if not exists proveedores_id_negocio_idx on public.proveedores(id_negocio);

create table if not exists public.erp_categorias (
  id_categoria_erp uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  nombre text not null,
  tipo text not null default 'gasto',
  es_sistema boolean not null default false,
  icono text,
  color text,
  id_proveedor uuid references public.proveedores(id_proveedor) on delete set null,
  activo boolean not null default true,
  creado_en timestamptz not null default now()
);
create index if not exists erp_categorias_id_negocio_idx on public.erp_categorias(id_negocio);

create table if not exists public.erp_transacciones (
  id_transaccion uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  id_categoria_erp uuid references public.erp_categorias(id_categoria_erp) on delete set null,
  id_usuario text,
  tipo text not null default 'gasto',
  monto numeric(12,2) not null default 0,
  fecha timestamp not null default now(),
  descripcion text,
  metodo_pago text,
  tipo_asignacion text,
  etiquetas text[] not null default '{}',
  creado_en timestamptz not null default now()
);
create index if not exists erp_transacciones_id_negocio_idx on public.erp_transacciones(id_negocio, fecha desc);

-- Loyalty point movements (earned, redeemed, expired).
create table if not exists public.movimientos_puntos_fidelidad (
  id_movimiento uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  id_cliente uuid not null references public.clientes(id) on delete cascade,
  id_venta uuid references public.ventas(id_venta) on delete set null,
  tipo text not null,
  puntos integer not null,
  concepto text,
  creado_en timestamptz not null default now()
);
create index if not exists movimientos_puntos_fidelidad_venta_idx on public.movimientos_puntos_fidelidad(id_venta);
create index if not exists movimientos_puntos_fidelidad_cliente_idx on public.movimientos_puntos_fidelidad(id_cliente, id_negocio);
