-- The acting member of a fleet. A fleet has no business: the device signs in as the
-- fleet's manager, and whoever entered a PIN acts (the manager itself or one of its
-- operators). A PIN accepted online opens a grant bound to the identity and the
-- fleet; the token minter adds "id_flotilla", "id_empleado" (the operator, or the
-- manager), "rol_empleado" ("fleet_manager" / "fleet_operator") and "id_concesion"
-- while it is valid. Fleet writes reserved to the manager read the acting role
-- through interno.rol_flotilla_actuante().

create table if not exists interno.concesiones_flotilla (
  ref uuid primary key default gen_random_uuid(),
  -- sha-256 of the id handed to the device; the id itself is never stored.
  secreto_hash text not null unique,
  uid text not null,
  id_flotilla uuid not null references public.flotillas(id) on delete cascade,
  -- null: the manager acting as itself.
  id_operador uuid references public.operadores_flotilla(id) on delete cascade,
  creado_en timestamptz not null default now(),
  vence_en timestamptz not null,
  terminado_en timestamptz
);
create index if not exists concesiones_flotilla_abiertas_idx
  on interno.concesiones_flotilla(uid, id_flotilla) where terminado_en is null;
revoke all on interno.concesiones_flotilla from public, anon, authenticated;

-- The grant while it is open, unexpired, the identity still manages the fleet and
-- the operator it names is still an active operator of that fleet. Null otherwise.
create or replace function interno.concesion_flotilla_vigente(p_ref uuid, p_uid text)
returns interno.concesiones_flotilla
language sql stable security definer set search_path = pg_catalog, public as $$
  select c.* from interno.concesiones_flotilla c
    join flotillas f on f.id = c.id_flotilla
    left join operadores_flotilla o on o.id = c.id_operador
   where c.ref = p_ref and c.uid = p_uid and c.terminado_en is null and c.vence_en > now()
     and f.id_administrador = p_uid
     and (c.id_operador is null or (o.id_flotilla = c.id_flotilla and o.activo is true))
$$;

