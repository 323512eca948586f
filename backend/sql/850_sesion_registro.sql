-- Sign-in and sign-up functions: relinking a profile to a new identity, and the
-- business sign-up request. Both take the caller from the token's claims only.

-- Whether the identity platform verified the account's e-mail / phone. Only a
-- verified address may move an existing profile to a new identity.
alter table identity.cuentas add column if not exists email_verificado boolean not null default false;
alter table identity.cuentas add column if not exists telefono_verificado boolean not null default false;

-- "+52" and ten digits for a ten-digit local number; blanks, "-", "(" and ")" removed.
create or replace function interno.telefono_normalizado(p_telefono text) returns text
language sql immutable as $$
  select case when v ~ '^[0-9]{10}$' then '+52' || v else nullif(v, '') end
    from (select regexp_replace(coalesce(p_telefono, ''), '[[:space:]()-]', '', 'g') as v) s
$$;

-- Moves an existing profile to the caller's identity when the caller has none yet
-- and the token carries a verified e-mail (else a verified phone) that exactly one
-- other profile holds. E-mails compare ignoring case, as plain text (no patterns).
-- Employee rows, fleets, register sessions and deliveries follow the profile's id
-- (on update cascade); owned businesses are moved here. One transaction.
create or replace function public.fn_vincular_perfil() returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_uid text := auth.uid();
  v_claims jsonb := auth.jwt();
  v_email text;
  v_telefono text;
  v_ids text[];
  v_viejo text;
  v_por text;
begin
  if v_uid is null then
    raise exception 'No autorizado: sesión sin usuario.' using errcode = '42501';
  end if;
  perform pg_advisory_xact_lock(hashtext('vincular_perfil:' || v_uid));
  if exists (select 1 from profiles where id = v_uid) then
    return jsonb_build_object('vinculado', false);
  end if;
  if lower(coalesce(v_claims ->> 'email_verified', '')) = 'true' then
    v_email := nullif(btrim(coalesce(v_claims ->> 'email', '')), '');
  end if;
  if lower(coalesce(v_claims ->> 'phone_number_verified', '')) = 'true' then
    v_telefono := nullif(btrim(coalesce(v_claims ->> 'phone_number', '')), '');
  end if;

  if v_email is not null then
    select array_agg(p.id) into v_ids from profiles p where lower(p.email) = lower(v_email) and p.id <> v_uid;
    if coalesce(array_length(v_ids, 1), 0) = 1 then
      v_viejo := v_ids[1];
      v_por := 'email';
    end if;
  end if;
  if v_viejo is null and v_telefono is not null then
    select array_agg(p.id) into v_ids from profiles p
     where interno.telefono_normalizado(p.telefono) = interno.telefono_normalizado(v_telefono) and p.id <> v_uid;
    if coalesce(array_length(v_ids, 1), 0) = 1 then
      v_viejo := v_ids[1];
      v_por := 'telefono';
    end if;
  end if;
  if v_viejo is null then
    return jsonb_build_object('vinculado', false);
  end if;

  update profiles set id = v_uid where id = v_viejo;
  update negocios set id_profile = v_uid where id_profile = v_viejo;
  return jsonb_build_object('vinculado', true, 'por', v_por);
end $$;

revoke all on function public.fn_vincular_perfil() from public;
grant execute on function public.fn_vincular_perfil() to authenticated, service_role;

-- A sign-up request: a new business (or branch) that stays blocked until the
-- platform approves it, owned by the caller. For a new business (not a branch) the
-- caller's pending request is reused when there is one, and the caller becomes its
-- administrator. A phone already held by another profile is refused.
create or replace function public.fn_solicitar_negocio(
  p_nombre text, p_direccion text, p_telefono text, p_id_tipo_negocio uuid,
  p_latitud double precision, p_longitud double precision, p_es_sucursal boolean default false)
returns jsonb language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_uid text := auth.uid();
  v_nombre text := interno.texto_o_nulo(p_nombre);
  v_direccion text := interno.texto_o_nulo(p_direccion);
  v_telefono text := interno.texto_o_nulo(p_telefono);
  v_normalizado text := interno.telefono_normalizado(p_telefono);
  v_email text;
  v_id uuid;
  v_reutilizado boolean := false;
begin
  if v_uid is null then
    raise exception 'Usuario no autenticado.' using errcode = '42501';
  end if;
  if v_nombre is null then
    raise exception 'El nombre del negocio es obligatorio.' using errcode = 'P0001';
  end if;
  if v_direccion is null or p_latitud is null or p_longitud is null then
    raise exception 'Es obligatorio fijar la ubicación en el mapa o usar GPS para registrar tu negocio.' using errcode = 'P0001';
  end if;
  if p_latitud not between -90 and 90 or p_longitud not between -180 and 180 then
    raise exception 'Ubicación no válida.' using errcode = 'P0001';
  end if;

  if v_normalizado is not null then
    perform pg_advisory_xact_lock(hashtext('telefono_perfil:' || v_normalizado));
    if exists (select 1 from profiles p where p.id <> v_uid
                and (p.telefono = v_normalizado or interno.telefono_normalizado(p.telefono) = v_normalizado)) then
      raise exception 'El número de teléfono ya está registrado en otra cuenta.' using errcode = 'P0001';
    end if;
  end if;
  perform pg_advisory_xact_lock(hashtext('solicitud_negocio:' || v_uid));

  if not p_es_sucursal then
    select n.id into v_id from negocios n where n.id_profile = v_uid and n.bloqueado
     order by n.created_at desc limit 1;
    v_reutilizado := v_id is not null;
  end if;
  if v_id is null then
    insert into negocios (nombre, direccion, tarifa_envio_base, bloqueado, id_profile, latitud, longitud, id_tipo_negocio)
    values (v_nombre, v_direccion, null, true, v_uid, p_latitud, p_longitud, p_id_tipo_negocio)
    returning id into v_id;
  end if;
  if p_es_sucursal then
    return jsonb_build_object('id_negocio', v_id, 'reutilizado', false);
  end if;

  -- The token's e-mail is written only when no other profile holds it.
  v_email := nullif(btrim(coalesce(auth.jwt() ->> 'email', '')), '');
  if v_email is not null and exists (select 1 from profiles p where lower(p.email) = lower(v_email) and p.id <> v_uid) then
    v_email := null;
  end if;
  insert into profiles (id, telefono, display_name, rol, id_negocio, email)
  values (v_uid, v_telefono, 'Admin ' || v_nombre, 'admin', v_id, v_email)
  on conflict (id) do update set
    telefono = excluded.telefono,
    display_name = excluded.display_name,
    rol = case when profiles.rol = 'super_admin' then profiles.rol else excluded.rol end,
    id_negocio = excluded.id_negocio,
    email = coalesce(excluded.email, profiles.email);
  return jsonb_build_object('id_negocio', v_id, 'reutilizado', v_reutilizado);
end $$;

revoke all on function public.fn_solicitar_negocio(text, text, text, uuid, double precision, double precision, boolean) from public;
grant execute on function public.fn_solicitar_negocio(text, text, text, uuid, double precision, double precision, boolean)
  to authenticated, service_role;
