-- Change capture for the realtime endpoint: every change of an enabled table
-- becomes a row of realtime.changes and a notification carrying its id.
create schema if not exists realtime;
revoke all on schema realtime from public;

create table if not exists realtime.changes (
  id bigserial primary key,
  payload jsonb not null,
  created_at timestamptz not null default now()
);
revoke all on realtime.changes from public;

-- The payload carries the change as subscribers receive it: "record" for
-- INSERT and UPDATE, "old_record" for UPDATE and DELETE with the full old row
-- under replica identity full and only the key columns otherwise. "old_full"
-- (never sent) keeps the whole old row so filters and row security can judge
-- deletes.
create or replace function realtime.capture_change() returns trigger
language plpgsql security definer
set search_path = pg_catalog
as $$
declare
  v_id bigint;
  v_old jsonb;
  v_ident "char";
  v_key jsonb;
  v_payload jsonb;
begin
  v_payload := jsonb_build_object(
    'schema', tg_table_schema,
    'table', tg_table_name,
    'type', tg_op,
    'commit_timestamp', to_char(clock_timestamp() at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US"Z"'));
  if tg_op <> 'DELETE' then
    v_payload := v_payload || jsonb_build_object('record', to_jsonb(new));
  end if;
  if tg_op <> 'INSERT' then
    v_old := to_jsonb(old);
    select c.relreplident into v_ident from pg_class c where c.oid = tg_relid;
    if v_ident = 'f' then
      v_key := v_old;
    elsif v_ident = 'n' then
      v_key := '{}'::jsonb;
    else
      select coalesce(jsonb_object_agg(a.attname, v_old -> a.attname::text), '{}'::jsonb) into v_key
        from pg_index i
        join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any(i.indkey)
       where i.indrelid = tg_relid
         and case when v_ident = 'i' then i.indisreplident else i.indisprimary end;
    end if;
    v_payload := v_payload || jsonb_build_object('old_record', v_key);
    if v_ident <> 'f' then
      v_payload := v_payload || jsonb_build_object('old_full', v_old);
    end if;
  end if;
  insert into realtime.changes(payload) values (v_payload) returning id into v_id;
  perform pg_notify('cobalu_realtime', v_id::text);
  return null;
end
$$;

-- Attaches the capture trigger to a table (idempotent).
create or replace function realtime.enable(p_table regclass) returns void
language plpgsql
as $$
begin
  execute format('drop trigger if exists cobalu_realtime_capture on %s', p_table);
  execute format('create trigger cobalu_realtime_capture after insert or update or delete on %s '
                 'for each row execute function realtime.capture_change()', p_table);
end
$$;
revoke all on function realtime.enable(regclass) from public;
