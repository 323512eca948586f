-- Delivery fleets: their couriers, the payment reports to the platform and the
-- errands a fleet files by hand.

alter table public.flotillas
  add column if not exists deuda_plataforma numeric(12,2) not null default 0,
  add column if not exists comision_cobalu_monto numeric(12,2) not null default 0,
  add column if not exists comision_flotilla_porcentaje numeric(6,2) not null default 0;

-- A fleet's errand belongs to the fleet instead of a business.
alter table public.ventas alter column id_negocio drop not null;
alter table public.ventas
  add column if not exists ganancia_flotilla numeric(12,2),
  add column if not exists pago_repartidor numeric(12,2),
  add column if not exists pin_entrega text,
  add column if not exists folio_mandado text;
do $$
begin
  if not exists (select 1 from pg_constraint where conname = 'ventas_negocio_o_flotilla') then
    alter table public.ventas add constraint ventas_negocio_o_flotilla
      check (id_negocio is not null or id_flotilla is not null);
  end if;
end $$;
create unique index if not exists ventas_folio_mandado_key on public.ventas(folio_mandado) where folio_mandado is not null;

create table if not exists public.repartidores (
  id text primary key constraint repartidores_id_fkey references public.profiles(id) on update cascade on delete cascade,
  id_flotilla uuid references public.flotillas(id) on delete set null,
  estado_aprobacion text not null default 'pendiente'
    check (estado_aprobacion in ('pendiente', 'aprobado', 'suspendido', 'rechazado')),
  motivo_desconexion text,
  created_at timestamptz not null default now()
);
create index if not exists repartidores_id_flotilla_idx on public.repartidores(id_flotilla, created_at desc);

create table if not exists public.liquidaciones_flotilla (
  id uuid primary key default gen_random_uuid(),
  id_flotilla uuid not null references public.flotillas(id) on delete cascade,
  monto numeric(12,2) not null check (monto > 0),
  url_comprobante text,
  estado text not null default 'pendiente',
  creado_en timestamptz not null default now()
);
create index if not exists liquidaciones_flotilla_idx on public.liquidaciones_flotilla(id_flotilla, creado_en desc);

-- The manager of a fleet: whether the caller runs it.
create or replace function interno.administra_flotilla(p_id_flotilla uuid) returns boolean
language sql stable security definer set search_path = pg_catalog, public as $$
  select exists (select 1 from flotillas f where f.id = p_id_flotilla and f.id_administrador = auth.uid())
$$;

grant execute on function interno.administra_flotilla(uuid) to authenticated;

-- Whether a row a fleet's errand references is of that fleet: its customers and
-- their addresses; nothing else.
create or replace function interno.de_la_flotilla(p_tipo text, p_id uuid, p_id_flotilla uuid) returns boolean
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  if p_id_flotilla is null then return false; end if;
  return case p_tipo
    when 'cliente' then exists (select 1 from clientes c where c.id = p_id and c.id_flotilla = p_id_flotilla)
    when 'direccion' then exists (select 1 from direcciones_cliente d join clientes c on c.id = d.id_cliente
                                   where d.id_direccion = p_id and c.id_flotilla = p_id_flotilla)
    else false
  end;
end $$;

-- Couriers: the fleet's manager reads them and switches their access; a courier
-- reads his own row. Only the access columns can be written by a token.
alter table public.repartidores enable row level security;
drop policy if exists repartidores_leer on public.repartidores;
create policy repartidores_leer on public.repartidores for select to authenticated
  using (id = auth.uid() or interno.administra_flotilla(id_flotilla));
drop policy if exists repartidores_acceso on public.repartidores;
create policy repartidores_acceso on public.repartidores for update to authenticated
  using (interno.administra_flotilla(id_flotilla)) with check (interno.administra_flotilla(id_flotilla));
revoke all on public.repartidores from authenticated;
grant select on public.repartidores to authenticated;
grant update (estado_aprobacion, motivo_desconexion) on public.repartidores to authenticated;

-- A fleet's manager reads the profiles of its couriers.
drop policy if exists profiles_repartidores_flotilla on public.profiles;
create policy profiles_repartidores_flotilla on public.profiles for select to authenticated
  using (exists (select 1 from public.repartidores r where r.id = profiles.id and interno.administra_flotilla(r.id_flotilla)));

-- Payment reports: the manager reads his fleet's and files new ones, always
-- pending; approval happens elsewhere (service role).
alter table public.liquidaciones_flotilla enable row level security;
drop policy if exists liquidaciones_leer on public.liquidaciones_flotilla;
create policy liquidaciones_leer on public.liquidaciones_flotilla for select to authenticated
  using (interno.administra_flotilla(id_flotilla));
drop policy if exists liquidaciones_reportar on public.liquidaciones_flotilla;
create policy liquidaciones_reportar on public.liquidaciones_flotilla for insert to authenticated
  with check (interno.administra_flotilla(id_flotilla) and estado = 'pendiente');
