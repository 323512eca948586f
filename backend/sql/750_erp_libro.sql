-- The owner's books: groups with a running balance, a two-level category tree and the
-- ledger of income, expenses and transfers. Balances move only here and in the credit
-- functions, by locked increments, each posting in one transaction. Only the business's
-- administrators read and write the ledger; any member's closed cash session posts its
-- sales as income once.

-- Groups ----------------------------------------------------------------------------

do $$
begin
  if not exists (select 1 from pg_constraint where conname = 'grupos_negocio_nombre_unico') then
    if not exists (select 1 from public.grupos_negocio group by id_negocio, nombre having count(*) > 1) then
      alter table public.grupos_negocio add constraint grupos_negocio_nombre_unico unique (id_negocio, nombre);
    else
      raise notice 'grupos_negocio tiene nombres repetidos: la restricción única queda pendiente';
    end if;
  end if;
end $$;

create or replace function interno.erp_exigir_admin(p_id_negocio uuid) returns void
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  if interno.es_servidor() then return; end if;
  perform interno.exigir_negocio(p_id_negocio);
  if not interno.es_admin_negocio(p_id_negocio) then
    raise exception 'Solo los administradores del negocio pueden usar la Consola ERP.' using errcode = '42501';
  end if;
end $$;

-- A client's own write of a ledger table: administrators of the token's business only.
create or replace function interno.erp_escritura_admin() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  perform interno.erp_exigir_admin(auth.id_negocio());
  return null;
end $$;

create or replace function interno.grupos_balance_protegido() returns trigger
language plpgsql as $$
begin
  if (tg_op = 'INSERT' and coalesce(new.balance, 0) <> 0)
     or (tg_op = 'UPDATE' and new.balance is distinct from old.balance) then
    raise exception 'El saldo de un grupo solo cambia con movimientos y traspasos.' using errcode = '42501';
  end if;
  return new;
end $$;

create or replace function interno.erp_actualizado_en() returns trigger
language plpgsql as $$
begin
  new.actualizado_en := now();
  return new;
end $$;

drop trigger if exists grupos_balance_protegido on public.grupos_negocio;
create trigger grupos_balance_protegido before insert or update on public.grupos_negocio
  for each row when (current_user in ('anon', 'authenticated'))
  execute function interno.grupos_balance_protegido();
drop trigger if exists actualizado_en on public.grupos_negocio;
create trigger actualizado_en before update on public.grupos_negocio
  for each row execute function interno.erp_actualizado_en();

-- Categories ------------------------------------------------------------------------

alter table public.erp_categorias
  add column if not exists id_categoria_padre uuid references public.erp_categorias(id_categoria_erp) on delete set null,
  add column if not exists id_empleado text,
  add column if not exists presupuesto_mensual numeric(14,2) not null default 0,
  add column if not exists actualizado_en timestamptz not null default now(),
  add column if not exists id_grupo uuid references public.grupos_negocio(id_grupo) on delete set null;
create index if not exists erp_categorias_padre_idx on public.erp_categorias(id_categoria_padre)
  where id_categoria_padre is not null;

do $$
begin
  if not exists (select 1 from pg_constraint where conname = 'erp_categorias_nombre_unico') then
    if not exists (select 1 from public.erp_categorias group by id_negocio, tipo, id_categoria_padre, nombre
                    having count(*) > 1) then
      alter table public.erp_categorias add constraint erp_categorias_nombre_unico
        unique nulls not distinct (id_negocio, tipo, id_categoria_padre, nombre);
    else
      raise notice 'erp_categorias tiene nombres repetidos: la restricción única queda pendiente';
    end if;
  end if;
end $$;

