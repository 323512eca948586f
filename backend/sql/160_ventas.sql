-- Sales, their lines and appointments.
create table if not exists public.ventas (
  id_venta uuid primary key,
  folio bigint,
  id_negocio uuid not null references public.negocios(id) on delete cascade,
  id_usuario text,
  tipo_entrega text not null default 'local',
  sub_tipo_entrega text,
  estado_venta text not null default 'pendiente_pago',
  estado_pedido text not null default 'recibido',
  subtotal numeric(12,2) not null default 0,
  costo_envio numeric(12,2) not null default 0,
  total numeric(12,2) not null default 0,
  metodo_pago text,
  monto_recibido numeric(12,2),
  redondeo numeric(12,2) not null default 0,
  cambio numeric(12,2),
  total_pos numeric(12,2),
  ganancia_markup numeric(12,2),
  monto_pagado numeric(12,2) not null default 0,
  id_corte uuid constraint ventas_id_corte_fkey references public.cortes_caja(id_corte) on delete set null,
  id_cliente uuid constraint ventas_id_cliente_fkey references public.clientes(id) on delete set null,
  id_direccion uuid constraint ventas_id_direccion_fkey references public.direcciones_cliente(id_direccion) on delete set null,
  direccion_entrega_snapshot text,
  id_mesa uuid constraint ventas_id_mesa_fkey references public.mesas(id_mesa) on delete set null,
  id_cupon uuid constraint ventas_id_cupon_fkey references public.cupones(id_cupon) on delete set null,
  descuento numeric(12,2) not null default 0,
  puntos_ganados integer not null default 0,
  puntos_canjeados integer not null default 0,
  descuento_puntos numeric(12,2) not null default 0,
  es_redondeo_con_puntos boolean not null default false,
  cargo_extra numeric(12,2) not null default 0,
  cargo_extra_porcentaje numeric(6,2) not null default 0,
  cargo_extra_concepto text,
  propina numeric(12,2) not null default 0,
  personas integer not null default 1,
  nombre_cliente_mostrador text,
  telefono_cliente text,
  cliente_telefono text,
  nombre_destinatario text,
  telefono_destinatario text,
  origen_venta text not null default 'pos',
  reporte_repartidor text,
  id_repartidor text constraint ventas_id_repartidor_fkey references public.profiles(id) on update cascade on delete set null,
  nombre_repartidor text,
  creado_en timestamptz not null default now(),
  agendado_para timestamptz,
  es_cuenta_dividida boolean not null default false,
  monto_operacion numeric(12,2),
  link_origen text,
  link_destino text,
  nombre_origen text,
  nombre_destino text,
  instrucciones_mandado text,
  items_mandado text[],
  id_flotilla uuid constraint ventas_id_flotilla_fkey references public.flotillas(id) on delete set null,
  id_operador uuid constraint ventas_id_operador_fkey references public.operadores_flotilla(id) on delete set null,
  latitud_entrega double precision,
  longitud_entrega double precision,
  id_vehiculo_cliente uuid constraint ventas_id_vehiculo_cliente_fkey references public.cliente_vehiculos(id) on delete set null,
  vehiculo_snapshot jsonb,
  numero_tapetes integer not null default 4,
  observaciones_recepcion text,
  inicio_lavado_en timestamptz,
  fin_lavado_en timestamptz,
  entregado_en timestamptz,
  motivo_cancelacion text,
  cancelado_en timestamptz,
  devolucion_confirmada_en timestamptz,
  constraint ventas_folio_negocio_key unique (id_negocio, folio)
);
create index if not exists ventas_id_negocio_creado_idx on public.ventas(id_negocio, creado_en desc);
create index if not exists ventas_id_negocio_agendado_idx on public.ventas(id_negocio, agendado_para);
create index if not exists ventas_id_corte_idx on public.ventas(id_corte);
create index if not exists ventas_id_mesa_idx on public.ventas(id_mesa) where id_mesa is not null;
create index if not exists ventas_id_flotilla_idx on public.ventas(id_flotilla, creado_en desc) where id_flotilla is not null;
create index if not exists ventas_id_cliente_idx on public.ventas(id_cliente) where id_cliente is not null;

-- Lines keep the position they had in the order's line list ("orden").
create table if not exists public.detalles_venta (
  id_detalle uuid primary key default gen_random_uuid(),
  id_venta uuid not null constraint detalles_venta_id_venta_fkey references public.ventas(id_venta) on delete cascade,
  id_producto uuid constraint detalles_venta_id_producto_fkey references public.productos(id) on delete set null,
  id_variante uuid constraint detalles_venta_id_variante_fkey references public.producto_variantes(id_variante) on delete set null,
  opciones jsonb not null default '[]'::jsonb,
  cantidad double precision not null default 1,
  precio_unitario numeric(12,2) not null default 0,
  subtotal numeric(12,2) not null default 0,
  notas_cocina text,
  peso_gramos double precision,
  unidad_medida text,
  preparado boolean not null default false,
  pagado boolean not null default false,
  orden bigserial not null,
  creado_en timestamptz not null default now()
);
create index if not exists detalles_venta_id_venta_idx on public.detalles_venta(id_venta, orden);

create table if not exists public.citas_agenda (
  id_cita uuid primary key default gen_random_uuid(),
  id_venta uuid constraint citas_agenda_id_venta_fkey references public.ventas(id_venta) on delete cascade,
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  id_cliente uuid references public.clientes(id) on delete set null,
  nombre_cliente text,
  telefono_cliente text,
  fecha_servicio date not null,
  hora_servicio time not null,
  modalidad text not null default 'presencial_local',
  estado_cita text not null default 'confirmada',
  creado_en timestamptz not null default now()
);
create index if not exists citas_agenda_slot_idx on public.citas_agenda(id_negocio, fecha_servicio, hora_servicio);
create index if not exists citas_agenda_id_venta_idx on public.citas_agenda(id_venta);
