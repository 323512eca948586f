-- Businesses, people and staff.
create table if not exists public.tipos_negocio (
  id_tipo_negocio uuid primary key default gen_random_uuid(),
  nombre text not null
);

create table if not exists public.configuracion_plataforma (
  id integer primary key,
  tarifa_envio_default numeric(12,2) not null default 0
);

create table if not exists public.negocios (
  id uuid primary key default gen_random_uuid(),
  nombre text not null default '',
  url_logo text,
  url_portada text,
  latitud double precision,
  longitud double precision,
  tarifa_envio_base numeric(12,2),
  tarifa_envio_llevar numeric(12,2),
  tarifa_km numeric(12,2),
  bloqueado boolean not null default false,
  onboarding_completado boolean not null default false,
  b2c_habilitado boolean not null default true,
  intervalo_reserva_minutos integer not null default 30,
  capacidad_simultanea_reserva integer not null default 1,
  demanda_actual text not null default 'baja',
  transferencia_activa boolean not null default false,
  transferencia_banco text,
  transferencia_cuenta_clabe text,
  transferencia_beneficiario text,
  transferencia_instrucciones text,
  porcentaje_anticipo_reserva numeric(6,2),
  anticipo_reserva_obligatorio boolean not null default false,
  direccion text,
  telefono text,
  fidelidad_activa boolean not null default false,
  fidelidad_porcentaje_acumulacion numeric(6,2) not null default 0,
  fidelidad_valor_punto numeric(12,4) not null default 1,
  fidelidad_vencimiento_meses integer,
  fidelidad_minimo_puntos_canje integer not null default 0,
  configuracion_modulos jsonb not null default '{}'::jsonb,
  id_profile text,
  id_tipo_negocio uuid references public.tipos_negocio(id_tipo_negocio) on delete set null,
  -- Last folio handed out; folios are per business and assigned by the server.
  ultimo_folio bigint not null default 0,
  created_at timestamptz not null default now()
);
create index if not exists negocios_id_profile_idx on public.negocios(id_profile);

create table if not exists public.profiles (
  id text primary key,
  display_name text,
  email text,
  telefono text,
  rol text not null default 'cliente',
  id_negocio uuid constraint profiles_id_negocio_fkey references public.negocios(id) on delete set null,
  created_at timestamptz not null default now()
);
create index if not exists profiles_id_negocio_idx on public.profiles(id_negocio);
create index if not exists profiles_email_lower_idx on public.profiles(lower(email));
create index if not exists profiles_telefono_idx on public.profiles(telefono);

create table if not exists public.horarios (
  id_horario uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  dia_semana smallint not null check (dia_semana between 1 and 7),
  hora_apertura text not null,
  hora_cierre text not null
);
create index if not exists horarios_id_negocio_idx on public.horarios(id_negocio);

create table if not exists public.excepciones_horario (
  id_excepcion uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  fecha_inicio text not null,
  fecha_fin text not null,
  esta_cerrado boolean default true,
  motivo text
);
create index if not exists excepciones_horario_id_negocio_idx on public.excepciones_horario(id_negocio);

-- One row per person and business. pin_acceso / pin_erp hold bcrypt hashes only
-- (see 300_pin.sql).
create table if not exists public.empleados_negocio (
  id text not null,
  id_negocio uuid not null references public.negocios(id) on delete cascade,
  pin_acceso text,
  pin_erp text,
  acceso_erp boolean not null default false,
  hora_inicio text,
  hora_fin text,
  restringir_fuera_horario boolean not null default false,
  estado_acceso boolean not null default true,
  nombre_pos text,
  filtro_kds jsonb,
  rol text not null default 'mesero',
  impresora jsonb,
  telefono text,
  sueldo_base numeric(12,2),
  periodo_pago text,
  id_grupo uuid,
  tope_retencion numeric(12,2),
  creado_en timestamptz not null default now(),
  primary key (id, id_negocio),
  constraint empleados_negocio_id_fkey foreign key (id) references public.profiles(id) on update cascade on delete cascade
);
create index if not exists empleados_negocio_id_negocio_idx on public.empleados_negocio(id_negocio);

create table if not exists public.flotillas (
  id uuid primary key default gen_random_uuid(),
  nombre text not null default '',
  id_administrador text references public.profiles(id) on update cascade on delete set null,
  pin_acceso text,
  creado_en timestamptz not null default now()
);
create index if not exists flotillas_id_administrador_idx on public.flotillas(id_administrador);

create table if not exists public.operadores_flotilla (
  id uuid primary key default gen_random_uuid(),
  id_flotilla uuid not null references public.flotillas(id) on delete cascade,
  nombre text not null default '',
  telefono text,
  pin_acceso text,
  activo boolean not null default true,
  creado_en timestamptz not null default now()
);
create index if not exists operadores_flotilla_id_flotilla_idx on public.operadores_flotilla(id_flotilla);

create table if not exists public.versiones_app (
  id uuid primary key default gen_random_uuid(),
  plataforma text not null,
  version text not null,
  build_number integer not null,
  download_url text not null,
  notas_version text,
  es_obligatoria boolean,
  tamano_bytes bigint,
  hash_sha256 text,
  version_minima_updater text,
  creado_en timestamptz not null default now(),
  activo boolean not null default true
);
