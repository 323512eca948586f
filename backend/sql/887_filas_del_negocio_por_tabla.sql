-- The business check of each statement, written out for each table: the queries
-- that interno.filas_del_negocio_sentencia builds and plans again at every
-- statement (a sale and its charge fire it about ten times) are written into a
-- function of the table's own, whose plans are kept between statements. Same
-- rules, same order of checks and same errors as that function
-- (451_filas_del_negocio_sentencia.sql); the triggers keep their names and
-- arguments. Run again wherever those triggers are (re)created.

-- One reference a statement sets, checked as the row check did.
create or replace function interno.filas_del_negocio_referencia(p_arg text, p_valor text, p_negocio uuid,
                                                                p_flotilla text) returns void
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  -- A fleet's errand (no business) references rows of its fleet.
  if (p_negocio is null and not interno.de_la_flotilla(split_part(p_arg, ':', 2), p_valor::uuid,
                                                      interno.uuid_o_nulo(p_flotilla)))
     or (p_negocio is not null and not interno.pertenece(split_part(p_arg, ':', 2), p_valor::uuid, p_negocio)) then
    raise exception 'El registro indicado en % no pertenece a este negocio.', split_part(p_arg, ':', 1)
      using errcode = '42501';
  end if;
end $$;
revoke all on function interno.filas_del_negocio_referencia(text, text, uuid, text) from public;

-- The check of one table with the given "columna:tipo" arguments; returns its name.
create or replace function interno.filas_del_negocio_de_tabla(p_tabla regclass, p_args text[]) returns text
language plpgsql as $$
declare
  v_nombre text := (select c.relname from pg_class c where c.oid = p_tabla);
  v_funcion text := format('interno.%I', 'filas_del_negocio_en_' || v_nombre);
  v_sonda uuid := '00000000-0000-4000-8000-00000000cafe';
  v_negocio text := case when interno.negocio_de_fila(v_nombre, jsonb_build_object('id_negocio', v_sonda)) = v_sonda
                         then '_fila.id_negocio'
                         else format('interno.negocio_de_fila(%L, to_jsonb(_fila))', v_nombre) end;
  v_flotilla text := case when exists (select 1 from pg_attribute a where a.attrelid = p_tabla
                                          and a.attname = 'id_flotilla' and a.attnum > 0 and not a.attisdropped)
                          then '_fila.id_flotilla::text' else 'null::text' end;
  v_arg text;
  v_col text;
  v_altas text := '';
  v_cambios text := '';
  v_cambios_grandes text := '';
  v_consulta text;
