-- Demo business "Taquería Demo": staff with PINs, catalogue, modifiers, floor plan.
-- PINs: dueña 111111, administrador 222222, cajero 333333, mesero 444444, cocinero 555555.
insert into public.tipos_negocio (id_tipo_negocio, nombre) values
  ('d0000000-0000-4000-8000-0000000000a1', 'Restaurante'),
  ('d0000000-0000-4000-8000-0000000000a2', 'Autolavado'),
  ('d0000000-0000-4000-8000-0000000000a3', 'Tienda')
on conflict do nothing;

insert into public.configuracion_plataforma (id, tarifa_envio_default) values (1, 35)
on conflict do nothing;

insert into public.profiles (id, display_name, email, telefono, rol) values
  ('demo-duena', 'Lucía Herrera', 'duena@demo.cobalu.mx', '+525500000001', 'admin')
on conflict do nothing;

insert into public.negocios (id, nombre, direccion, telefono, latitud, longitud, tarifa_envio_base,
                             tarifa_envio_llevar, bloqueado, onboarding_completado, id_profile, id_tipo_negocio,
                             configuracion_modulos)
values ('d0000000-0000-4000-8000-000000000001', 'Taquería Demo', 'Av. Reforma 100, Centro, CDMX',
        '+525500000000', 19.4326, -99.1332, 30, 0, false, true, 'demo-duena',
        'd0000000-0000-4000-8000-0000000000a1',
        '{"impresoras": true, "mesas": true, "venta_a_granel": true, "control_inventario": true,
          "codigo_barras": true, "modificadores": true, "servicios_agenda": true,
          "intervalo_reserva_minutos": 30, "capacidad_simultanea_reserva": 2,
          "modo_kds": "digital", "periodo_promedio_lavado": "dia"}')
on conflict do nothing;

update public.profiles set id_negocio = 'd0000000-0000-4000-8000-000000000001' where id = 'demo-duena';

insert into public.profiles (id, display_name, email, telefono, rol, id_negocio) values
  ('demo-admin', 'Marco Ruiz', 'admin@demo.cobalu.mx', '+525500000002', 'admin', 'd0000000-0000-4000-8000-000000000001'),
  ('demo-cajero', 'Ana Torres', 'cajero@demo.cobalu.mx', '+525500000003', 'cajero', 'd0000000-0000-4000-8000-000000000001'),
  ('demo-mesero', 'Luis Gómez', 'mesero@demo.cobalu.mx', '+525500000004', 'mesero', 'd0000000-0000-4000-8000-000000000001'),
  ('demo-cocinero', 'Rosa Méndez', 'cocinero@demo.cobalu.mx', '+525500000005', 'cocinero', 'd0000000-0000-4000-8000-000000000001')
on conflict do nothing;

insert into public.horarios (id_horario, id_negocio, dia_semana, hora_apertura, hora_cierre)
select ('d0000000-0000-4000-8000-0000000001' || lpad(d::text, 2, '0'))::uuid,
       'd0000000-0000-4000-8000-000000000001', d, '08:00:00', '23:00:00'
  from generate_series(1, 7) d
on conflict do nothing;

-- Clear PINs here; the PIN trigger stores only their hashes.
insert into public.empleados_negocio (id, id_negocio, pin_acceso, pin_erp, acceso_erp, rol, nombre_pos, estado_acceso) values
  ('demo-duena', 'd0000000-0000-4000-8000-000000000001', '111111', '999111', true, 'admin', 'Lucía', true),
  ('demo-admin', 'd0000000-0000-4000-8000-000000000001', '222222', '999222', true, 'admin', 'Marco', true),
  ('demo-cajero', 'd0000000-0000-4000-8000-000000000001', '333333', null, false, 'cajero', 'Ana', true),
  ('demo-mesero', 'd0000000-0000-4000-8000-000000000001', '444444', null, false, 'mesero', 'Luis', true),
  ('demo-cocinero', 'd0000000-0000-4000-8000-000000000001', '555555', null, false, 'cocinero', 'Rosa', true)
on conflict do nothing;
update public.empleados_negocio set filtro_kds = '{"categorias": ["d0000000-0000-4000-8000-000000000201"], "productos": []}'
 where id = 'demo-cocinero' and id_negocio = 'd0000000-0000-4000-8000-000000000001';

insert into public.categorias (id_categoria, id_negocio, nombre) values
  ('d0000000-0000-4000-8000-000000000201', 'd0000000-0000-4000-8000-000000000001', 'Tacos'),
  ('d0000000-0000-4000-8000-000000000202', 'd0000000-0000-4000-8000-000000000001', 'Bebidas'),
  ('d0000000-0000-4000-8000-000000000203', 'd0000000-0000-4000-8000-000000000001', 'Carnes por kilo')
on conflict do nothing;

insert into public.productos (id, id_negocio, id_categoria, nombre, descripcion, precio_base, unidad_medida,
                              en_stock, controlar_stock, sku) values
  ('d0000000-0000-4000-8000-000000000301', 'd0000000-0000-4000-8000-000000000001', 'd0000000-0000-4000-8000-000000000201',
   'Taco al pastor', 'Tortilla de maíz, piña, cebolla y cilantro', 22, 'pza', 0, false, 'TAC-PAS'),
  ('d0000000-0000-4000-8000-000000000302', 'd0000000-0000-4000-8000-000000000001', 'd0000000-0000-4000-8000-000000000201',
   'Gringa', 'Tortilla de harina con queso y pastor', 55, 'pza', 0, false, 'TAC-GRI'),
  ('d0000000-0000-4000-8000-000000000303', 'd0000000-0000-4000-8000-000000000001', 'd0000000-0000-4000-8000-000000000202',
   'Agua fresca', 'Sabor del día', 25, 'pza', 40, true, 'BEB-AGU'),
  ('d0000000-0000-4000-8000-000000000304', 'd0000000-0000-4000-8000-000000000001', 'd0000000-0000-4000-8000-000000000202',
   'Refresco', 'Lata 355 ml', 28, 'pza', 48, true, 'BEB-REF'),
  ('d0000000-0000-4000-8000-000000000305', 'd0000000-0000-4000-8000-000000000001', 'd0000000-0000-4000-8000-000000000203',
   'Carne al pastor por kilo', 'Se vende a granel', 320, 'kg', 12.5, true, 'KG-PAS')
