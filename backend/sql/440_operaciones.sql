-- Repeated operations. A function that takes p_id_operacion (one id per
-- confirmation, kept by the client across retries and queue replays) answers a
-- repeat with the answer it kept the first time, and changes nothing.
--
--   v_previa := interno.operacion_previa(p_id_operacion, 'fn_x', v_negocio);
--   if v_previa is not null then return v_previa; end if;
--   ... the work ...
--   return interno.guardar_operacion(p_id_operacion, 'fn_x', v_negocio, v_respuesta);

create table if not exists public.operaciones (
  id_operacion uuid primary key,
  id_negocio uuid not null references public.negocios(id) on delete cascade,
  funcion text not null,
  respuesta jsonb not null,
  creado_en timestamptz not null default now()
);
alter table public.operaciones enable row level security;
revoke all on public.operaciones from public, anon, authenticated;

-- The kept answer of an operation, or null when it is new (or has no id). The id
-- is locked for the transaction first: a repeat running at the same time waits
-- for the first to commit and then finds its answer.
create or replace function interno.operacion_previa(p_id uuid, p_funcion text, p_id_negocio uuid)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare o public.operaciones;
begin
  if p_id is null then
    return null;
  end if;
  perform pg_advisory_xact_lock(hashtextextended('operacion:' || p_id::text, 0));
  select * into o from operaciones where id_operacion = p_id;
  if not found then
    return null;
  end if;
  if o.funcion <> p_funcion or o.id_negocio is distinct from p_id_negocio then
    raise exception 'La operación % pertenece a otra acción.', p_id using errcode = 'P0001';
  end if;
  return o.respuesta;
end $$;

-- Keeps the answer of a new operation and returns it.
create or replace function interno.guardar_operacion(p_id uuid, p_funcion text, p_id_negocio uuid,
                                                     p_respuesta jsonb)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  if p_id is not null then
    insert into operaciones (id_operacion, id_negocio, funcion, respuesta)
    values (p_id, p_id_negocio, p_funcion, p_respuesta);
  end if;
  return p_respuesta;
end $$;

revoke all on function interno.operacion_previa(uuid, text, uuid) from public;
revoke all on function interno.guardar_operacion(uuid, text, uuid, jsonb) from public;