revoke all on public.liquidaciones_flotilla from authenticated;
grant select on public.liquidaciones_flotilla to authenticated;
grant insert (id_flotilla, monto, url_comprobante) on public.liquidaciones_flotilla to authenticated;

-- The customers a fleet registered.
drop policy if exists clientes_flotilla on public.clientes;
create policy clientes_flotilla on public.clientes for select to authenticated
  using (id_flotilla is not null and interno.administra_flotilla(id_flotilla));

do $$
begin
  execute 'alter table public.repartidores replica identity full';
  perform realtime.enable('public.repartidores'::regclass);
end $$;

-- An errand filed by hand: the fleet (and operator) of the token, else its
-- business; a 4-digit delivery PIN from the random source and a unique folio
-- "MAND-" + 6 digits. Answers {id_venta, folio, pin_entrega}.
create or replace function public.fn_crear_mandado(
  p_id_cliente uuid, p_id_direccion uuid, p_costo_envio numeric, p_nombre_origen text, p_link_origen text,
  p_nombre_destino text, p_tareas text[])
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_flotilla uuid;
  v_operador uuid;
  v_negocio uuid;
  v_id uuid := gen_random_uuid();
  v_pin text;
  v_folio text;
  v_tareas text[] := array(select btrim(t) from unnest(coalesce(p_tareas, '{}')) t where btrim(t) <> '');
  v_intento integer := 0;
begin
  select o.id, o.id_flotilla into v_operador, v_flotilla
    from operadores_flotilla o join profiles p on p.telefono = o.telefono
   where p.id = auth.uid() and p.rol = 'fleet_operator' and o.activo limit 1;
  if v_flotilla is null then v_flotilla := interno.flotilla_del_usuario(); end if;
  if v_flotilla is null then v_negocio := auth.id_negocio(); end if;
  if v_flotilla is null and v_negocio is null then
    raise exception 'Sin flotilla ni negocio para registrar el mandado' using errcode = 'P0001';
  end if;
  if p_costo_envio is null or p_costo_envio <= 0 then
    raise exception 'Ingresa un costo de envío válido.' using errcode = 'P0001';
  end if;
  if cardinality(v_tareas) = 0 then
    raise exception 'Por favor agrega al menos una tarea a la lista.' using errcode = 'P0001';
  end if;
  if p_id_cliente is null or not exists (select 1 from clientes c where c.id = p_id_cliente) then
    raise exception 'Por favor selecciona o registra un cliente para el mandado.' using errcode = 'P0001';
  end if;
  if p_id_direccion is not null
     and not exists (select 1 from direcciones_cliente d where d.id_direccion = p_id_direccion and d.id_cliente = p_id_cliente) then
    raise exception 'La dirección no es del cliente' using errcode = 'P0001';
  end if;
  v_pin := lpad((1000 + (('x' || encode(extensions.gen_random_bytes(4), 'hex'))::bit(32)::bigint % 9000))::text, 4, '0');
  loop
    v_folio := 'MAND-' || (100000 + (('x' || encode(extensions.gen_random_bytes(4), 'hex'))::bit(32)::bigint % 900000))::text;
    exit when not exists (select 1 from ventas where folio_mandado = v_folio);
    v_intento := v_intento + 1;
    if v_intento > 20 then raise exception 'No se pudo asignar un folio al mandado' using errcode = 'P0001'; end if;
  end loop;
  insert into ventas (id_venta, id_negocio, id_flotilla, id_operador, id_usuario, origen_venta, tipo_entrega,
                      estado_pedido, costo_envio, monto_operacion, total, pin_entrega, folio_mandado, id_cliente,
                      id_direccion, nombre_origen, link_origen, nombre_destino, instrucciones_mandado, items_mandado)
  values (v_id, v_negocio, v_flotilla, v_operador, auth.uid(), 'mandado', 'domicilio', 'preparado', p_costo_envio, 0,
          p_costo_envio, v_pin, v_folio, p_id_cliente, p_id_direccion,
          coalesce(nullif(btrim(coalesce(p_nombre_origen, '')), ''), 'Comercio / Ubicación Externa'),
          btrim(coalesce(p_link_origen, '')),
          coalesce(nullif(btrim(coalesce(p_nombre_destino, '')), ''), 'Domicilio Particular'),
          array_to_string(v_tareas, E'\n'), v_tareas);
  return jsonb_build_object('id_venta', v_id, 'folio', v_folio, 'pin_entrega', v_pin);
end $$;
revoke all on function public.fn_crear_mandado(uuid, uuid, numeric, text, text, text, text[]) from public;
grant execute on function public.fn_crear_mandado(uuid, uuid, numeric, text, text, text, text[]) to authenticated, service_role;

-- The manager keeps his fleet's name and PIN; its money columns are the platform's.
revoke insert, update on public.flotillas from authenticated;
grant insert (id, nombre, id_administrador, pin_acceso) on public.flotillas to authenticated;
grant update (nombre, pin_acceso) on public.flotillas to authenticated;