-- Two levels: a parent is a principal category of the same business and kind, and a
-- category with sub-categories stays principal and keeps their kind.
create or replace function interno.erp_categorias_arbol() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
declare p public.erp_categorias;
begin
  if new.id_categoria_padre is not null then
    select * into p from erp_categorias where id_categoria_erp = new.id_categoria_padre;
    if not found or p.id_categoria_erp = new.id_categoria_erp or p.id_negocio <> new.id_negocio
       or p.tipo <> new.tipo or p.id_categoria_padre is not null
       or exists (select 1 from erp_categorias h where h.id_categoria_padre = new.id_categoria_erp) then
      raise exception 'La categoría padre debe ser una categoría principal del mismo tipo.' using errcode = 'P0001';
    end if;
  elsif tg_op = 'UPDATE' and new.tipo is distinct from old.tipo
        and exists (select 1 from erp_categorias h where h.id_categoria_padre = new.id_categoria_erp) then
    raise exception 'La categoría padre debe ser una categoría principal del mismo tipo.' using errcode = 'P0001';
  end if;
  return new;
end $$;

-- The system flag is the functions' own: a client's write keeps it as it was.
create or replace function interno.erp_categorias_sistema() returns trigger
language plpgsql as $$
begin
  new.es_sistema := case when tg_op = 'INSERT' then false else old.es_sistema end;
  return new;
end $$;

-- A delete would null the movements' category or orphan the sub-categories: refused.
-- Deletes cascading from the business pass.
create or replace function interno.erp_categorias_borrar() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  if pg_trigger_depth() > 1 then return old; end if;
  if old.es_sistema then
    raise exception 'La categoría del sistema no puede eliminarse.' using errcode = 'P0001';
  end if;
  if exists (select 1 from erp_categorias h where h.id_categoria_padre = old.id_categoria_erp)
     or exists (select 1 from erp_transacciones t where t.id_categoria_erp = old.id_categoria_erp)
     or exists (select 1 from erp_transacciones t where t.id_subcategoria_erp = old.id_categoria_erp) then
    raise exception 'No se puede eliminar la categoría "%": tiene movimientos o subcategorías.', old.nombre
      using errcode = 'P0001';
  end if;
  return old;
end $$;

drop trigger if exists erp_categorias_arbol on public.erp_categorias;
create trigger erp_categorias_arbol before insert or update of id_categoria_padre, tipo, id_negocio
  on public.erp_categorias for each row execute function interno.erp_categorias_arbol();
drop trigger if exists erp_categorias_sistema on public.erp_categorias;
create trigger erp_categorias_sistema before insert or update on public.erp_categorias
  for each row when (current_user in ('anon', 'authenticated'))
  execute function interno.erp_categorias_sistema();
drop trigger if exists erp_categorias_borrar on public.erp_categorias;
create trigger erp_categorias_borrar before delete on public.erp_categorias
  for each row execute function interno.erp_categorias_borrar();
drop trigger if exists actualizado_en on public.erp_categorias;
create trigger actualizado_en before update on public.erp_categorias
  for each row execute function interno.erp_actualizado_en();

-- Movements -------------------------------------------------------------------------

alter table public.erp_transacciones
  add column if not exists id_subcategoria_erp uuid references public.erp_categorias(id_categoria_erp) on delete set null,
  add column if not exists id_proveedor uuid,
  add column if not exists distribucion_prorrateo jsonb not null default '[]'::jsonb,
  add column if not exists comprobantes text[] not null default '{}',
  add column if not exists actualizado_en timestamptz not null default now();
alter table public.erp_transacciones alter column monto type numeric(14,2);
do $$
begin
  if not exists (select 1 from pg_constraint where conname = 'erp_transacciones_monto_positivo') then
    alter table public.erp_transacciones add constraint erp_transacciones_monto_positivo check (monto > 0) not valid;
  end if;
end $$;
create index if not exists erp_transacciones_etiquetas_idx on public.erp_transacciones using gin (etiquetas);
create index if not exists erp_transacciones_grupo_idx on public.erp_transacciones(id_grupo) where id_grupo is not null;
drop trigger if exists actualizado_en on public.erp_transacciones;
create trigger actualizado_en before update on public.erp_transacciones
  for each row execute function interno.erp_actualizado_en();

-- Sessions already posted as income; the key makes a second posting find it.
create table if not exists public.erp_cortes_contabilizados (
  id_corte uuid primary key references public.cortes_caja(id_corte) on delete cascade,
  id_negocio uuid not null references public.negocios(id) on delete cascade,
  creado_en timestamptz not null default now()
);
alter table public.erp_cortes_contabilizados enable row level security;
revoke all on public.erp_cortes_contabilizados from public, anon, authenticated;

