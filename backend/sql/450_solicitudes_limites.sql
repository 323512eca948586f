-- Limits of sign-up requests, on the rows themselves so every way of writing them
-- (the request function, a direct write) meets them: the size of the texts a
-- stranger types into the request, and the pending (still blocked) businesses one
-- account may have waiting for approval.
create or replace function interno.limite_texto(p_valor text, p_campo text, p_maximo int) returns void
language plpgsql immutable as $$
begin
  if p_valor is not null and char_length(p_valor) > p_maximo then
    raise exception '% no puede pasar de % caracteres.', p_campo, p_maximo using errcode = '22001';
  end if;
end $$;

create or replace function interno.negocios_limites_solicitud() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
declare v_pendientes int;
begin
  perform interno.limite_texto(new.nombre, 'El nombre del negocio', 120);
  perform interno.limite_texto(new.direccion, 'La dirección', 300);
  perform interno.limite_texto(new.telefono, 'El teléfono', 30);
  if tg_op = 'INSERT' and new.bloqueado and new.id_profile is not null then
    -- The same lock the request function takes per account, so parallel requests count each other.
    perform pg_advisory_xact_lock(hashtext('solicitud_negocio:' || new.id_profile));
    select count(*) into v_pendientes from negocios n where n.id_profile = new.id_profile and n.bloqueado;
    if v_pendientes >= 3 then
      raise exception 'Ya tienes 3 solicitudes pendientes de aprobación; espera a que se revisen.' using errcode = 'P0001';
    end if;
  end if;
  return new;
end $$;

drop trigger if exists negocios_limites_solicitud on public.negocios;
create trigger negocios_limites_solicitud before insert or update of nombre, direccion, telefono on public.negocios
  for each row execute function interno.negocios_limites_solicitud();

create or replace function interno.profiles_limites_solicitud() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  perform interno.limite_texto(new.display_name, 'El nombre', 160);
  perform interno.limite_texto(new.telefono, 'El teléfono', 30);
  perform interno.limite_texto(new.email, 'El correo', 254);
  return new;
end $$;

drop trigger if exists profiles_limites_solicitud on public.profiles;
create trigger profiles_limites_solicitud before insert or update of display_name, telefono, email on public.profiles
  for each row execute function interno.profiles_limites_solicitud();