begin
  foreach v_arg in array coalesce(p_args, '{}') loop
    v_col := split_part(v_arg, ':', 1);
    -- Each distinct (reference, business) the statement sets. An update's value that
    -- an old row of the same business already held was checked when it was written.
    v_altas := v_altas || format(
      '    for r in select distinct _fila.%1$I::text as valor, %2$s as negocio, %3$s as flotilla '
      'from nuevas _fila where _fila.%1$I is not null loop' || E'\n'
      '      perform interno.filas_del_negocio_referencia(%4$L, r.valor, r.negocio, r.flotilla);' || E'\n'
      '    end loop;' || E'\n',
      v_col, v_negocio, v_flotilla, v_arg);
    v_consulta := format(
      'select _x.valor, _x.negocio, _x.flotilla from '
      '(select distinct _fila.%1$I::text as valor, %2$s as negocio, %3$s as flotilla from nuevas _fila '
      'where _fila.%1$I is not null) _x '
      'where not exists (select 1 from (select distinct _fila.%1$I::text as valor, '
      'coalesce((%2$s)::text, '''') as negocio from viejas _fila) _y '
      'where _y.valor = _x.valor and _y.negocio = coalesce(_x.negocio::text, ''''))',
      v_col, v_negocio, v_flotilla);
    v_cambios := v_cambios || format(
      '    for r in %1$s loop' || E'\n'
      '      perform interno.filas_del_negocio_referencia(%2$L, r.valor, r.negocio, r.flotilla);' || E'\n'
      '    end loop;' || E'\n',
      v_consulta, v_arg);
    v_cambios_grandes := v_cambios_grandes || format(
      '    for r in execute %1$L loop' || E'\n'
      '      perform interno.filas_del_negocio_referencia(%2$L, r.valor, r.negocio, r.flotilla);' || E'\n'
      '    end loop;' || E'\n',
      v_consulta, v_arg);
  end loop;
  execute format($f$
create or replace function %1$s() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $c$
declare
  v_negocio uuid;
  r record;
begin
  if interno.es_servidor() then
    return null;
  end if;
  -- Every business the statement wrote to (and, for updates, wrote from).
  if tg_op = 'INSERT' then
    for v_negocio in select distinct %2$s from nuevas _fila loop
      perform interno.exigir_negocio_activo(v_negocio);
    end loop;
  elsif tg_op = 'DELETE' then
    for v_negocio in select distinct %2$s from viejas _fila loop
      perform interno.exigir_negocio_activo(v_negocio);
    end loop;
    return null;
  else
    for v_negocio in select distinct %2$s from nuevas _fila union select distinct %2$s from viejas _fila loop
      perform interno.exigir_negocio_activo(v_negocio);
    end loop;
  end if;
  if interno.es_superadmin() then
    return null;
  end if;
  if tg_op = 'INSERT' then
    null;
%3$s  elsif (select count(*) from nuevas) <= 64 then
    null;
%4$s  else
    -- A large update is planned for its own size: a plan kept from a small one
    -- would compare every new row with every old one.
    null;
%5$s  end if;
  return null;
end $c$;
$f$, v_funcion, v_negocio, v_altas, v_cambios, v_cambios_grandes);
  execute format('revoke all on function %s() from public', v_funcion);
  return v_funcion;
end $$;
revoke all on function interno.filas_del_negocio_de_tabla(regclass, text[]) from public;

-- Points every business check of a table (row or statement trigger) at the
-- table's own statement check, with the same arguments.
create or replace function interno.filas_del_negocio_por_sentencia() returns void
language plpgsql as $$
declare
  t record;
  v_args text[];
  v_lista text;
  v_funcion text;
  v_viejo name;
begin
  for t in
    select distinct on (tg.tgrelid) tg.tgrelid::regclass as tabla, tg.tgnargs, tg.tgargs
      from pg_trigger tg
     where tg.tgname in ('filas_del_negocio', 'filas_del_negocio_ins', 'filas_del_negocio_upd', 'filas_del_negocio_del')
       and not tg.tgisinternal
     order by tg.tgrelid, tg.tgname
  loop
    v_args := (string_to_array(encode(t.tgargs, 'escape'), '\000'))[1:t.tgnargs];
    select coalesce(string_agg(quote_literal(a), ', ' order by n), '') into v_lista
      from unnest(v_args) with ordinality u(a, n);
    v_funcion := interno.filas_del_negocio_de_tabla(t.tabla, v_args);
    for v_viejo in
      select tg.tgname from pg_trigger tg
       where tg.tgrelid = t.tabla and not tg.tgisinternal
         and tg.tgname in ('filas_del_negocio', 'filas_del_negocio_ins', 'filas_del_negocio_upd', 'filas_del_negocio_del')
    loop
      execute format('drop trigger %I on %s', v_viejo, t.tabla);
    end loop;
    execute format('create trigger filas_del_negocio_ins after insert on %s referencing new table as nuevas '
                   'for each statement execute function %s(%s)', t.tabla, v_funcion, v_lista);
    execute format('create trigger filas_del_negocio_upd after update on %s referencing old table as viejas new table as nuevas '
                   'for each statement execute function %s(%s)', t.tabla, v_funcion, v_lista);
    execute format('create trigger filas_del_negocio_del after delete on %s referencing old table as viejas '
                   'for each statement execute function %s(%s)', t.tabla, v_funcion, v_lista);
  end loop;
end $$;
revoke all on function interno.filas_del_negocio_por_sentencia() from public;
select interno.filas_del_negocio_por_sentencia();