-- Rights: administrators read; groups and categories are written by them directly,
-- movements only through the functions below.
do $$
declare t text;
begin
  foreach t in array array['grupos_negocio', 'erp_categorias', 'erp_transacciones'] loop
    execute format('drop policy if exists negocio_propio on public.%I', t);
    execute format('drop policy if exists negocio_propio_leer on public.%I', t);
    execute format('drop policy if exists admin_negocio on public.%I', t);
  end loop;
end $$;
-- The credit screens of any member pick a group to post to: groups stay readable.
create policy negocio_propio_leer on public.grupos_negocio for select to authenticated
  using (id_negocio = auth.id_negocio());
create policy admin_negocio on public.grupos_negocio for all to authenticated
  using (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio))
  with check (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio));
create policy admin_negocio on public.erp_categorias for all to authenticated
  using (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio))
  with check (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio));
create policy admin_negocio on public.erp_transacciones for select to authenticated
  using (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio));
grant select, insert, update, delete on public.grupos_negocio, public.erp_categorias to authenticated;
revoke insert, update, delete on public.erp_transacciones from anon, authenticated;
grant select on public.erp_transacciones to authenticated;

drop trigger if exists erp_escritura_admin on public.grupos_negocio;
create trigger erp_escritura_admin before insert or update or delete on public.grupos_negocio
  for each statement when (current_user in ('anon', 'authenticated'))
  execute function interno.erp_escritura_admin();
drop trigger if exists erp_escritura_admin on public.erp_categorias;
create trigger erp_escritura_admin before insert or update or delete on public.erp_categorias
  for each statement when (current_user in ('anon', 'authenticated'))
  execute function interno.erp_escritura_admin();

-- References of another business are refused (390_derechos.sql).
do $$
declare r record;
begin
  for r in select * from (values
      ('grupos_negocio', '{}'),
      ('erp_categorias', '{id_proveedor:proveedor,id_categoria_padre:categoria_erp,id_grupo:grupo_erp}'),
      ('erp_transacciones', '{id_categoria_erp:categoria_erp,id_subcategoria_erp:categoria_erp,id_grupo:grupo_erp}')
    ) as x(tabla, refs)
  loop
    execute format('drop trigger if exists filas_del_negocio on public.%I', r.tabla);
    execute format('create trigger filas_del_negocio before insert or update or delete on public.%I '
                   'for each row execute function interno.filas_del_negocio(%s)', r.tabla,
                   (select coalesce(string_agg(quote_literal(a), ', '), '') from unnest(r.refs::text[]) a));
  end loop;
end $$;

-- Balance rules --------------------------------------------------------------------

-- What a movement does to the balances: income with a group adds; an expense takes from
-- its group, or from each group of its split by the share's amount; the rest moves none.
create or replace function interno.erp_efecto(p public.erp_transacciones)
returns table (id_grupo uuid, delta numeric)
language sql immutable as $$
  select p.id_grupo, p.monto
   where p.tipo = 'ingreso' and p.id_grupo is not null
  union all
  select p.id_grupo, -p.monto
   where p.tipo = 'gasto' and p.tipo_asignacion = 'especifico' and p.id_grupo is not null
  union all
  select (s->>'id_grupo')::uuid, -(s->>'monto')::numeric
    from jsonb_array_elements(case when p.tipo = 'gasto' and p.tipo_asignacion = 'prorrateo'
                                        and jsonb_typeof(p.distribucion_prorrateo) = 'array'
                                   then p.distribucion_prorrateo else '[]'::jsonb end) s
$$;

-- Applies the summed deltas, groups locked in id order (no deadlock between postings).
create or replace function interno.erp_mover_balances(p_id_negocio uuid, p_deltas jsonb) returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare r record;
begin
  for r in select (d->>'id_grupo')::uuid as g, sum((d->>'delta')::numeric) as delta
             from jsonb_array_elements(p_deltas) d group by 1 order by 1 loop
    continue when r.delta = 0;
    update grupos_negocio set balance = balance + r.delta
     where id_grupo = r.g and id_negocio = p_id_negocio;
  end loop;
