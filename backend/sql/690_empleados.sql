-- Saving an employee: the person's profile and the business's employee row in one
-- transaction, with the checks the table triggers make for direct writes.

-- The last ten digits of a phone: "+52 55 1234 5678" and "5512345678" are one phone.
create or replace function interno.telefono_10(p_telefono text) returns text
language sql immutable as $$
  select nullif(right(regexp_replace(coalesce(p_telefono, ''), '\D', '', 'g'), 10), '')
$$;

-- Every writer of profiles evaluates the index below.
grant execute on function interno.telefono_10(text) to anon, authenticated, service_role;

create index if not exists profiles_telefono_10_idx on public.profiles(interno.telefono_10(telefono));

-- p_empleado: the employee row as the client writes it ("id", "nombre_pos", "rol",
-- "telefono", "pin_acceso", "pin_erp", shift, printers, kitchen filter) and the
-- person's "email". A blank "id" is a new person; a null PIN keeps the stored one.
-- Answers {id}: the id the employee was saved under (an adopted profile's).
create or replace function public.fn_guardar_empleado(p_id_negocio uuid, p_empleado jsonb)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_id text := nullif(btrim(coalesce(p_empleado->>'id', '')), '');
  v_tel text := nullif(btrim(coalesce(p_empleado->>'telefono', '')), '');
  v_tel10 text := interno.telefono_10(p_empleado->>'telefono');
  v_rol text := coalesce(nullif(btrim(coalesce(p_empleado->>'rol', '')), ''), 'mesero');
  v_nombre text := btrim(coalesce(p_empleado->>'nombre_pos', ''));
  v_pin text := interno.pin_escrito(p_empleado->>'pin_acceso');
  v_pin_erp text := interno.pin_escrito(p_empleado->>'pin_erp');
  v_administrativo boolean;
  v_edicion boolean := false;
  v_antes empleados_negocio;
  v_perfil profiles;
  v_otros text[];
  v_acceso boolean := coalesce((p_empleado->>'estado_acceso')::boolean, true);
begin
  perform interno.exigir_negocio(p_id_negocio);
  perform interno.exigir_negocio_activo(p_id_negocio);
  if not (interno.es_servidor() or interno.es_admin_negocio(p_id_negocio)) then
    raise exception 'Solo un administrador del negocio puede guardar empleados.' using errcode = '42501';
  end if;
  if jsonb_typeof(p_empleado) is distinct from 'object' then
    raise exception 'p_empleado debe ser un objeto' using errcode = 'P0001';
  end if;
  if v_rol not in ('admin', 'super_admin', 'cajero', 'mesero', 'cocinero', 'repartidor', 'autoservicio') then
    raise exception 'Rol no válido: %', v_rol using errcode = 'P0001';
  end if;
  v_administrativo := v_rol in ('admin', 'super_admin');

  -- Phones are decided one save at a time per business.
  perform pg_advisory_xact_lock(hashtext('guardar_empleado:' || p_id_negocio::text));

  if v_id is not null then
    select * into v_antes from empleados_negocio where id = v_id and id_negocio = p_id_negocio for update;
    v_edicion := found;
  end if;

  if v_tel10 is not null then
    select array_agg(p.id order by p.created_at) into v_otros
      from profiles p where interno.telefono_10(p.telefono) = v_tel10 and p.id is distinct from v_id;
    if v_otros is not null then
      if v_edicion then
        raise exception 'Ese teléfono ya pertenece a otra cuenta.' using errcode = 'P0001';
      end if;
      if cardinality(v_otros) > 1 then
        raise exception 'Ese teléfono pertenece a más de una cuenta.' using errcode = 'P0001';
      end if;
      -- A new employee whose phone has an account: that person is the employee.
      v_id := v_otros[1];
      select * into v_antes from empleados_negocio where id = v_id and id_negocio = p_id_negocio for update;
      v_edicion := found;
    end if;
  end if;

  if v_id is not null then
    select * into v_perfil from profiles where id = v_id for update;
  end if;
  if v_perfil.id is not null and v_perfil.id is distinct from auth.uid()
     and interno.persona_ajena(v_perfil.id, p_id_negocio) then
    raise exception 'Esta persona pertenece a otro negocio: no se puede agregar como empleado.' using errcode = '42501';
  end if;
  v_id := coalesce(v_id, gen_random_uuid()::text);

  -- The platform's administrators are named by the platform only.
  if v_rol = 'super_admin' and not interno.es_superadmin() and not interno.es_servidor()
     and coalesce(v_antes.rol, v_perfil.rol) is distinct from 'super_admin' then
    raise exception 'No autorizado para asignar el rol de super administrador.' using errcode = '42501';
  end if;
  -- The owner's own row: only the owner changes its role or access.
  if v_id = interno.dueno_de(p_id_negocio) and v_id is distinct from auth.uid() and not interno.es_servidor()
     and (v_rol is distinct from coalesce(v_antes.rol, 'admin') or v_acceso is distinct from coalesce(v_antes.estado_acceso, true)) then
    raise exception 'Solo el dueño puede cambiar su rol o su acceso.' using errcode = '42501';
  end if;

  -- A PIN another employee of the business uses.
  if coalesce(v_pin, '') <> '' or coalesce(v_pin_erp, '') <> '' then
    begin
      if coalesce(v_pin, '') <> '' then perform interno.pin_libre(p_id_negocio, v_id, v_pin); end if;
      if coalesce(v_pin_erp, '') <> '' then perform interno.pin_libre(p_id_negocio, v_id, v_pin_erp); end if;
    exception when sqlstate 'P0001' then
      raise exception 'El PIN de acceso ya está asignado a otro empleado. Por favor asigna un PIN único.'
        using errcode = '23505';
    end;
  end if;

  if v_perfil.id is null then
    insert into profiles (id, display_name, email, telefono, rol, id_negocio)
    values (v_id, nullif(v_nombre, ''), nullif(btrim(coalesce(p_empleado->>'email', '')), ''), v_tel, v_rol, p_id_negocio);
  else
    -- An existing person: the phone, and for non-administrators the role and business.
    -- Name and e-mail are the person's own.
    if v_perfil.id <> coalesce(auth.uid(), '') and interno.es_dueno(v_perfil.id) and not interno.es_servidor()
       and v_tel is not null and v_tel is distinct from v_perfil.telefono then
      raise exception 'Solo el dueño puede cambiar su perfil.' using errcode = '42501';
    end if;
    update profiles set
        telefono = coalesce(v_tel, telefono),
        rol = case when v_administrativo then rol else v_rol end,
        id_negocio = case when v_administrativo then id_negocio else p_id_negocio end
     where id = v_id;
  end if;

  insert into empleados_negocio as e (id, id_negocio, pin_acceso, pin_erp, acceso_erp, hora_inicio, hora_fin,
                                      restringir_fuera_horario, estado_acceso, nombre_pos, filtro_kds, rol, impresora,
                                      telefono)
  values (v_id, p_id_negocio, v_pin, v_pin_erp,
          coalesce((p_empleado->>'acceso_erp')::boolean, false),
          nullif(btrim(coalesce(p_empleado->>'hora_inicio', '')), ''),
          nullif(btrim(coalesce(p_empleado->>'hora_fin', '')), ''),
          coalesce((p_empleado->>'restringir_fuera_horario')::boolean, false),
          v_acceso, v_nombre,
          case when jsonb_typeof(p_empleado->'filtro_kds') = 'object' then p_empleado->'filtro_kds' end,
          v_rol,
          case when jsonb_typeof(p_empleado->'impresora') = 'object' then p_empleado->'impresora' end,
          v_tel)
  on conflict (id, id_negocio) do update set
      pin_acceso = excluded.pin_acceso, pin_erp = excluded.pin_erp, acceso_erp = excluded.acceso_erp,
      hora_inicio = excluded.hora_inicio, hora_fin = excluded.hora_fin,
      restringir_fuera_horario = excluded.restringir_fuera_horario, estado_acceso = excluded.estado_acceso,
      nombre_pos = excluded.nombre_pos, filtro_kds = excluded.filtro_kds, rol = excluded.rol,
      impresora = excluded.impresora, telefono = excluded.telefono;

  return jsonb_build_object('id', v_id);
end $$;

revoke all on function public.fn_guardar_empleado(uuid, jsonb) from public, anon;
grant execute on function public.fn_guardar_empleado(uuid, jsonb) to authenticated, service_role;
