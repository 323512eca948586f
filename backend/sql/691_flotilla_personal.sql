-- A fleet's people: counter operators (their PIN hashes out of clients' reach) and
-- the cash couriers hand over to their manager.

alter table public.operadores_flotilla add column if not exists token_qr text;
alter table public.repartidores add column if not exists deuda_plataforma numeric(12,2) not null default 0;
-- Whether the fleet has its PIN: what devices need to know, instead of the hash.
alter table public.flotillas add column if not exists tiene_pin boolean
  generated always as (pin_acceso is not null) stored;

-- PIN hashes and link tokens are written by clients, never read back.
revoke select on public.operadores_flotilla from authenticated;
grant select (id, id_flotilla, nombre, telefono, activo, creado_en) on public.operadores_flotilla to authenticated;
revoke insert, update on public.operadores_flotilla from authenticated;
grant insert (id_flotilla, nombre, telefono, pin_acceso, token_qr, activo) on public.operadores_flotilla to authenticated;
grant update (nombre, telefono, pin_acceso, activo) on public.operadores_flotilla to authenticated;
revoke select on public.flotillas from authenticated;
grant select (id, nombre, id_administrador, creado_en, tiene_pin, deuda_plataforma, comision_cobalu_monto,
              comision_flotilla_porcentaje) on public.flotillas to authenticated;

-- One row per hand-over of a courier's cash to the fleet's manager.
create table if not exists public.cortes_repartidor (
  id uuid primary key default gen_random_uuid(),
  id_repartidor text not null references public.repartidores(id) on delete cascade,
  id_flotilla uuid not null references public.flotillas(id) on delete cascade,
  monto numeric(12,2) not null check (monto > 0),
  deuda_anterior numeric(12,2) not null,
  deuda_restante numeric(12,2) not null,
  id_usuario text,
  creado_en timestamptz not null default now()
);
create index if not exists cortes_repartidor_idx on public.cortes_repartidor(id_repartidor, creado_en desc);
alter table public.cortes_repartidor enable row level security;
drop policy if exists cortes_repartidor_leer on public.cortes_repartidor;
create policy cortes_repartidor_leer on public.cortes_repartidor for select to authenticated
  using (interno.administra_flotilla(id_flotilla) or id_repartidor = auth.uid());
revoke all on public.cortes_repartidor from anon, authenticated;
grant select on public.cortes_repartidor to authenticated;

-- A fleet's operations have no business: the kept answers of its repeated
-- operations carry the fleet instead (checked by the function).
alter table public.operaciones alter column id_negocio drop not null;

-- The manager received p_monto of the courier's cash: the debt goes down by it
-- under the courier's row lock. A repeated p_id_operacion answers the first
-- hand-over and books nothing. Answers {id, deuda_anterior, deuda_restante}.
create or replace function public.fn_liquidar_deuda_repartidor_flotilla(
  p_id_repartidor text, p_monto numeric, p_id_operacion uuid default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  r public.repartidores;
  v_previa jsonb;
  v_id uuid := gen_random_uuid();
  v_restante numeric;
  v_respuesta jsonb;
begin
  select * into r from repartidores where id = p_id_repartidor for update;
  if not found or r.id_flotilla is null or not (interno.es_servidor() or interno.administra_flotilla(r.id_flotilla)) then
    raise exception 'Repartidor % no existe', coalesce(p_id_repartidor, '') using errcode = 'P0001';
  end if;
  v_previa := interno.operacion_previa(p_id_operacion, 'fn_liquidar_deuda_repartidor_flotilla', null);
  if v_previa is not null then
    if v_previa->>'id_flotilla' is distinct from r.id_flotilla::text then
      raise exception 'La operación % pertenece a otra acción.', p_id_operacion using errcode = 'P0001';
    end if;
    return v_previa - 'id_flotilla';
  end if;
  perform interno.exigir_finito(p_monto, 'p_monto');
  if p_monto is null or round(p_monto, 2) <= 0 then
    raise exception 'El monto debe ser mayor a 0.' using errcode = 'P0001';
  end if;
  v_restante := round(r.deuda_plataforma - p_monto, 2);
  update repartidores set deuda_plataforma = v_restante where id = r.id;
  insert into cortes_repartidor (id, id_repartidor, id_flotilla, monto, deuda_anterior, deuda_restante, id_usuario)
  values (v_id, r.id, r.id_flotilla, round(p_monto, 2), r.deuda_plataforma, v_restante, auth.uid());
  v_respuesta := jsonb_build_object('id', v_id, 'deuda_anterior', r.deuda_plataforma, 'deuda_restante', v_restante);
  perform interno.guardar_operacion(p_id_operacion, 'fn_liquidar_deuda_repartidor_flotilla', null,
                                    v_respuesta || jsonb_build_object('id_flotilla', r.id_flotilla));
  return v_respuesta;
end $$;

revoke all on function public.fn_liquidar_deuda_repartidor_flotilla(text, numeric, uuid) from public, anon;
grant execute on function public.fn_liquidar_deuda_repartidor_flotilla(text, numeric, uuid) to authenticated, service_role;
