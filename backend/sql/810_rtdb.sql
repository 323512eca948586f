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
-- then inserts the new leaves. The empty path is the root.
create or replace function rtdb.aplicar(p_cambios jsonb) returns void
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
  perform pg_notify('cobalu_rtdb', (select string_agg(x->>'ruta', ',') from jsonb_array_elements(p_cambios) x));
end;
$$;
revoke all on function rtdb.aplicar(jsonb) from public;

grant usage on schema rtdb to service_role;
grant select, insert, update, delete on rtdb.hojas to service_role;
grant execute on function rtdb.aplicar(jsonb) to service_role;
