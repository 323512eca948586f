-- Appointment capacity: at most "capacidad_simultanea_reserva" live appointments per
-- slot of "intervalo_reserva_minutos" (module settings first, then the business row).
create or replace function interno.citas_capacidad() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  n public.negocios;
  v_intervalo integer;
  v_capacidad integer;
  v_slot integer;
  v_ocupadas integer;
begin
  if new.estado_cita = 'cancelada' then
    return new;
  end if;
  if tg_op = 'UPDATE' and new.fecha_servicio = old.fecha_servicio and new.hora_servicio = old.hora_servicio
     and old.estado_cita is distinct from 'cancelada' and new.id_negocio = old.id_negocio then
    return new;
  end if;
  select * into n from negocios where id = new.id_negocio;
  v_intervalo := coalesce(case when jsonb_typeof(n.configuracion_modulos->'intervalo_reserva_minutos') = 'number'
                               then (n.configuracion_modulos->>'intervalo_reserva_minutos')::numeric::int end,
                          n.intervalo_reserva_minutos, 30);
  v_capacidad := coalesce(case when jsonb_typeof(n.configuracion_modulos->'capacidad_simultanea_reserva') = 'number'
                               then (n.configuracion_modulos->>'capacidad_simultanea_reserva')::numeric::int end,
                          n.capacidad_simultanea_reserva, 1);
  if v_intervalo <= 0 or v_capacidad <= 0 then
    return new;
  end if;
  -- One writer per business and day, so two devices cannot both take the last place.
  perform pg_advisory_xact_lock(hashtext('citas:' || new.id_negocio::text || ':' || new.fecha_servicio::text));
  v_slot := floor(extract(epoch from new.hora_servicio) / 60.0 / v_intervalo);
  select count(*) into v_ocupadas from citas_agenda c
   where c.id_negocio = new.id_negocio and c.fecha_servicio = new.fecha_servicio
     and c.estado_cita <> 'cancelada' and c.id_cita <> new.id_cita
     and floor(extract(epoch from c.hora_servicio) / 60.0 / v_intervalo) = v_slot;
  if v_ocupadas >= v_capacidad then
    raise exception 'CAPACIDAD_AGOTADA: el horario % % ya no tiene cupo disponible',
      new.fecha_servicio, to_char(new.hora_servicio, 'HH24:MI') using errcode = 'P0001';
  end if;
  return new;
end $$;

drop trigger if exists citas_agenda_capacidad on public.citas_agenda;
create trigger citas_agenda_capacidad before insert or update on public.citas_agenda
  for each row execute function interno.citas_capacidad();
