-- Realtime JSON tree of the identity stand-in: one row per leaf, keyed by its
-- slash-separated path (C collation, so a subtree is one key range:
-- [p || '/', p || '0'), '0' being the character after '/').
create schema if not exists rtdb;
revoke all on schema rtdb from public;

create table if not exists rtdb.hojas (
  ruta  text collate "C" primary key,
  valor jsonb not null check (jsonb_typeof(valor) in ('string', 'number', 'boolean'))
);

-- Pending monitor codes and the identity that wrote each (never part of the tree).
create table if not exists rtdb.vinculos_pendientes (
  codigo    text collate "C" primary key,
  uid       text not null,
  expira_en numeric not null
);
create index if not exists vinculos_pendientes_uid on rtdb.vinculos_pendientes (uid, expira_en);

-- Tag of the value at a path: a digest of its leaves, relative to the path.
-- Stable, so a statement reading leaves and tag sees one snapshot.
create or replace function rtdb.etiqueta(p_ruta text) returns text
language sql stable as $$
  select md5(coalesce(string_agg(substr(h.ruta, length(p_ruta) + case when p_ruta = '' then 1 else 2 end)
                                 || '=' || h.valor::text, E'\n' order by h.ruta), ''))
    from rtdb.hojas h
   where p_ruta = '' or h.ruta = p_ruta or (h.ruta >= p_ruta || '/' and h.ruta < p_ruta || '0')
$$;

-- Whether the identity belongs to the business (owner, employee, or a platform
-- administrator and the business exists).
create or replace function rtdb.pertenece(p_uid text, p_negocio text) returns boolean
language sql stable security definer set search_path = pg_catalog, public as $$
  select p_negocio ~ '^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$'
     and (exists (select 1 from negocios n where n.id = p_negocio::uuid and n.id_profile = p_uid)
          or exists (select 1 from empleados_negocio e where e.id = p_uid and e.id_negocio = p_negocio::uuid)
          or (exists (select 1 from profiles p where p.id = p_uid and p.rol = 'super_admin')
              and exists (select 1 from negocios n where n.id = p_negocio::uuid)))
$$;

-- Monitor link records as they are stored: {code: {key relative to the record: leaf}}
-- for every code (p_todos) or the ones named.
create or replace function rtdb.vinculos(p_todos boolean, p_codigos text[]) returns jsonb
language sql stable as $$
  select coalesce(jsonb_object_agg(codigo, hojas), '{}'::jsonb) from (
    select split_part(h.ruta, '/', 2) as codigo,
           jsonb_object_agg(substr(h.ruta, length(split_part(h.ruta, '/', 2)) + 26), h.valor) as hojas
      from rtdb.hojas h
     where h.ruta >= 'vinculaciones_pantallas/' and h.ruta < 'vinculaciones_pantallas0'
       and (p_todos or split_part(h.ruta, '/', 2) = any(p_codigos))
     group by 1) x
$$;

-- How a monitor link record may change (records as leaf maps, times in ms):
--   free (absent, an expired pending record, or anything but a link)
--     → pending {"status":"pendiente","expira_en":<ms>} expiring within ten minutes; or removed;
--   pending, unexpired → linked {"status":"vinculado","id_negocio":…,"tipo_monitor":"cocina"|"clientes", …};
--   linked to X → relinked or removed, by an identity of X (and of the new business).
-- Answers the businesses the writer must belong to (maybe none); null when no writer may.
create or replace function rtdb.regla_vinculo(p_codigo text, p_antes jsonb, p_despues jsonb, p_ahora numeric)
returns text[] language plpgsql immutable as $$
declare
  v_estado text;
  v_antes text;
  v_despues text;
  v_enlazado boolean;
