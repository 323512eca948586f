-- Queued sales sent in one call take their folios from a counter kept in the
-- transaction: the business row is locked once and written once at the end,
-- instead of once per sale (each update of the same row in one transaction left
-- a version the next one walked past, and wrote a change of the whole business).
-- A sale refused in its savepoint gives its folio back with the savepoint, so
-- folios stay unique, gap-free and in the order given. The answer is gathered in
-- an array and turned into json once, instead of copying the growing list per sale.

create or replace function interno.ventas_folio() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_lote text;
  v_prefijo text;
begin
  if tg_op = 'INSERT' then
    -- "negocio:transacción:último folio", set by fn_sincronizar_ventas for its own transaction.
    v_lote := current_setting('cobalu.folios_lote', true);
    if coalesce(v_lote, '') <> '' then
      v_prefijo := new.id_negocio::text || ':' || coalesce(txid_current_if_assigned()::text, '-') || ':';
      if starts_with(v_lote, v_prefijo) then
        new.folio := substr(v_lote, length(v_prefijo) + 1)::bigint + 1;
        perform set_config('cobalu.folios_lote', v_prefijo || new.folio::text, true);
        return new;
      end if;
    end if;
    update negocios set ultimo_folio = ultimo_folio + 1 where id = new.id_negocio
      returning ultimo_folio into new.folio;
  else
    new.folio := old.folio;
    new.id_negocio := old.id_negocio;
  end if;
  return new;
end $$;

create or replace function public.fn_sincronizar_ventas(p_ventas jsonb)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  e jsonb;
  p jsonb;
  c jsonb;
  v_id uuid;
  v public.ventas;
  v_out jsonb[] := '{}';
  v_negocio uuid := auth.id_negocio();
  v_folio bigint;
  v_folios text;
  v_code text;
  v_msg text;
  v_detail text;
  v_hint text;
  v_constraint text;
  v_corte_perdido boolean;
  v_error jsonb;