-- The role the request acts with in a fleet: "fleet_manager" for its manager acting
-- as itself (no acting claim, or its own fleet grant), "fleet_operator" for an
-- operator's valid grant, "ninguno" when the token's grant ended or belongs to
-- something else (a business employee acting is not the fleet's manager), null when
-- the identity does not manage the fleet.
create or replace function interno.rol_flotilla_actuante(p_id_flotilla uuid) returns text
language plpgsql stable security definer set search_path = pg_catalog, public as $$
declare
  v_ref uuid;
  c interno.concesiones_flotilla;
begin
  if interno.es_servidor() then return 'fleet_manager'; end if;
  if auth.uid() is null or p_id_flotilla is null
     or not exists (select 1 from flotillas f where f.id = p_id_flotilla and f.id_administrador = auth.uid()) then
    return null;
  end if;
  if coalesce(auth.jwt()->>'rol_empleado', '') = '' then return 'fleet_manager'; end if;
  if auth.jwt()->>'id_flotilla' is distinct from p_id_flotilla::text then return 'ninguno'; end if;
  begin
    v_ref := (auth.jwt()->>'id_concesion')::uuid;
  exception when others then
    return 'ninguno';
  end;
  c := interno.concesion_flotilla_vigente(v_ref, auth.uid());
  if c.ref is null or c.id_flotilla <> p_id_flotilla then return 'ninguno'; end if;
  return case when c.id_operador is null then 'fleet_manager' else 'fleet_operator' end;
end $$;
grant execute on function interno.rol_flotilla_actuante(uuid) to authenticated;

-- Opens the grant of an accepted fleet PIN (p_id_operador null: the manager's own),
-- ending the ones the identity held in the fleet. Answers the id for the device.
create or replace function interno.abrir_concesion_flotilla(p_id_flotilla uuid, p_id_operador uuid) returns text
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_id text;
begin
  if auth.uid() is null or auth.role() is distinct from 'authenticated' then return null; end if;
  if not exists (select 1 from flotillas f where f.id = p_id_flotilla and f.id_administrador = auth.uid()) then
    return null;
  end if;
  if p_id_operador is not null and not exists (select 1 from operadores_flotilla o
      where o.id = p_id_operador and o.id_flotilla = p_id_flotilla and o.activo is true) then
    return null;
  end if;
  update interno.concesiones_flotilla set terminado_en = now()
   where uid = auth.uid() and id_flotilla = p_id_flotilla and terminado_en is null;
  v_id := encode(extensions.gen_random_bytes(32), 'hex');
  insert into interno.concesiones_flotilla (secreto_hash, uid, id_flotilla, id_operador, vence_en)
  values (encode(extensions.digest(v_id, 'sha256'), 'hex'), auth.uid(), p_id_flotilla, p_id_operador,
          now() + interval '12 hours');
  return v_id;
end $$;

-- Sign-out or a lock on the fleet's device: the identity's grants in the fleet end.
create or replace function public.fn_terminar_flotilla_actuante(p_id_flotilla uuid) returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  update interno.concesiones_flotilla set terminado_en = now()
   where uid = auth.uid() and id_flotilla = p_id_flotilla and terminado_en is null;
end $$;
revoke all on function public.fn_terminar_flotilla_actuante(uuid) from public, anon;
grant execute on function public.fn_terminar_flotilla_actuante(uuid) to authenticated, service_role;

-- For the token minter (service role): the claims of a fleet grant id presented by
-- uid, or no row when it is forged, expired, ended, of another identity or of a fleet
-- the identity no longer manages.
create or replace function interno.claims_concesion_flotilla(p_secreto text, p_uid text)
returns table (ref uuid, id_flotilla uuid, id_empleado text, rol text, vence_en timestamptz)
language sql stable security definer set search_path = pg_catalog, public as $$
  select c.ref, c.id_flotilla, coalesce(c.id_operador::text, c.uid),
         case when c.id_operador is null then 'fleet_manager' else 'fleet_operator' end, c.vence_en
    from interno.concesiones_flotilla c
   where c.secreto_hash = encode(extensions.digest(coalesce(p_secreto, ''), 'sha256'), 'hex')
     and (interno.concesion_flotilla_vigente(c.ref, p_uid)).ref is not null
$$;
revoke all on function interno.claims_concesion_flotilla(text, text) from public, anon, authenticated;
grant execute on function interno.claims_concesion_flotilla(text, text) to service_role;

-- The fleet's PIN, name and operators change only by its manager acting as itself:
-- an operator acting by PIN on the manager's device reads them but changes nothing.
drop policy if exists flotillas_leer on public.flotillas;
create policy flotillas_leer on public.flotillas for select to authenticated
  using (id_administrador = auth.uid());
drop policy if exists flotillas_crear on public.flotillas;
create policy flotillas_crear on public.flotillas for insert to authenticated
  with check (id_administrador = auth.uid() and coalesce(auth.jwt()->>'rol_empleado', '') = '');
drop policy if exists flotillas_editar on public.flotillas;
create policy flotillas_editar on public.flotillas for update to authenticated
  using (interno.rol_flotilla_actuante(id) = 'fleet_manager')
  with check (id_administrador = auth.uid());

drop policy if exists operadores_leer on public.operadores_flotilla;
create policy operadores_leer on public.operadores_flotilla for select to authenticated
  using (exists (select 1 from public.flotillas f where f.id = id_flotilla and f.id_administrador = auth.uid()));
drop policy if exists operadores_escribir on public.operadores_flotilla;
create policy operadores_escribir on public.operadores_flotilla for all to authenticated
  using (interno.rol_flotilla_actuante(id_flotilla) = 'fleet_manager')
  with check (interno.rol_flotilla_actuante(id_flotilla) = 'fleet_manager');