begin
  if p_codigo !~ '^[0-9]{6}$' then return null; end if;
  if p_antes = p_despues then return '{}'; end if;
  if jsonb_typeof(p_antes->'status') = 'string' and p_antes->>'status' = 'vinculado'
     and jsonb_typeof(p_antes->'id_negocio') = 'string' and p_antes->>'id_negocio' <> ''
     and jsonb_typeof(p_antes->'tipo_monitor') = 'string' and p_antes->>'tipo_monitor' in ('cocina', 'clientes') then
    v_estado := 'vinculado';
    v_antes := p_antes->>'id_negocio';
  elsif jsonb_typeof(p_antes->'status') = 'string' and p_antes->>'status' = 'pendiente'
        and jsonb_typeof(p_antes->'expira_en') = 'number' and (p_antes->>'expira_en')::numeric > p_ahora then
    v_estado := 'pendiente';
  else
    v_estado := 'libre';
  end if;
  v_enlazado := jsonb_typeof(p_despues->'status') = 'string' and p_despues->>'status' = 'vinculado'
     and jsonb_typeof(p_despues->'id_negocio') = 'string' and p_despues->>'id_negocio' <> ''
     and jsonb_typeof(p_despues->'tipo_monitor') = 'string' and p_despues->>'tipo_monitor' in ('cocina', 'clientes');
  if v_enlazado then v_despues := p_despues->>'id_negocio'; end if;

  if v_estado = 'libre' then
    if p_despues = '{}' then return '{}'; end if;
    if (select count(*) from jsonb_object_keys(p_despues)) = 2
       and jsonb_typeof(p_despues->'status') = 'string' and p_despues->>'status' = 'pendiente'
       and jsonb_typeof(p_despues->'expira_en') = 'number'
       and (p_despues->>'expira_en')::numeric > p_ahora
       and (p_despues->>'expira_en')::numeric <= p_ahora + 600000 then
      return '{}';
    end if;
    return null;
  elsif v_estado = 'pendiente' then
    return case when v_enlazado then array[v_despues] end;
  else
    if p_despues = '{}' then return array[v_antes]; end if;
    if not v_enlazado then return null; end if;
    return case when v_despues = v_antes then array[v_antes] else array[v_antes, v_despues] end;
  end if;
end $$;

-- Most pending monitor codes one identity may hold at once.
create or replace function rtdb.max_vinculos_pendientes() returns int language sql immutable as $$ select 5 $$;

