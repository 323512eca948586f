-- Money and register rows change only through their functions; the other tables keep
-- their row security, with the writes of the role table (410_empleado_actuante.sql).

-- Sales, their lines, cash movements and registers: no direct writes (charges, in
-- 530_cobro_confirmacion.sql, are only read). A sale's other columns (kitchen state,
-- courier, links, schedule) stay writable; its state, money columns and register
-- are guarded below.
revoke insert, delete on public.ventas from authenticated;
revoke insert, update, delete on public.detalles_venta from authenticated;
revoke insert, update, delete on public.movimientos_caja from authenticated;
revoke insert, update, delete on public.cortes_caja from authenticated;

create or replace function interno.ventas_columnas_protegidas() returns trigger
language plpgsql as $$
begin
  if (new.estado_venta, new.subtotal, new.costo_envio, new.total, new.metodo_pago, new.monto_recibido, new.redondeo,
      new.cambio, new.total_pos, new.ganancia_markup, new.monto_pagado, new.id_corte, new.id_cupon, new.descuento,
      new.puntos_ganados, new.puntos_canjeados, new.descuento_puntos, new.es_redondeo_con_puntos, new.cargo_extra,
      new.cargo_extra_porcentaje, new.propina, new.es_cuenta_dividida, new.monto_operacion, new.monto_billetera,
      new.id_usuario, new.motivo_cancelacion, new.cancelado_en, new.devolucion_confirmada_en, new.creado_en)
     is distinct from
     (old.estado_venta, old.subtotal, old.costo_envio, old.total, old.metodo_pago, old.monto_recibido, old.redondeo,
      old.cambio, old.total_pos, old.ganancia_markup, old.monto_pagado, old.id_corte, old.id_cupon, old.descuento,
      old.puntos_ganados, old.puntos_canjeados, old.descuento_puntos, old.es_redondeo_con_puntos, old.cargo_extra,
      old.cargo_extra_porcentaje, old.propina, old.es_cuenta_dividida, old.monto_operacion, old.monto_billetera,
      old.id_usuario, old.motivo_cancelacion, old.cancelado_en, old.devolucion_confirmada_en, old.creado_en) then
    raise exception 'El estado, los montos y la caja de una venta solo cambian con sus funciones.'
      using errcode = '42501';
  end if;
  return new;
end $$;
drop trigger if exists ventas_columnas_protegidas on public.ventas;
create trigger ventas_columnas_protegidas before update on public.ventas
  for each row when (current_user in ('anon', 'authenticated'))
  execute function interno.ventas_columnas_protegidas();

-- Writes the role table governs, refused with the action's text (42501): once per
-- statement, whatever the number of rows. Prices of products, variants and modifier
-- options are checked on the rows whose price changes.
create or replace function interno.derecho_sentencia() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  perform interno.exigir_derecho(tg_argv[0]);
  return null;
end $$;

create or replace function interno.derecho_precio() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  perform interno.exigir_derecho('precios');
  return new;
end $$;

do $$
declare r record;
begin
  for r in select * from (values
      ('cupones', 'insert or update or delete', 'cupones'),
      ('reglas_precio_programado', 'insert or update or delete', 'reglas_precio'),
      ('regla_precio_categorias', 'insert or update or delete', 'reglas_precio'),
      ('regla_precio_productos', 'insert or update or delete', 'reglas_precio'),
      ('productos', 'insert or delete', 'precios'), ('producto_variantes', 'insert or delete', 'precios'),
      ('categorias', 'delete', 'borrar_filas'), ('grupos_modificadores', 'delete', 'borrar_filas'),
      ('opciones_modificadores', 'delete', 'borrar_filas'), ('producto_grupos_modificadores', 'delete', 'borrar_filas'),
      ('areas_mesas', 'delete', 'borrar_filas'), ('secciones_areas', 'delete', 'borrar_filas'),
      ('mesas', 'delete', 'borrar_filas'), ('horarios', 'delete', 'borrar_filas'),
      ('excepciones_horario', 'delete', 'borrar_filas'), ('proveedores', 'insert or update or delete', 'proveedores'),
      ('erp_categorias', 'delete', 'borrar_filas'), ('erp_transacciones', 'delete', 'borrar_filas'),
      ('socios_negocio', 'delete', 'borrar_filas'), ('repartidores_locales', 'delete', 'borrar_filas'),
      ('registro_actividad', 'delete', 'borrar_filas'), ('reservaciones', 'delete', 'borrar_filas'),
      ('citas_agenda', 'delete', 'borrar_filas'), ('direcciones_cliente', 'delete', 'borrar_filas'),
      ('cliente_vehiculos', 'delete', 'borrar_filas')
    ) x(tabla, ordenes, accion)
  loop
    execute format('drop trigger if exists derecho_rol on public.%I', r.tabla);
    execute format('create trigger derecho_rol before %s on public.%I for each statement '
                   'when (current_user in (''anon'', ''authenticated'')) '
                   'execute function interno.derecho_sentencia(%L)', r.ordenes, r.tabla, r.accion);
  end loop;
  for r in select * from (values ('productos', 'precio_base'), ('producto_variantes', 'precio'),
                                 ('opciones_modificadores', 'precio_adicional')) x(tabla, columna) loop
    execute format('drop trigger if exists derecho_precio on public.%I', r.tabla);
    execute format('create trigger derecho_precio before update on public.%I for each row '
                   'when (current_user in (''anon'', ''authenticated'') and old.%I is distinct from new.%I) '
                   'execute function interno.derecho_precio()', r.tabla, r.columna, r.columna);
  end loop;
end $$;

revoke all on function interno.abrir_concesion(uuid, text) from public, anon, authenticated;
