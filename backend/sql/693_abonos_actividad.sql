-- Payments on customer credit write their "abono_credito" activity entry in their
-- own transaction when given p_auditoria (see 692_registro_actividad.sql). The
-- functions of 670_creditos.sql move to interno.*_accion and the public ones wrap
-- them; a repeated operation id books nothing and writes no second entry. The
-- entry reads "<detalle> · <cliente> ($<método>)" and its folio is the account's
-- phone; the account's name and phone are the ones the client names, else those
-- on record.
do $$
declare r record;
begin
  for r in select * from (values
      ('fn_registrar_abono_general_cliente', 'uuid, numeric, uuid[], uuid[], text, text, text, text, text, timestamp, uuid'),
      ('fn_registrar_abono_vale_cliente', 'uuid, numeric, text, text, text, text, timestamp, uuid')) x(nombre, args) loop
    if to_regprocedure(format('public.%s(%s)', r.nombre, r.args)) is not null then
      execute format('drop function if exists interno.%s_accion(%s)', r.nombre, r.args);
      execute format('alter function public.%s(%s) rename to %s_accion', r.nombre, r.args, r.nombre);
      execute format('alter function public.%s_accion(%s) set schema interno', r.nombre, r.args);
      execute format('revoke all on function interno.%s_accion(%s) from public, anon, authenticated', r.nombre, r.args);
    end if;
  end loop;
end $$;

-- The entry of a payment from the function's answer.
create or replace function interno.registrar_abono(p_id_negocio uuid, p_respuesta jsonb, p_nombre text, p_telefono text,
                                                   p_auditoria jsonb)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  perform interno.registrar_actividad(
    p_id_negocio, 'abono_credito',
    'Abono a Crédito',
    (p_respuesta->>'monto')::numeric, p_telefono, null, interno.uuid_o_nulo(p_respuesta->>'id_corte'),
    jsonb_strip_nulls(jsonb_build_object(
      'cliente_nombre', p_nombre, 'cliente_telefono', p_telefono, 'metodo_pago', p_respuesta->>'metodo_pago',
      'saldo_anterior', (p_respuesta->>'saldo_anterior')::numeric,
      'saldo_restante', (p_respuesta->>'saldo_restante')::numeric,
      'es_liquidacion_total', (p_respuesta->>'liquidacion_total')::boolean,
      'id_grupo_erp', p_auditoria->>'id_grupo_erp')),
    p_auditoria || jsonb_build_object('descripcion', coalesce(p_auditoria->>'descripcion', p_respuesta->>'texto')));
end $$;
revoke all on function interno.registrar_abono(uuid, jsonb, text, text, jsonb) from public;

