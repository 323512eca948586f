-- The business check of the business tables, once per statement over its
-- transition tables instead of once per row: a close that marks two thousand
-- orders delivered checks its one business once, and each distinct reference
-- once. Same rules as the row check it replaces (interno.filas_del_negocio):
-- writes of a blocked business are refused, and a reference a write sets or
-- changes must name a row of the row's own business; the server skips it.
-- The triggers keep their arguments ("columna:tipo" per reference) and are
-- rebuilt from the row triggers wherever those are (re)created.
create or replace function interno.filas_del_negocio_sentencia() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  -- Whether the row's business is its own id_negocio column: the row check's
  -- mapping answers the probe's id back only then (else it goes through a parent).
  v_sonda uuid := '00000000-0000-4000-8000-00000000cafe';
  v_directo boolean := interno.negocio_de_fila(tg_table_name, jsonb_build_object('id_negocio', v_sonda)) = v_sonda;
  v_negocio_expr text := case when v_directo then '_fila.id_negocio'
                              else format('interno.negocio_de_fila(%L, to_jsonb(_fila))', tg_table_name) end;
  -- The row's fleet, read from its column (no whole-row conversion per row).
  v_flotilla_expr text := case when exists (select 1 from pg_attribute a where a.attrelid = tg_relid
                                               and a.attname = 'id_flotilla' and a.attnum > 0 and not a.attisdropped)
                               then '_fila.id_flotilla::text' else 'null::text' end;
  v_negocio uuid;
  v_arg text;
  v_col text;
  v_sql text;
  r record;
begin
  if interno.es_servidor() then
    return null;
  end if;
  -- Every business the statement wrote to (and, for updates, wrote from).
  v_sql := case tg_op
    when 'INSERT' then format('select distinct %s from nuevas _fila', v_negocio_expr)
    when 'DELETE' then format('select distinct %s from viejas _fila', v_negocio_expr)
    else format('select distinct %1$s from nuevas _fila union select distinct %1$s from viejas _fila', v_negocio_expr)
  end;
  for v_negocio in execute v_sql loop
    perform interno.exigir_negocio_activo(v_negocio);
  end loop;

  if tg_op <> 'DELETE' and not interno.es_superadmin() then
    foreach v_arg in array coalesce(tg_argv, '{}') loop
      v_col := split_part(v_arg, ':', 1);
      -- Each distinct (reference, business) the statement sets. An update's value that
      -- an old row of the same business already held was checked when it was written.
      if tg_op = 'INSERT' then
        v_sql := format('select distinct _fila.%1$I::text as valor, %2$s as negocio, '
                        '%3$s as flotilla from nuevas _fila '
                        'where _fila.%1$I is not null',
                        v_col, v_negocio_expr, v_flotilla_expr);
      else
        v_sql := format('select _x.valor, _x.negocio, _x.flotilla from '
                        '(select distinct _fila.%1$I::text as valor, %2$s as negocio, '
                        '%3$s as flotilla from nuevas _fila '
                        'where _fila.%1$I is not null) _x '
                        'where not exists (select 1 from (select distinct _fila.%1$I::text as valor, '
                        'coalesce((%2$s)::text, '''') as negocio from viejas _fila) _y '
                        'where _y.valor = _x.valor and _y.negocio = coalesce(_x.negocio::text, ''''))',
                        v_col, v_negocio_expr, v_flotilla_expr);
      end if;
      for r in execute v_sql loop
        -- A fleet's errand (no business) references rows of its fleet.
        if (r.negocio is null and not interno.de_la_flotilla(split_part(v_arg, ':', 2), r.valor::uuid,
                                                            interno.uuid_o_nulo(r.flotilla)))
           or (r.negocio is not null and not interno.pertenece(split_part(v_arg, ':', 2), r.valor::uuid, r.negocio)) then
          raise exception 'El registro indicado en % no pertenece a este negocio.', v_col using errcode = '42501';
        end if;
      end loop;
    end loop;
  end if;
  return null;
end $$;
revoke all on function interno.filas_del_negocio_sentencia() from public;

-- Replaces each row trigger filas_del_negocio with three statement triggers
-- (transition tables take one event per trigger), with the same arguments.
-- Run here and again once every table exists (700_realtime.sql).
create or replace function interno.filas_del_negocio_por_sentencia() returns void
language plpgsql as $$
declare
  t record;
  v_args text;
begin
  for t in
    select c.oid::regclass as tabla, tg.tgnargs, tg.tgargs
      from pg_trigger tg join pg_class c on c.oid = tg.tgrelid
     where tg.tgname = 'filas_del_negocio' and not tg.tgisinternal
  loop
    select coalesce(string_agg(quote_literal(a), ', ' order by n), '') into v_args
      from unnest((string_to_array(encode(t.tgargs, 'escape'), '\000'))[1:t.tgnargs]) with ordinality u(a, n);
    execute format('drop trigger filas_del_negocio on %s', t.tabla);
    execute format('drop trigger if exists filas_del_negocio_ins on %s', t.tabla);
    execute format('drop trigger if exists filas_del_negocio_upd on %s', t.tabla);
    execute format('drop trigger if exists filas_del_negocio_del on %s', t.tabla);
    execute format('create trigger filas_del_negocio_ins after insert on %s referencing new table as nuevas '
                   'for each statement execute function interno.filas_del_negocio_sentencia(%s)', t.tabla, v_args);
    execute format('create trigger filas_del_negocio_upd after update on %s referencing old table as viejas new table as nuevas '
                   'for each statement execute function interno.filas_del_negocio_sentencia(%s)', t.tabla, v_args);
    execute format('create trigger filas_del_negocio_del after delete on %s referencing old table as viejas '
                   'for each statement execute function interno.filas_del_negocio_sentencia(%s)', t.tabla, v_args);
  end loop;
end $$;
revoke all on function interno.filas_del_negocio_por_sentencia() from public;
select interno.filas_del_negocio_por_sentencia();
