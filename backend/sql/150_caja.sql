-- Cash-register sessions and their movements.
create table if not exists public.cortes_caja (
  id_corte uuid primary key default gen_random_uuid(),
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  id_usuario text,
  nombre_usuario text,
  fecha_apertura timestamptz not null default now(),
  fecha_cierre timestamptz,
  fondo_inicial numeric(12,2) not null default 0,
  total_efectivo numeric(12,2) not null default 0,
  total_tarjeta numeric(12,2) not null default 0,
  total_transferencia numeric(12,2) not null default 0,
  estado text not null default 'abierta',
  es_superadmin boolean not null default false,
  -- Filled by the server from id_usuario when that person has a profile / an employee
  -- row in the business; the embeds "usuario:profiles(...)" and
  -- "empleado:empleados_negocio(...)" resolve through them. A session opened offline
  -- by someone without such a row still syncs.
  id_perfil text,
  id_empleado text,
  constraint cortes_caja_id_perfil_fkey foreign key (id_perfil) references public.profiles(id)
    on update cascade on delete set null,
  constraint cortes_caja_id_empleado_fkey foreign key (id_empleado, id_negocio)
    references public.empleados_negocio(id, id_negocio) on update cascade on delete set null (id_empleado)
);
create index if not exists cortes_caja_id_negocio_idx on public.cortes_caja(id_negocio, estado);

create or replace function interno.cortes_caja_personas() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  new.id_perfil := (select p.id from profiles p where p.id = new.id_usuario);
  new.id_empleado := (select e.id from empleados_negocio e where e.id = new.id_usuario and e.id_negocio = new.id_negocio);
  return new;
end $$;
drop trigger if exists cortes_caja_personas on public.cortes_caja;
create trigger cortes_caja_personas before insert or update of id_usuario, id_negocio on public.cortes_caja
  for each row execute function interno.cortes_caja_personas();

create table if not exists public.movimientos_caja (
  id_movimiento uuid primary key default gen_random_uuid(),
  id_corte uuid references public.cortes_caja(id_corte) on delete cascade,
  id_negocio uuid not null default auth.id_negocio() references public.negocios(id) on delete cascade,
  id_usuario text not null default 'sistema',
  monto numeric(12,2) not null default 0,
  tipo text not null check (tipo in ('entrada', 'salida', 'reembolso')),
  concepto text not null default '',
  subtipo_corte text,
  subtipo_salida text,
  id_proveedor uuid,
  metodo_pago text not null default 'transferencia',
  -- Set when the movement belongs to one sale, so a sale's payments are found exactly.
  id_venta uuid,
  creado_en timestamptz not null default now()
);
create index if not exists movimientos_caja_id_corte_idx on public.movimientos_caja(id_corte, creado_en);
create index if not exists movimientos_caja_id_negocio_idx on public.movimientos_caja(id_negocio, creado_en);
create index if not exists movimientos_caja_id_venta_idx on public.movimientos_caja(id_venta);
