-- A business created at once by a platform super administrator for a client:
-- active from the start (not blocked), the catalogue import still pending. The
-- caller's profile is not touched; the business is reached through the
-- platform's full branch list.
create or replace function public.fn_superadmin_crear_negocio_directo(
  p_nombre text, p_direccion text, p_telefono text, p_id_tipo_negocio uuid,
  p_latitud double precision, p_longitud double precision)
returns jsonb language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_nombre text := interno.texto_o_nulo(p_nombre);
  v_direccion text := interno.texto_o_nulo(p_direccion);
  v_telefono text := interno.telefono_normalizado(p_telefono);
  v_id uuid;
begin
  if auth.uid() is null then
    raise exception 'Usuario no autenticado.' using errcode = '42501';
  end if;
  if not interno.es_superadmin() then
    raise exception 'Solo un Super Admin puede crear negocios directamente.' using errcode = '42501';
  end if;
  if v_nombre is null then
    raise exception 'El nombre del negocio es obligatorio.' using errcode = 'P0001';
  end if;
  if v_telefono is null or length(v_telefono) < 10 then
    raise exception 'Por favor ingresa un número de teléfono válido (10 dígitos).' using errcode = 'P0001';
  end if;
  if v_direccion is null or p_latitud is null or p_longitud is null then
    raise exception 'Es obligatorio fijar la ubicación en el mapa o usar GPS para registrar tu negocio.' using errcode = 'P0001';
  end if;
  if p_latitud not between -90 and 90 or p_longitud not between -180 and 180 then
    raise exception 'Ubicación no válida.' using errcode = 'P0001';
  end if;
  if p_id_tipo_negocio is not null and not exists (select 1 from tipos_negocio t where t.id_tipo_negocio = p_id_tipo_negocio) then
    raise exception 'La categoría del negocio no existe.' using errcode = 'P0001';
  end if;

  insert into negocios (nombre, direccion, telefono, tarifa_envio_base, bloqueado, latitud, longitud, id_tipo_negocio)
  values (v_nombre, v_direccion, v_telefono, null, false, p_latitud, p_longitud, p_id_tipo_negocio)
  returning id into v_id;
  return jsonb_build_object('id_negocio', v_id);
end $$;

revoke all on function public.fn_superadmin_crear_negocio_directo(text, text, text, uuid, double precision, double precision) from public;
grant execute on function public.fn_superadmin_crear_negocio_directo(text, text, text, uuid, double precision, double precision)
  to authenticated, service_role;