begin
  if jsonb_typeof(p_ventas) is distinct from 'array' then
    raise exception 'p_ventas debe ser una lista' using errcode = '22023';
  end if;
  if jsonb_array_length(p_ventas) > 200 then
    raise exception 'Se envían como máximo 200 ventas a la vez.' using errcode = '22023';
  end if;
  -- The folios of the batch: the business row is locked once and its counter kept
  -- in the transaction (ventas_folio takes them from there), then written once.
  if v_negocio is not null then
    select ultimo_folio into v_folio from negocios where id = v_negocio for update;
    if found then
      perform set_config('cobalu.folios_lote', v_negocio::text || ':' || txid_current()::text || ':' || v_folio::text,
                         true);
    end if;
  end if;
  for e in select value from jsonb_array_elements(p_ventas) with ordinality order by ordinality loop
    v_id := null;
    v_error := null;
    begin
      if jsonb_typeof(e) is distinct from 'object' then
        raise exception 'Cada venta debe ser un objeto' using errcode = '22023';
      end if;
      v_id := interno.uuid_o_nulo(e->>'id_venta');
      if v_id is null then
        raise exception 'p_id_venta es obligatorio' using errcode = 'P0001';
      end if;
      p := nullif(e->'pedido', 'null'::jsonb);
      c := nullif(e->'cobro', 'null'::jsonb);

      -- 1. The sale; one sent before (the primary key) or refused while it already
      --    exists goes on to its charge, as a replay that reads it would.
      if p is not null then
        begin
          perform public.fn_crear_pedido(
            p_id_venta => v_id,
            p_id_negocio => interno.uuid_o_nulo(p->>'p_id_negocio'),
            p_id_usuario => p->>'p_id_usuario',
            p_tipo_entrega => p->>'p_tipo_entrega',
            p_subtotal => (p->>'p_subtotal')::numeric,
            p_costo_envio => (p->>'p_costo_envio')::numeric,
            p_total => (p->>'p_total')::numeric,
            p_descuento => (p->>'p_descuento')::numeric,
            p_id_cupon => p->>'p_id_cupon',
            p_puntos_canjeados => (p->>'p_puntos_canjeados')::integer,
            p_descuento_puntos => (p->>'p_descuento_puntos')::numeric,
            p_cargo_extra => (p->>'p_cargo_extra')::numeric,
            p_cargo_extra_porcentaje => (p->>'p_cargo_extra_porcentaje')::numeric,
            p_cargo_extra_concepto => p->>'p_cargo_extra_concepto',
            p_id_cliente => p->>'p_id_cliente',
            p_id_direccion => p->>'p_id_direccion',
            p_id_mesa => p->>'p_id_mesa',
            p_personas => (p->>'p_personas')::integer,
            p_nombre_mostrador => p->>'p_nombre_mostrador',
            p_origen_venta => p->>'p_origen_venta',
            p_detalles => coalesce(nullif(p->'p_detalles', 'null'::jsonb), '[]'::jsonb),
            p_agendado_para => (p->>'p_agendado_para')::timestamptz,
            p_sub_tipo_entrega => p->>'p_sub_tipo_entrega',
            p_id_vehiculo_cliente => p->>'p_id_vehiculo_cliente',
            p_vehiculo_snapshot => nullif(p->'p_vehiculo_snapshot', 'null'::jsonb),
            p_numero_tapetes => (p->>'p_numero_tapetes')::integer,
            p_observaciones_recepcion => p->>'p_observaciones_recepcion',
            p_propina => (p->>'p_propina')::numeric);
        exception when others then
          if not exists (select 1 from ventas where id_venta = v_id) then raise; end if;
        end;
      end if;

      select * into v from ventas where id_venta = v_id;
      if not found then
        raise exception 'Venta % no existe', v_id using errcode = 'P0002';
      end if;
      perform interno.exigir_negocio(v.id_negocio);

      -- 2. The queued charge, once (its confirmation id); a register the back end
      --    does not know is tried without one, as a charge sent alone is.
      if c is not null and v.estado_venta is distinct from 'Pagada' then
        begin
          begin
            perform public.fn_cobrar_pedido(
              p_id_venta => v_id,
              p_metodo_pago => c->>'p_metodo_pago',
              p_monto_recibido => (c->>'p_monto_recibido')::numeric,
              p_id_corte => c->>'p_id_corte',
              p_id_cupon => c->>'p_id_cupon',
              p_total_esperado => (c->>'p_total_esperado')::numeric,
              p_id_cobro => interno.uuid_o_nulo(c->>'p_id_cobro'),
              p_ids_ventas_adicionales => case when jsonb_typeof(c->'p_ids_ventas_adicionales') = 'array'
                                               then array(select interno.uuid_o_nulo(x)
                                                            from jsonb_array_elements_text(c->'p_ids_ventas_adicionales') x)
                                          end,
              p_precios => nullif(c->'p_precios', 'null'::jsonb));
          exception when foreign_key_violation then
            get stacked diagnostics v_constraint = constraint_name, v_msg = message_text, v_detail = pg_exception_detail;
            v_corte_perdido := v_constraint = 'ventas_id_corte_fkey' or v_msg like '%cortes_caja%'
                               or coalesce(v_detail, '') like '%cortes_caja%';
            if not v_corte_perdido or interno.uuid_o_nulo(c->>'p_id_corte') is null then raise; end if;
            perform public.fn_cobrar_pedido(
              p_id_venta => v_id,
              p_metodo_pago => c->>'p_metodo_pago',
              p_monto_recibido => (c->>'p_monto_recibido')::numeric,
              p_id_corte => null,
              p_id_cupon => c->>'p_id_cupon',
              p_total_esperado => (c->>'p_total_esperado')::numeric,
              p_id_cobro => interno.uuid_o_nulo(c->>'p_id_cobro'),
              p_ids_ventas_adicionales => case when jsonb_typeof(c->'p_ids_ventas_adicionales') = 'array'
                                               then array(select interno.uuid_o_nulo(x)
                                                            from jsonb_array_elements_text(c->'p_ids_ventas_adicionales') x)
                                          end,
              p_precios => nullif(c->'p_precios', 'null'::jsonb));
          end;
        exception when others then
          get stacked diagnostics v_code = returned_sqlstate, v_msg = message_text, v_detail = pg_exception_detail,
                                  v_hint = pg_exception_hint;
          v_error := jsonb_build_object('code', v_code, 'message', v_msg, 'details', nullif(v_detail, ''),
                                        'hint', nullif(v_hint, ''));
        end;
        select * into v from ventas where id_venta = v_id;
      end if;

      if v_error is not null then
        v_out := array_append(v_out, jsonb_build_object('id_venta', v_id, 'error', v_error));
        continue;
      end if;
      v_out := array_append(v_out, jsonb_build_object('id_venta', v_id, 'venta',
        to_jsonb(v) || jsonb_build_object(
          'mesas', (select jsonb_build_object('nombre_mesa', m.nombre_mesa) from mesas m where m.id_mesa = v.id_mesa),
          'clientes', (select jsonb_build_object('nombre_completo', k.nombre_completo, 'telefono', k.telefono)
                         from clientes k where k.id = v.id_cliente),
          'direcciones_cliente', (select jsonb_build_object('calle_numero', d.calle_numero, 'colonia', d.colonia,
                                                             'referencias', d.referencias, 'latitud', d.latitud,
                                                             'longitud', d.longitud, 'link_maps', d.link_maps,
                                                             'nombre_destinatario', d.nombre_destinatario,
                                                             'telefono_destinatario', d.telefono_destinatario)
                                    from direcciones_cliente d where d.id_direccion = v.id_direccion),
          'detalles_venta', coalesce((select jsonb_agg(to_jsonb(l) order by l.orden)
                                        from detalles_venta l where l.id_venta = v_id), '[]'::jsonb))));
    exception when others then
      get stacked diagnostics v_code = returned_sqlstate, v_msg = message_text, v_detail = pg_exception_detail,
                              v_hint = pg_exception_hint;
      v_out := array_append(v_out, jsonb_build_object('id_venta', v_id, 'error', jsonb_build_object(
        'code', v_code, 'message', v_msg, 'details', nullif(v_detail, ''), 'hint', nullif(v_hint, ''))));
    end;
  end loop;
  if v_folio is not null then
    v_folios := current_setting('cobalu.folios_lote', true);
    perform set_config('cobalu.folios_lote', '', true);
    if split_part(v_folios, ':', 3)::bigint > v_folio then
      update negocios set ultimo_folio = split_part(v_folios, ':', 3)::bigint where id = v_negocio;
    end if;
  end if;
  return to_jsonb(v_out);
end $$;
revoke all on function public.fn_sincronizar_ventas(jsonb) from public, anon;
grant execute on function public.fn_sincronizar_ventas(jsonb) to authenticated, service_role;