end $$;

create or replace function interno.erp_texto(p_valor jsonb) returns text
language sql immutable as $$
  select nullif(btrim(case when p_valor is null or jsonb_typeof(p_valor) = 'null' then null
                           when jsonb_typeof(p_valor) = 'string' then p_valor #>> '{}'
                           else p_valor::text end), '')
$$;

create or replace function interno.erp_lista_texto(p_valor jsonb) returns text[]
language sql immutable as $$
  select coalesce(array_agg(x order by n), '{}')
    from jsonb_array_elements_text(case when jsonb_typeof(p_valor) = 'array' then p_valor else '[]'::jsonb end)
         with ordinality e(x, n)
$$;

-- The split as stored: active groups of the business, amounts in centavos summing to
-- the movement, percentages to 100.
create or replace function interno.erp_distribucion(p_id_negocio uuid, p_monto numeric, p_split jsonb)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v jsonb := '[]'::jsonb;
  s jsonb;
  v_grupo public.grupos_negocio;
  v_monto numeric;
  v_pct numeric;
  v_suma numeric := 0;
  v_pcts numeric := 0;
begin
  if p_split is null or jsonb_typeof(p_split) <> 'array' or jsonb_array_length(p_split) = 0 then
    raise exception 'La distribución no suma el monto del movimiento.' using errcode = 'P0001';
  end if;
  for s in select * from jsonb_array_elements(p_split) loop
    select * into v_grupo from grupos_negocio
     where id_grupo = interno.uuid_o_nulo(s->>'id_grupo') and id_negocio = p_id_negocio and activo;
    if not found then
      raise exception 'Un grupo de la distribución no existe o no está activo.' using errcode = 'P0001';
    end if;
    begin
      v_monto := round((s->>'monto')::numeric, 2);
      v_pct := coalesce((s->>'porcentaje')::numeric, 0);
    exception when others then
      raise exception 'La distribución no suma el monto del movimiento.' using errcode = 'P0001';
    end;
    perform interno.exigir_finito(v_monto, 'monto');
    perform interno.exigir_finito(v_pct, 'porcentaje');
    if v_monto is null or v_monto < 0 or v_pct < 0 or v_pct > 100 then
      raise exception 'La distribución no suma el monto del movimiento.' using errcode = 'P0001';
    end if;
    v_suma := v_suma + v_monto;
    v_pcts := v_pcts + v_pct;
    v := v || jsonb_build_array(jsonb_build_object('id_grupo', v_grupo.id_grupo, 'nombre_grupo',
           coalesce(interno.erp_texto(s->'nombre_grupo'), v_grupo.nombre), 'porcentaje', v_pct, 'monto', v_monto));
  end loop;
  if v_suma <> p_monto or abs(v_pcts - 100) >= 0.05 then
    raise exception 'La distribución no suma el monto del movimiento.' using errcode = 'P0001';
  end if;
  return v;
end $$;

