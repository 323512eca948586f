-- Realtime JSON tree of the identity stand-in: one row per leaf, keyed by its
-- slash-separated path (C collation, so a subtree is one key range:
-- [p || '/', p || '0'), '0' being the character after '/').
create schema if not exists rtdb;
revoke all on schema rtdb from public;

create table if not exists rtdb.hojas (
  ruta  text collate "C" primary key,
  valor jsonb not null check (jsonb_typeof(valor) in ('string', 'number', 'boolean'))
);

-- Replaces the subtree at each path of p_cambios ([{"ruta": …, "hojas": {full path: leaf}}])
-- in order, in one transaction: removes the old subtree and any leaf above it,
-- then inserts the new leaves. The empty path is the root. Other gateways on
-- the same database learn of it on channel cobalu_rtdb: {"o": origin, "r": [paths]}
-- ("r": null when the list would not fit in a notification).
create or replace function rtdb.aplicar(p_cambios jsonb, p_origen text) returns void
language plpgsql as $$
declare
  c jsonb;
  r text;
begin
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
    select key, value from jsonb_each(coalesce(c->'hojas', '{}'::jsonb));
  end loop;
  select jsonb_build_object('o', p_origen, 'r', jsonb_agg(x->'ruta')) into c
    from jsonb_array_elements(p_cambios) x;
  if length(c::text) > 7000 then
    c := jsonb_build_object('o', p_origen, 'r', null);
  end if;
  perform pg_notify('cobalu_rtdb', c::text);
end;
$$;
revoke all on function rtdb.aplicar(jsonb, text) from public;

grant usage on schema rtdb to service_role;
grant select, insert, update, delete on rtdb.hojas to service_role;
grant execute on function rtdb.aplicar(jsonb, text) to service_role;