-- Replaces the subtree at each path of p_cambios ([{"ruta": …, "hojas": {full path: leaf},
-- "si_etiqueta": tag?}]) in order, in one transaction: removes the old subtree and any
-- leaf above it, then inserts the new leaves. The empty path is the root.
-- Decided here, under locks on the written node, so every gateway on the database agrees:
--  * a change with "si_etiqueta" is written only while its path's tag is that one
--    (else CB412, nothing written);
--  * with a writer (p_escritor, a client's identity), monitor link records change only
--    as rtdb.regla_vinculo allows (else CB401) and one identity holds at most
--    rtdb.max_vinculos_pendientes() pending codes (else CB429).
-- Node locks: exclusive on the paths' common prefix, shared on each of its ancestors,
-- so writes to one subtree are serialised and writes to disjoint ones are not.
-- Other gateways learn of it on channel cobalu_rtdb: {"o": origin, "r": [paths]}
-- ("r": null when the list would not fit in a notification).
drop function if exists rtdb.aplicar(jsonb, text);
create or replace function rtdb.aplicar(p_cambios jsonb, p_origen text, p_escritor text default null)
returns void language plpgsql as $$
declare
  c jsonb;
  r text;
  v_base text[];
  v_partes text[];
  v_n int;
  v_links boolean := false;
  v_todos boolean := false;
  v_codigos text[];
  v_antes jsonb;
  v_despues jsonb;
  v_codigo text;
  v_negocios text[];
  v_negocio text;
  v_ahora numeric := floor(extract(epoch from clock_timestamp()) * 1000);
begin
  -- The common prefix of the written paths.
  for c in select * from jsonb_array_elements(p_cambios) loop
    v_partes := case when c->>'ruta' = '' then '{}'::text[] else string_to_array(c->>'ruta', '/') end;
    if v_base is null then
      v_base := v_partes;
    else
      v_n := 0;
      while v_n < least(cardinality(v_base), cardinality(v_partes)) and v_base[v_n + 1] = v_partes[v_n + 1] loop
        v_n := v_n + 1;
      end loop;
      v_base := v_base[1:v_n];
    end if;
  end loop;
  if v_base is null then return; end if;
  for v_n in 0 .. cardinality(v_base) - 1 loop
    perform pg_advisory_xact_lock_shared(hashtextextended('rtdb:' || array_to_string(v_base[1:v_n], '/'), 0));
  end loop;
  perform pg_advisory_xact_lock(hashtextextended('rtdb:' || array_to_string(v_base, '/'), 0));

  for c in select * from jsonb_array_elements(p_cambios) loop
    if c ? 'si_etiqueta' and rtdb.etiqueta(c->>'ruta') is distinct from c->>'si_etiqueta' then
      raise exception 'El valor cambió desde que se leyó.' using errcode = 'CB412';
    end if;
  end loop;

  if p_escritor is not null then
    v_links := exists (select 1 from jsonb_array_elements(p_cambios) x
                        where x->>'ruta' in ('', 'vinculaciones_pantallas') or x->>'ruta' like 'vinculaciones\_pantallas/%');
    v_todos := exists (select 1 from jsonb_array_elements(p_cambios) x
                        where x->>'ruta' in ('', 'vinculaciones_pantallas'));
    v_codigos := array(select distinct split_part(x->>'ruta', '/', 2) from jsonb_array_elements(p_cambios) x
                        where x->>'ruta' like 'vinculaciones\_pantallas/%');
    if v_links then v_antes := rtdb.vinculos(v_todos, v_codigos); end if;
  end if;

  for c in select * from jsonb_array_elements(p_cambios) loop
    r := c->>'ruta';
    if r = '' then
      delete from rtdb.hojas;
    else
      delete from rtdb.hojas
       where ruta = r
          or (ruta >= r || '/' and ruta < r || '0')
          or (r > ruta and left(r, length(ruta) + 1) = ruta || '/');
    end if;
    insert into rtdb.hojas (ruta, valor)
    select key, value from jsonb_each(coalesce(c->'hojas', '{}'::jsonb))
    on conflict (ruta) do update set valor = excluded.valor;
  end loop;

  if v_links then
    v_despues := rtdb.vinculos(v_todos, v_codigos);
    for v_codigo in
      select k from jsonb_object_keys(v_antes) k union select k from jsonb_object_keys(v_despues) k
      union select unnest(v_codigos)
    loop
      v_negocios := rtdb.regla_vinculo(v_codigo, coalesce(v_antes->v_codigo, '{}'), coalesce(v_despues->v_codigo, '{}'), v_ahora);
      if v_negocios is null then
        raise exception 'vinculaciones_pantallas/%', v_codigo using errcode = 'CB401';
      end if;
      foreach v_negocio in array v_negocios loop
        if not rtdb.pertenece(p_escritor, v_negocio) then
          raise exception 'vinculaciones_pantallas/%', v_codigo using errcode = 'CB401';
        end if;
      end loop;
      -- The writer of each pending code, for the limit per identity.
      if v_despues->v_codigo->>'status' = 'pendiente' and v_despues->v_codigo is distinct from v_antes->v_codigo then
        perform pg_advisory_xact_lock(hashtextextended('rtdb-pendientes:' || p_escritor, 0));
        if (select count(*) from rtdb.vinculos_pendientes
             where uid = p_escritor and expira_en > v_ahora and codigo <> v_codigo) >= rtdb.max_vinculos_pendientes() then
          raise exception 'Demasiados códigos de vinculación pendientes.' using errcode = 'CB429';
        end if;
        insert into rtdb.vinculos_pendientes (codigo, uid, expira_en)
        values (v_codigo, p_escritor, (v_despues->v_codigo->>'expira_en')::numeric)
        on conflict (codigo) do update set uid = excluded.uid, expira_en = excluded.expira_en;
      elsif v_despues->v_codigo->>'status' is distinct from 'pendiente' then
        delete from rtdb.vinculos_pendientes where codigo = v_codigo;
      end if;
    end loop;
    delete from rtdb.vinculos_pendientes where expira_en < v_ahora - 3600000;
  end if;

  select jsonb_build_object('o', p_origen, 'r', jsonb_agg(x->'ruta')) into c
    from jsonb_array_elements(p_cambios) x;
  if length(c::text) > 7000 then
    c := jsonb_build_object('o', p_origen, 'r', null);
  end if;
  perform pg_notify('cobalu_rtdb', c::text);
end;
$$;
revoke all on function rtdb.aplicar(jsonb, text, text) from public;
revoke all on all functions in schema rtdb from public;

grant usage on schema rtdb to service_role;
grant select, insert, update, delete on rtdb.hojas, rtdb.vinculos_pendientes to service_role;
grant execute on all functions in schema rtdb to service_role;
