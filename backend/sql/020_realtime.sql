-- Change capture for the realtime endpoint: every change of an enabled table
-- becomes a row of realtime.changes and a notification carrying its id (and,
-- for a statement of one change that fits, "id payload", so a listener with no
-- gap before it need not read it back).
create schema if not exists realtime;
revoke all on schema realtime from public;

create table if not exists realtime.changes (
  id bigserial primary key,
  payload json not null,
  created_at timestamptz not null default now()
);
revoke all on realtime.changes from public;

drop function if exists realtime.capture_change() cascade;
drop function if exists realtime.old_part(jsonb, "char", text[]);

-- Payloads are json text, built once and read back as text by the gateway (no
-- binary form to build, no compression of rows kept ten minutes).
do $$
begin
  if (select atttypid from pg_attribute where attrelid = 'realtime.changes'::regclass and attname = 'payload')
     <> 'json'::regtype then
    alter table realtime.changes alter column payload type json using payload::json;
  end if;
end $$;
alter table realtime.changes alter column payload set storage external;

-- The payload carries the change as subscribers receive it: "record" for
-- INSERT and UPDATE, "old_record" for UPDATE and DELETE with the full old row
-- under replica identity full and only the key columns otherwise. "old_full"
-- (never sent) keeps the whole old row so filters and row security can judge
-- deletes.
-- Statement-level, over the statement's transition tables: one insert of every
-- changed row and one notification per statement, so the cost grows with the
-- statement rather than with each row. Rows keep the statement's order; the old
-- and new rows of an update are paired by their position in the two tables.
create or replace function realtime.capture_changes() returns trigger
language plpgsql security definer
set search_path = pg_catalog
as $$
declare
  v_ident "char";
  v_keys text[] := '{}';
  v_ts text := to_char(clock_timestamp() at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US"Z"');
  v_last bigint;
  v_one text;  -- the payload when the statement made exactly one change
begin
  if tg_op <> 'INSERT' then
    select c.relreplident into v_ident from pg_class c where c.oid = tg_relid;
    if v_ident not in ('f', 'n') then
      select coalesce(array_agg(a.attname::text), '{}') into v_keys
        from pg_index i
        join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any(i.indkey)
       where i.indrelid = tg_relid
         and case when v_ident = 'i' then i.indisreplident else i.indisprimary end;
    end if;
  end if;
  if tg_op = 'INSERT' then
    with x as (select row_number() over () as i, row_to_json(_fila) as r from nuevas _fila),
    ins as (insert into realtime.changes(payload)
            select json_build_object('schema', tg_table_schema, 'table', tg_table_name, 'type', tg_op,
                                     'commit_timestamp', v_ts, 'record', x.r)
              from x order by x.i returning id, payload)
    select max(id), case when count(*) = 1 then min(payload::text) end into v_last, v_one from ins;
  elsif tg_op = 'UPDATE' then
    -- Planned for each statement: a plan kept from a one-row update (a nested loop)
    -- would rebuild every old row once per new row of a large one.
    execute $q$
    with o as (select row_number() over () as i, row_to_json(_fila) as r from viejas _fila),
    n as (select row_number() over () as i, row_to_json(_fila) as r from nuevas _fila),
    ins as (insert into realtime.changes(payload)
            select case when $5 = 'f' then
                     json_build_object('schema', $1, 'table', $2, 'type', $3,
                                       'commit_timestamp', $4, 'record', n.r, 'old_record', o.r)
                   else
                     json_build_object('schema', $1, 'table', $2, 'type', $3,
                                       'commit_timestamp', $4, 'record', n.r,
                                       'old_record', (select coalesce(json_object_agg(k, o.r -> k), '{}'::json) from unnest($6) k),
                                       'old_full', o.r)
                   end
              from o join n on n.i = o.i order by o.i returning id, payload)
    select max(id), case when count(*) = 1 then min(payload::text) end from ins$q$
      into v_last, v_one using tg_table_schema, tg_table_name, tg_op, v_ts, v_ident, v_keys;
  else
    with o as (select row_number() over () as i, row_to_json(_fila) as r from viejas _fila),
    ins as (insert into realtime.changes(payload)
            select case when v_ident = 'f' then
                     json_build_object('schema', tg_table_schema, 'table', tg_table_name, 'type', tg_op,
                                       'commit_timestamp', v_ts, 'old_record', o.r)
                   else
                     json_build_object('schema', tg_table_schema, 'table', tg_table_name, 'type', tg_op,
                                       'commit_timestamp', v_ts,
                                       'old_record', (select coalesce(json_object_agg(k, o.r -> k), '{}'::json) from unnest(v_keys) k),
                                       'old_full', o.r)
                   end
              from o order by o.i returning id, payload)
    select max(id), case when count(*) = 1 then min(payload::text) end into v_last, v_one from ins;
  end if;
  if v_last is not null then
    -- A notification holds under 8000 bytes.
    perform pg_notify('cobalu_realtime',
                      case when octet_length(v_one) < 7900 then v_last::text || ' ' || v_one else v_last::text end);
  end if;
  return null;
end
$$;

-- Attaches the capture triggers to a table (idempotent).
create or replace function realtime.enable(p_table regclass) returns void
language plpgsql
as $$
begin
  execute format('drop trigger if exists cobalu_realtime_capture on %s', p_table);
  execute format('drop trigger if exists cobalu_realtime_insert on %s', p_table);
  execute format('drop trigger if exists cobalu_realtime_update on %s', p_table);
  execute format('drop trigger if exists cobalu_realtime_delete on %s', p_table);
  execute format('create trigger cobalu_realtime_insert after insert on %s referencing new table as nuevas '
                 'for each statement execute function realtime.capture_changes()', p_table);
  execute format('create trigger cobalu_realtime_update after update on %s referencing old table as viejas '
                 'new table as nuevas for each statement execute function realtime.capture_changes()', p_table);
  execute format('create trigger cobalu_realtime_delete after delete on %s referencing old table as viejas '
                 'for each statement execute function realtime.capture_changes()', p_table);
end
$$;
revoke all on function realtime.enable(regclass) from public;
