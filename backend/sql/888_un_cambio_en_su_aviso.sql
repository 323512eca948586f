-- A change of one row is sent in its notification again ("id payload"), so the
-- gateway hands it out without reading it back; a statement of many rows still
-- sends only the last id. The rest of the capture is as before.
create or replace function realtime.capture_changes() returns trigger
language plpgsql security definer
set search_path = pg_catalog
as $$
declare
  v_ident "char";
  v_keys text[] := '{}';
  v_ts text := to_char(clock_timestamp() at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US"Z"');
  v_last bigint;
  v_n bigint;
  v_one text;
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
  -- The rows are numbered, ordered and paired as rows and converted to json after,
  -- so the sorts and the join move the rows rather than their much longer text.
  if tg_op = 'INSERT' then
    with x as (select row_number() over () as i, _fila as f from nuevas _fila),
    ins as (insert into realtime.changes(payload)
            select json_build_object('schema', tg_table_schema, 'table', tg_table_name, 'type', tg_op,
                                     'commit_timestamp', v_ts, 'record', row_to_json(x.f))
              from x order by x.i returning id)
    select max(id), count(*) into v_last, v_n from ins;
  elsif tg_op = 'UPDATE' then
    -- Planned for each statement: a plan kept from a one-row update (a nested loop)
    -- would rebuild every old row once per new row of a large one.
    execute $q$
    with o as (select row_number() over () as i, _fila as f from viejas _fila),
    n as (select row_number() over () as i, _fila as f from nuevas _fila),
    ins as (insert into realtime.changes(payload)
            select case when $5 = 'f' then
                     json_build_object('schema', $1, 'table', $2, 'type', $3,
                                       'commit_timestamp', $4, 'record', j.n, 'old_record', j.o)
                   else
                     json_build_object('schema', $1, 'table', $2, 'type', $3,
                                       'commit_timestamp', $4, 'record', j.n,
                                       'old_record', (select coalesce(json_object_agg(k, j.o -> k), '{}'::json) from unnest($6) k),
                                       'old_full', j.o)
                   end
              from o join n on n.i = o.i
                   cross join lateral (select row_to_json(n.f) as n, row_to_json(o.f) as o) j
             order by o.i returning id)
    select max(id), count(*) from ins$q$
      into v_last, v_n using tg_table_schema, tg_table_name, tg_op, v_ts, v_ident, v_keys;
  else
    with o as (select row_number() over () as i, _fila as f from viejas _fila),
    ins as (insert into realtime.changes(payload)
            select case when v_ident = 'f' then
                     json_build_object('schema', tg_table_schema, 'table', tg_table_name, 'type', tg_op,
                                       'commit_timestamp', v_ts, 'old_record', j.r)
                   else
                     json_build_object('schema', tg_table_schema, 'table', tg_table_name, 'type', tg_op,
                                       'commit_timestamp', v_ts,
                                       'old_record', (select coalesce(json_object_agg(k, j.r -> k), '{}'::json) from unnest(v_keys) k),
                                       'old_full', j.r)
                   end
              from o cross join lateral (select row_to_json(o.f) as r) j
             order by o.i returning id)
    select max(id), count(*) into v_last, v_n from ins;
  end if;
  if v_last is not null then
    -- A one-row change travels in its notification (which holds under 8000 bytes),
    -- read back by its key rather than carried through the statement's sorts.
    if v_n = 1 then
      select c.payload::text into v_one from realtime.changes c where c.id = v_last;
    end if;
    perform pg_notify('cobalu_realtime',
                      case when octet_length(v_one) < 7900 then v_last::text || ' ' || v_one else v_last::text end);
  end if;
  return null;
end
$$;
