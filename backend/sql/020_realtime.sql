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

create or replace function realtime.capture_change() returns trigger
language plpgsql security definer
set search_path = pg_catalog
as $$
declare
  v_id bigint;
begin
  insert into realtime.changes(payload)
  values (jsonb_build_object(
    'schema', tg_table_schema,
    'table', tg_table_name,
    'type', tg_op,
    'record', case when tg_op = 'DELETE' then null else to_jsonb(new) end,
    'old_record', case when tg_op = 'INSERT' then null else to_jsonb(old) end,
    'commit_timestamp', to_char(clock_timestamp() at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US"Z"')))
  returning id into v_id;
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