-- Records a movement (insert, or update by id): an update first takes back what the
-- stored row did to the balances, then applies the new row.
create or replace function public.fn_erp_registrar_transaccion(p_movimiento jsonb, p_id_operacion uuid default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  m jsonb := coalesce(p_movimiento, '{}'::jsonb);
  v_negocio uuid := interno.uuid_o_nulo(m->>'id_negocio');
  v_id uuid := interno.uuid_o_nulo(m->>'id_transaccion');
  v_previa jsonb;
  v_antes public.erp_transacciones;
  n public.erp_transacciones;
  v_deltas jsonb := '[]'::jsonb;
begin
  perform interno.erp_exigir_admin(v_negocio);
  v_previa := interno.operacion_previa(p_id_operacion, 'fn_erp_registrar_transaccion', v_negocio);
  if v_previa is not null then return v_previa; end if;

  n.id_negocio := v_negocio;
  n.tipo := coalesce(interno.erp_texto(m->'tipo'), 'gasto');
  n.tipo_asignacion := coalesce(interno.erp_texto(m->'tipo_asignacion'), 'especifico');
  if n.tipo not in ('gasto', 'ingreso', 'transferencia') then
    raise exception 'Tipo de movimiento desconocido: %', n.tipo using errcode = 'P0001';
  end if;
  if n.tipo_asignacion not in ('especifico', 'prorrateo', 'matriz') then
    raise exception 'Asignación desconocida: %', n.tipo_asignacion using errcode = 'P0001';
  end if;
  begin
    n.monto := round((m->>'monto')::numeric, 2);
    n.fecha := coalesce((m->>'fecha')::timestamp, localtimestamp);
  exception when others then
    raise exception 'El monto o la fecha del movimiento no son válidos.' using errcode = 'P0001';
  end;
  perform interno.exigir_finito(n.monto, 'monto');
  if n.monto is null or n.monto <= 0 then
    raise exception 'El monto debe ser mayor a 0.' using errcode = 'P0001';
  end if;
  n.id_grupo := case when n.tipo_asignacion = 'matriz' then null else interno.uuid_o_nulo(m->>'id_grupo') end;
  n.id_categoria_erp := interno.uuid_o_nulo(m->>'id_categoria_erp');
  n.id_subcategoria_erp := interno.uuid_o_nulo(m->>'id_subcategoria_erp');
  n.id_proveedor := interno.uuid_o_nulo(m->>'id_proveedor');
  n.id_usuario := coalesce(interno.erp_texto(m->'id_usuario'), interno.usuario_actuante());
  n.descripcion := interno.erp_texto(m->'descripcion');
  n.metodo_pago := coalesce(interno.erp_texto(m->'metodo_pago'), 'efectivo');
  n.comprobantes := interno.erp_lista_texto(m->'comprobantes');
  n.etiquetas := interno.erp_lista_texto(m->'etiquetas');
  n.distribucion_prorrateo := case when n.tipo_asignacion = 'prorrateo'
                                   then interno.erp_distribucion(v_negocio, n.monto, m->'distribucion_prorrateo')
                                   else '[]'::jsonb end;
  if n.id_grupo is not null
     and not exists (select 1 from grupos_negocio where id_grupo = n.id_grupo and id_negocio = v_negocio) then
    raise exception 'El grupo % no pertenece a este negocio', n.id_grupo using errcode = 'P0001';
  end if;

  if v_id is not null then
    select * into v_antes from erp_transacciones where id_transaccion = v_id and id_negocio = v_negocio for update;
    if not found then
      raise exception 'El movimiento % no existe.', v_id using errcode = 'P0001';
    end if;
  end if;
  if (v_antes.id_transaccion is null and n.tipo = 'transferencia')
     or (v_antes.id_transaccion is not null and (v_antes.tipo = 'transferencia') <> (n.tipo = 'transferencia'))
     or (v_antes.tipo = 'transferencia' and (n.monto <> v_antes.monto or n.id_grupo is distinct from v_antes.id_grupo)) then
    raise exception 'Los traspasos solo se registran entre cuentas.' using errcode = 'P0001';
  end if;

  if v_antes.id_transaccion is not null then
    select coalesce(jsonb_agg(jsonb_build_object('id_grupo', e.id_grupo, 'delta', -e.delta)), '[]')
      into v_deltas from interno.erp_efecto(v_antes) e;
    update erp_transacciones set
        id_grupo = n.id_grupo, id_categoria_erp = n.id_categoria_erp, id_subcategoria_erp = n.id_subcategoria_erp,
        id_proveedor = n.id_proveedor, id_usuario = n.id_usuario, tipo = n.tipo, monto = n.monto, fecha = n.fecha,
        descripcion = n.descripcion, metodo_pago = n.metodo_pago, tipo_asignacion = n.tipo_asignacion,
        distribucion_prorrateo = n.distribucion_prorrateo, comprobantes = n.comprobantes, etiquetas = n.etiquetas
     where id_transaccion = v_id returning * into n;
  else
    insert into erp_transacciones (id_negocio, id_grupo, id_categoria_erp, id_subcategoria_erp, id_proveedor,
                                   id_usuario, tipo, monto, fecha, descripcion, metodo_pago, tipo_asignacion,
                                   distribucion_prorrateo, comprobantes, etiquetas)
    values (n.id_negocio, n.id_grupo, n.id_categoria_erp, n.id_subcategoria_erp, n.id_proveedor, n.id_usuario,
            n.tipo, n.monto, n.fecha, n.descripcion, n.metodo_pago, n.tipo_asignacion, n.distribucion_prorrateo,
            n.comprobantes, n.etiquetas)
    returning * into n;
  end if;
  select v_deltas || coalesce(jsonb_agg(jsonb_build_object('id_grupo', e.id_grupo, 'delta', e.delta)), '[]')
    into v_deltas from interno.erp_efecto(n) e;
  perform interno.erp_mover_balances(v_negocio, v_deltas);
  return interno.guardar_operacion(p_id_operacion, 'fn_erp_registrar_transaccion', v_negocio, to_jsonb(n));
end $$;

-- Moves money between two active groups: both balances and both tagged movements.
create or replace function public.fn_erp_transferir_fondos(
  p_id_negocio uuid, p_id_grupo_origen uuid, p_id_grupo_destino uuid, p_id_usuario text,
  p_concepto text, p_monto numeric, p_fecha timestamp default null, p_id_operacion uuid default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_previa jsonb;
  o public.grupos_negocio;
  d public.grupos_negocio;
  v_monto numeric := round(p_monto, 2);
  v_fecha timestamp := coalesce(p_fecha, localtimestamp);
  v_sello text := (floor(extract(epoch from clock_timestamp()) * 1000))::bigint::text;
  v_concepto text := case when nullif(btrim(p_concepto), '') is null then '' else ': ' || btrim(p_concepto) end;
  v_salida public.erp_transacciones;
  v_entrada public.erp_transacciones;
begin
  perform interno.erp_exigir_admin(p_id_negocio);
  v_previa := interno.operacion_previa(p_id_operacion, 'fn_erp_transferir_fondos', p_id_negocio);
  if v_previa is not null then return v_previa; end if;
  if p_id_grupo_origen is not distinct from p_id_grupo_destino then
    raise exception 'El grupo de origen y destino no pueden ser el mismo.' using errcode = 'P0001';
  end if;
  perform interno.exigir_finito(p_monto, 'p_monto');
  if v_monto is null or v_monto <= 0 then
    raise exception 'El monto a transferir debe ser mayor a 0.' using errcode = 'P0001';
  end if;
  -- Both rows locked in id order.
  perform 1 from grupos_negocio where id_grupo in (p_id_grupo_origen, p_id_grupo_destino)
   order by id_grupo for update;
  select * into o from grupos_negocio where id_grupo = p_id_grupo_origen and id_negocio = p_id_negocio and activo;
  select * into d from grupos_negocio where id_grupo = p_id_grupo_destino and id_negocio = p_id_negocio and activo;
  if o.id_grupo is null or d.id_grupo is null then
    raise exception 'Uno de los grupos de la transferencia no fue encontrado.' using errcode = 'P0001';
  end if;
  update grupos_negocio set balance = balance - v_monto where id_grupo = o.id_grupo;
  update grupos_negocio set balance = balance + v_monto where id_grupo = d.id_grupo;
  insert into erp_transacciones (id_negocio, id_grupo, id_usuario, tipo, monto, fecha, descripcion, metodo_pago,
                                 tipo_asignacion, etiquetas)
  values (p_id_negocio, o.id_grupo, p_id_usuario, 'transferencia', v_monto, v_fecha,
          'Traspaso enviado a ' || d.nombre || v_concepto, 'transferencia', 'especifico',
          array['transferencia', 'traspaso_salida', 'transfer_' || v_sello, 'hacia_' || d.id_grupo])
  returning * into v_salida;
  insert into erp_transacciones (id_negocio, id_grupo, id_usuario, tipo, monto, fecha, descripcion, metodo_pago,
                                 tipo_asignacion, etiquetas)
  values (p_id_negocio, d.id_grupo, p_id_usuario, 'transferencia', v_monto, v_fecha,
          'Traspaso recibido de ' || o.nombre || v_concepto, 'transferencia', 'especifico',
          array['transferencia', 'traspaso_entrada', 'transfer_' || v_sello, 'desde_' || o.id_grupo])
  returning * into v_entrada;
  return interno.guardar_operacion(p_id_operacion, 'fn_erp_transferir_fondos', p_id_negocio,
                                   jsonb_build_object('salida', to_jsonb(v_salida), 'entrada', to_jsonb(v_entrada)));
end $$;

-- The business's income category for posted sales: the active one of highest orden,
-- else "Ventas de Caja (POS)" (reactivated when it exists inactive).
create or replace function interno.erp_categoria_ingreso(p_id_negocio uuid) returns public.erp_categorias
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v public.erp_categorias;
begin
  perform pg_advisory_xact_lock(hashtextextended('erp_categoria_ingreso:' || p_id_negocio, 0));
  select * into v from erp_categorias where id_negocio = p_id_negocio and tipo = 'ingreso' and activo
   order by orden desc nulls last, creado_en limit 1;
  if found then return v; end if;
  update erp_categorias set activo = true
   where id_negocio = p_id_negocio and tipo = 'ingreso' and id_categoria_padre is null
     and nombre = 'Ventas de Caja (POS)'
  returning * into v;
  if found then return v; end if;
  insert into erp_categorias (id_negocio, id_grupo, nombre, tipo, icono, color, orden, activo)
  values (p_id_negocio, null, 'Ventas de Caja (POS)', 'ingreso', 'store', '#10B981', 0, true)
  returning * into v;
  return v;
end $$;

create or replace function public.fn_erp_garantizar_categoria_ingreso(p_id_negocio uuid) returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  perform interno.erp_exigir_admin(p_id_negocio);
  return to_jsonb(interno.erp_categoria_ingreso(p_id_negocio));
end $$;

-- Posts a closed session's paid sales as income, one movement per group in the order
-- the groups first receive a line. Each line goes to the first group (by orden) whose
-- catalogue filter names its product or category, else to the first whole-catalogue
-- group, else to no group. A session posts once: its marker is taken first.
create or replace function public.fn_erp_procesar_corte_caja(p_id_corte uuid, p_id_negocio uuid,
                                                             p_id_usuario text default null,
                                                             p_fecha timestamp default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  c public.cortes_caja;
  v_categoria public.erp_categorias;
  v_metodo text;
  -- A client's posting is dated and signed by the server (an administrator, or the
  -- session's own cashier, posts it); only the server's own jobs name a date and author.
  v_fecha timestamp := case when interno.es_servidor() then coalesce(p_fecha, localtimestamp) else localtimestamp end;
  v_autor text := case when interno.es_servidor() then p_id_usuario else interno.usuario_actuante() end;
  v_corto text := left(p_id_corte::text, 6);
  r record;
  t public.erp_transacciones;
  v_res jsonb := '[]'::jsonb;
begin
  if not interno.es_servidor() then perform interno.exigir_negocio(p_id_negocio); end if;
  select * into c from cortes_caja where id_corte = p_id_corte and id_negocio = p_id_negocio;
  -- The cashier who closes her own session posts it, as an administrator may any.
  if not (found and c.id_usuario is not null and c.id_usuario = interno.usuario_actuante()) then
    perform interno.erp_exigir_admin(p_id_negocio);
  end if;
  if c.id_corte is null then
    raise exception 'Corte de caja % no existe', p_id_corte using errcode = 'P0001';
  end if;
  if c.estado <> 'cerrada' then
    raise exception 'El corte de caja sigue abierto.' using errcode = 'P0001';
  end if;
  insert into erp_cortes_contabilizados (id_corte, id_negocio) values (p_id_corte, p_id_negocio)
  on conflict (id_corte) do nothing;
  if not found then return '[]'::jsonb; end if;

  v_categoria := interno.erp_categoria_ingreso(p_id_negocio);
  select coalesce(nullif(v.metodo_pago, ''), 'efectivo') into v_metodo
    from ventas v where v.id_corte = p_id_corte and v.id_negocio = p_id_negocio and v.estado_venta = 'Pagada'
   order by v.creado_en desc, v.id_venta desc limit 1;
  if v_metodo is null then return '[]'::jsonb; end if;

  for r in
    with g as (
      select gr.id_grupo, gr.nombre, coalesce(gr.filtro_catalogo, '{}'::jsonb) as f,
             row_number() over (order by gr.orden nulls last, gr.creado_en, gr.id_grupo) as rn
        from grupos_negocio gr where gr.id_negocio = p_id_negocio and gr.activo),
    lineas as (
      select d.subtotal, d.id_producto::text as producto, p.id_categoria::text as categoria,
             row_number() over (order by v.creado_en, v.id_venta, d.orden) as pos
        from ventas v
        join detalles_venta d on d.id_venta = v.id_venta
        left join productos p on p.id = d.id_producto
       where v.id_corte = p_id_corte and v.id_negocio = p_id_negocio and v.estado_venta = 'Pagada'
         and d.subtotal > 0),
    asignadas as (
      select l.subtotal, l.pos, coalesce(
          (select g.id_grupo from g
            where g.f->'todo_el_catalogo' is distinct from 'true'::jsonb
              and ((l.producto is not null and jsonb_typeof(g.f->'productos') = 'array'
                    and exists (select 1 from jsonb_array_elements_text(g.f->'productos') x where x = l.producto))
                or (l.categoria is not null and jsonb_typeof(g.f->'categorias') = 'array'
                    and exists (select 1 from jsonb_array_elements_text(g.f->'categorias') x where x = l.categoria)))
            order by g.rn limit 1),
          (select g.id_grupo from g where g.f->'todo_el_catalogo' = 'true'::jsonb order by g.rn limit 1)) as id_grupo
        from lineas l)
    select a.id_grupo, sum(a.subtotal) as total, min(a.pos) as primera,
           coalesce((select g.nombre from g where g.id_grupo = a.id_grupo), 'Caja General') as nombre
      from asignadas a group by a.id_grupo order by primera
  loop
    continue when r.total <= 0;
    insert into erp_transacciones (id_negocio, id_grupo, id_categoria_erp, id_usuario, tipo, monto, fecha,
                                   descripcion, metodo_pago, tipo_asignacion, etiquetas)
    values (p_id_negocio, r.id_grupo, v_categoria.id_categoria_erp, v_autor,
            'ingreso', r.total, v_fecha, 'Ventas Turno #' || v_corto || ' - ' || r.nombre, v_metodo, 'especifico',
            array['corte_caja', 'corte_' || p_id_corte, 'grupo_' || coalesce(r.id_grupo::text, 'general'), 'pos_auto'])
    returning * into t;
    if r.id_grupo is not null then
      update grupos_negocio set balance = balance + r.total where id_grupo = r.id_grupo;
    end if;
    v_res := v_res || jsonb_build_array(to_jsonb(t));
  end loop;
  return v_res;
end $$;

revoke all on function interno.erp_exigir_admin(uuid) from public;
revoke all on function interno.erp_mover_balances(uuid, jsonb) from public;
revoke all on function interno.erp_distribucion(uuid, numeric, jsonb) from public;
revoke all on function interno.erp_categoria_ingreso(uuid) from public;
revoke all on function public.fn_erp_registrar_transaccion(jsonb, uuid) from public;
revoke all on function public.fn_erp_transferir_fondos(uuid, uuid, uuid, text, text, numeric, timestamp, uuid) from public;
revoke all on function public.fn_erp_garantizar_categoria_ingreso(uuid) from public;
revoke all on function public.fn_erp_procesar_corte_caja(uuid, uuid, text, timestamp) from public;
grant execute on function public.fn_erp_registrar_transaccion(jsonb, uuid) to authenticated;
grant execute on function public.fn_erp_transferir_fondos(uuid, uuid, uuid, text, text, numeric, timestamp, uuid)
  to authenticated;
grant execute on function public.fn_erp_garantizar_categoria_ingreso(uuid) to authenticated;
grant execute on function public.fn_erp_procesar_corte_caja(uuid, uuid, text, timestamp) to authenticated;