create or replace function public.fn_registrar_abono_general_cliente(
  p_id_negocio uuid,
  p_monto numeric,
  p_ids_ventas uuid[] default '{}',
  p_ids_vales uuid[] default '{}',
  p_nombre_cliente text default null,
  p_clave_cuenta text default null,
  p_metodo_pago text default 'efectivo',
  p_id_corte text default null,
  p_id_grupo text default null,
  p_fecha timestamp default null,
  p_id_operacion uuid default null,
  p_auditoria jsonb default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_repetida boolean := interno.operacion_previa(p_id_operacion, 'fn_registrar_abono_general_cliente', p_id_negocio) is not null;
  r jsonb;
begin
  r := interno.fn_registrar_abono_general_cliente_accion(
    p_id_negocio => p_id_negocio, p_monto => p_monto, p_ids_ventas => p_ids_ventas, p_ids_vales => p_ids_vales,
    p_nombre_cliente => p_nombre_cliente, p_clave_cuenta => p_clave_cuenta, p_metodo_pago => p_metodo_pago,
    p_id_corte => p_id_corte, p_id_grupo => p_id_grupo, p_fecha => p_fecha, p_id_operacion => p_id_operacion);
  if p_auditoria is not null and not v_repetida then
    perform interno.registrar_abono(
      p_id_negocio, r, coalesce(nullif(btrim(p_nombre_cliente), ''), 'Cliente'),
      coalesce(nullif(btrim(p_auditoria->>'cliente_telefono'), ''),
               (select coalesce(c.telefono, v.telefono_cliente) from ventas v left join clientes c on c.id = v.id_cliente
                 where v.id_venta = any(coalesce(p_ids_ventas, '{}')) and v.id_negocio = p_id_negocio
                   and coalesce(c.telefono, v.telefono_cliente) is not null limit 1),
               (select x.telefono_cliente from vales_clientes x
                 where x.id_vale = any(coalesce(p_ids_vales, '{}')) and x.id_negocio = p_id_negocio
                   and x.telefono_cliente is not null limit 1)),
      (p_auditoria - 'cliente_telefono') || jsonb_build_object(
        'id_grupo_erp', p_id_grupo,
        'descripcion', 'Abono Cartera General · ' || coalesce(nullif(btrim(p_nombre_cliente), ''), 'Cliente')
                       || ' ($' || coalesce(p_metodo_pago, 'efectivo') || ')'));
  end if;
  return r;
end $$;

create or replace function public.fn_registrar_abono_vale_cliente(
  p_id_vale uuid,
  p_monto numeric,
  p_concepto text default null,
  p_metodo_pago text default 'efectivo',
  p_id_corte text default null,
  p_id_grupo text default null,
  p_fecha timestamp default null,
  p_id_operacion uuid default null,
  p_auditoria jsonb default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.vales_clientes;
  v_repetida boolean;
  v_nombre text;
  r jsonb;
begin
  select * into v from vales_clientes where id_vale = p_id_vale;
  v_repetida := v.id_vale is not null
                and interno.operacion_previa(p_id_operacion, 'fn_registrar_abono_vale_cliente', v.id_negocio) is not null;
  r := interno.fn_registrar_abono_vale_cliente_accion(
    p_id_vale => p_id_vale, p_monto => p_monto, p_concepto => p_concepto, p_metodo_pago => p_metodo_pago,
    p_id_corte => p_id_corte, p_id_grupo => p_id_grupo, p_fecha => p_fecha, p_id_operacion => p_id_operacion);
  if p_auditoria is not null and not v_repetida then
    v_nombre := coalesce(nullif(btrim(p_auditoria->>'cliente_nombre'), ''), nullif(btrim(v.nombre_cliente), ''), 'Cliente');
    perform interno.registrar_abono(
      v.id_negocio, r, v_nombre,
      coalesce(nullif(btrim(p_auditoria->>'cliente_telefono'), ''), v.telefono_cliente),
      (p_auditoria - 'cliente_telefono' - 'cliente_nombre') || jsonb_build_object(
        'id_grupo_erp', p_id_grupo,
        'descripcion', 'Abono Vale #' || coalesce(nullif(btrim(v.folio), ''), 'S/F') || ' · ' || v_nombre
                       || ' ($' || coalesce(p_metodo_pago, 'efectivo') || ')'));
  end if;
  return r;
end $$;

revoke all on function public.fn_registrar_abono_general_cliente(uuid, numeric, uuid[], uuid[], text, text, text, text, text,
                                                                 timestamp, uuid, jsonb) from public, anon;
revoke all on function public.fn_registrar_abono_vale_cliente(uuid, numeric, text, text, text, text, timestamp, uuid, jsonb)
  from public, anon;
grant execute on function public.fn_registrar_abono_general_cliente(uuid, numeric, uuid[], uuid[], text, text, text, text, text,
                                                                    timestamp, uuid, jsonb) to authenticated, service_role;
grant execute on function public.fn_registrar_abono_vale_cliente(uuid, numeric, text, text, text, text, timestamp, uuid, jsonb)
  to authenticated, service_role;
