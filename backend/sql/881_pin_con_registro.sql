-- The PIN check answers the employee's whole working record: a device that
-- cannot read the staff list right then still gets the kitchen filter and the
-- printer of whoever entered the PIN.

create or replace function public.fn_verificar_pin_empleado(p_id_negocio uuid, p_pin text)
returns jsonb language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_clave text := 'negocio:' || coalesce(p_id_negocio::text, '') || ':' || coalesce(auth.uid(), '');
  r record;
  v_erp boolean := false;
  v_encontrado boolean := false;
begin
  perform interno.exigir_miembro(p_id_negocio);
  perform interno.pin_verificar_bloqueo(v_clave);
  for r in select e.*, p.display_name from empleados_negocio e left join profiles p on p.id = e.id
             join interno.pines_empleado h on h.id = e.id and h.id_negocio = e.id_negocio
            where e.id_negocio = p_id_negocio and h.pin_acceso is not null
              and interno.pin_coincide(p_pin, h.pin_acceso) order by e.creado_en limit 1 loop
    v_encontrado := true;
  end loop;
  if not v_encontrado then
    for r in select e.*, p.display_name from empleados_negocio e left join profiles p on p.id = e.id
               join interno.pines_empleado h on h.id = e.id and h.id_negocio = e.id_negocio
              where e.id_negocio = p_id_negocio and h.pin_erp is not null and e.rol in ('admin', 'super_admin')
                and interno.pin_coincide(p_pin, h.pin_erp) order by e.creado_en limit 1 loop
      v_encontrado := true; v_erp := true;
    end loop;
  end if;
  perform interno.pin_registrar_resultado(v_clave, v_encontrado);
  if not v_encontrado then return null; end if;
  -- The accepted PIN opens the acting employee's grant (410_empleado_actuante.sql).
  return jsonb_build_object(
    'id', r.id, 'id_negocio', r.id_negocio, 'nombre_pos', r.nombre_pos, 'display_name', r.display_name,
    'rol', r.rol, 'estado_acceso', r.estado_acceso, 'restringir_fuera_horario', r.restringir_fuera_horario,
    'hora_inicio', r.hora_inicio, 'hora_fin', r.hora_fin, 'acceso_erp', r.acceso_erp, 'es_pin_erp', v_erp,
    'filtro_kds', r.filtro_kds, 'impresora', r.impresora, 'telefono', r.telefono,
    'id_concesion', interno.abrir_concesion(p_id_negocio, r.id));
end $$;