on conflict do nothing;

-- Price variants, in display order.
insert into public.producto_variantes (id_variante, id_producto, nombre_variante, precio, stock, sku) values
  ('d0000000-0000-4000-8000-000000000401', 'd0000000-0000-4000-8000-000000000303', 'Chica', 25, 20, 'BEB-AGU-CH'),
  ('d0000000-0000-4000-8000-000000000402', 'd0000000-0000-4000-8000-000000000303', 'Grande', 35, 20, 'BEB-AGU-GR'),
  ('d0000000-0000-4000-8000-000000000403', 'd0000000-0000-4000-8000-000000000302', 'Sencilla', 55, null, null),
  ('d0000000-0000-4000-8000-000000000404', 'd0000000-0000-4000-8000-000000000302', 'Doble carne', 75, null, null)
on conflict do nothing;

insert into public.grupos_modificadores (id, id_negocio, nombre, descripcion, min_selecciones, max_selecciones,
                                         permitir_repeticion) values
  ('d0000000-0000-4000-8000-000000000501', 'd0000000-0000-4000-8000-000000000001', 'Salsas', 'Para tacos', 0, 2, false),
  ('d0000000-0000-4000-8000-000000000502', 'd0000000-0000-4000-8000-000000000001', 'Extras', 'Doble carne', 0, 3, true)
on conflict do nothing;

insert into public.opciones_modificadores (id, id_grupo, nombre, precio_adicional) values
  ('d0000000-0000-4000-8000-000000000601', 'd0000000-0000-4000-8000-000000000501', 'Salsa verde', 0),
  ('d0000000-0000-4000-8000-000000000602', 'd0000000-0000-4000-8000-000000000501', 'Salsa roja', 0),
  ('d0000000-0000-4000-8000-000000000603', 'd0000000-0000-4000-8000-000000000501', 'Guacamole', 15),
  ('d0000000-0000-4000-8000-000000000604', 'd0000000-0000-4000-8000-000000000502', 'Queso extra', 12),
  ('d0000000-0000-4000-8000-000000000605', 'd0000000-0000-4000-8000-000000000502', 'Piña extra', 5)
on conflict do nothing;

-- "Extras" appears on the gringa only when the "Doble carne" variant is chosen.
insert into public.producto_grupos_modificadores (id_producto, id_grupo, id_variante_condicion, id_opcion_condicion) values
  ('d0000000-0000-4000-8000-000000000301', 'd0000000-0000-4000-8000-000000000501', null, null),
  ('d0000000-0000-4000-8000-000000000302', 'd0000000-0000-4000-8000-000000000501', null, null),
  ('d0000000-0000-4000-8000-000000000302', 'd0000000-0000-4000-8000-000000000502', 'd0000000-0000-4000-8000-000000000404', null)
on conflict do nothing;

insert into public.areas_mesas (id_area, id_negocio, nombre, orden) values
  ('d0000000-0000-4000-8000-000000000701', 'd0000000-0000-4000-8000-000000000001', 'Salón', 0),
  ('d0000000-0000-4000-8000-000000000702', 'd0000000-0000-4000-8000-000000000001', 'Terraza', 1)
on conflict do nothing;

insert into public.secciones_areas (id_seccion, id_negocio, id_area, nombre, pos_x, pos_y, ancho, alto, color_hex) values
  ('d0000000-0000-4000-8000-000000000801', 'd0000000-0000-4000-8000-000000000001', 'd0000000-0000-4000-8000-000000000701',
   'Barra', 40, 40, 420, 120, '#3B82F6')
on conflict do nothing;

insert into public.mesas (id_mesa, id_negocio, id_area, nombre_mesa, pos_x, pos_y, ancho, alto, forma) values
  ('d0000000-0000-4000-8000-000000000901', 'd0000000-0000-4000-8000-000000000001', 'd0000000-0000-4000-8000-000000000701', 'Mesa 1', 40, 220, 120, 120, 'cuadrada'),
  ('d0000000-0000-4000-8000-000000000902', 'd0000000-0000-4000-8000-000000000001', 'd0000000-0000-4000-8000-000000000701', 'Mesa 2', 200, 220, 120, 120, 'redonda'),
  ('d0000000-0000-4000-8000-000000000903', 'd0000000-0000-4000-8000-000000000001', 'd0000000-0000-4000-8000-000000000701', 'Mesa 3', 360, 220, 200, 120, 'rectangular'),
  ('d0000000-0000-4000-8000-000000000904', 'd0000000-0000-4000-8000-000000000001', 'd0000000-0000-4000-8000-000000000702', 'Terraza 1', 40, 40, 120, 120, 'redonda'),
  ('d0000000-0000-4000-8000-000000000905', 'd0000000-0000-4000-8000-000000000001', 'd0000000-0000-4000-8000-000000000702', 'Terraza 2', 200, 40, 120, 120, 'redonda')
on conflict do nothing;
