-- Finance-console PIN: whether an administrator has one, its check and its change.
-- The PIN is kept as a hash in interno.pines_empleado (300_pin.sql); none of these
-- functions answers a PIN or a hash. Checks and changes count failed attempts per
-- business, target row and caller, with the lockout of interno.pin_verificar_bloqueo.

create or replace function interno.clave_pin_erp(p_id_negocio uuid, p_id_empleado text) returns text
language sql stable as $$
  select 'erp:' || coalesce(p_id_negocio::text, '') || ':' || coalesce(p_id_empleado, '') || ':'
      || coalesce(auth.uid(), '')
$$;

create or replace function public.fn_estado_pin_erp(p_id_negocio uuid, p_id_empleado text)
returns jsonb language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  perform interno.exigir_negocio(p_id_negocio);
  return jsonb_build_object('tiene_pin', exists (
    select 1 from empleados_negocio e
      join interno.pines_empleado h on h.id = e.id and h.id_negocio = e.id_negocio
     where e.id = p_id_empleado and e.id_negocio = p_id_negocio and h.pin_erp is not null));
end $$;

-- True only for an administrator's row of the business holding that finance PIN.
create or replace function public.fn_verificar_pin_erp(p_id_negocio uuid, p_id_empleado text, p_pin text)
returns boolean language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_clave text := interno.clave_pin_erp(p_id_negocio, p_id_empleado);
  v_ok boolean;
begin
  perform interno.exigir_negocio(p_id_negocio);
  perform interno.pin_verificar_bloqueo(v_clave);
  v_ok := exists (
    select 1 from empleados_negocio e
      join interno.pines_empleado h on h.id = e.id and h.id_negocio = e.id_negocio
     where e.id = p_id_empleado and e.id_negocio = p_id_negocio and e.rol in ('admin', 'super_admin')
       and interno.pin_coincide(p_pin, h.pin_erp));
  perform interno.pin_registrar_resultado(v_clave, v_ok);
  return v_ok;
end $$;

-- Sets an administrator's finance PIN. A wrong current PIN must stay counted, so it
-- is answered ({"guardado": false, "error": …}) rather than raised; every other
-- refusal is raised.
create or replace function public.fn_establecer_pin_erp(p_id_negocio uuid, p_id_empleado text, p_pin_actual text,
                                                        p_pin_nuevo text)
returns jsonb language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_clave text := interno.clave_pin_erp(p_id_negocio, p_id_empleado);
  v_rol text;
  v_hash text;
begin
  perform interno.exigir_negocio(p_id_negocio);
  if not interno.es_servidor() and not interno.es_admin_negocio(p_id_negocio) then
    raise exception 'Solo los administradores pueden configurar el PIN de la Consola ERP.' using errcode = '42501';
  end if;
  select e.rol, h.pin_erp into v_rol, v_hash
    from empleados_negocio e
    left join interno.pines_empleado h on h.id = e.id and h.id_negocio = e.id_negocio
   where e.id = p_id_empleado and e.id_negocio = p_id_negocio
   for update of e;
  if not found then
    raise exception 'No se encontró al empleado para guardar el PIN.' using errcode = 'P0001';
  end if;
  if v_rol not in ('admin', 'super_admin') then
    raise exception 'Solo los administradores pueden configurar el PIN de la Consola ERP.' using errcode = '42501';
  end if;
  if p_pin_nuevo is null or p_pin_nuevo !~ '^[0-9]{6}$' then
    raise exception 'El PIN debe ser exactamente de 6 dígitos.' using errcode = 'P0001';
  end if;
  if v_hash is not null then
    perform interno.pin_verificar_bloqueo(v_clave);
    if not interno.pin_coincide(p_pin_actual, v_hash) then
      perform interno.pin_registrar_resultado(v_clave, false);
      return jsonb_build_object('guardado', false, 'error', 'PIN actual incorrecto.');
    end if;
    perform interno.pin_registrar_resultado(v_clave, true);
  end if;
  perform interno.pines_aplicar(p_id_empleado, p_id_negocio, null, p_pin_nuevo);
  update empleados_negocio set acceso_erp = true where id = p_id_empleado and id_negocio = p_id_negocio;
  return jsonb_build_object('guardado', true);
end $$;

revoke all on function public.fn_estado_pin_erp(uuid, text) from public;
revoke all on function public.fn_verificar_pin_erp(uuid, text, text) from public;
revoke all on function public.fn_establecer_pin_erp(uuid, text, text, text) from public;
grant execute on function public.fn_estado_pin_erp(uuid, text) to authenticated, service_role;
grant execute on function public.fn_verificar_pin_erp(uuid, text, text) to authenticated, service_role;
grant execute on function public.fn_establecer_pin_erp(uuid, text, text, text) to authenticated, service_role;
