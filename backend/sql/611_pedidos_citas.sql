-- Moving an appointment: the agenda entry (its capacity trigger refuses a full
-- slot with CAPACIDAD_AGOTADA) and the order's agendado_para in one transaction,
-- so a refused slot leaves both as they were. Own business only.
create or replace function public.fn_reprogramar_cita(p_id_venta uuid, p_agendado_para timestamptz,
                                                     p_fecha date, p_hora time)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.ventas;
begin
  if p_agendado_para is null or p_fecha is null or p_hora is null then
    raise exception 'La nueva cita necesita fecha y hora' using errcode = 'P0001';
  end if;
  v := interno.venta_bloqueada(p_id_venta);
  if v.estado_venta = 'cancelada' then
    raise exception 'Venta % está cancelada', p_id_venta using errcode = 'P0001';
  end if;
  update citas_agenda set fecha_servicio = p_fecha, hora_servicio = p_hora
   where id_venta = p_id_venta and id_negocio = v.id_negocio;
  update ventas set agendado_para = p_agendado_para where id_venta = p_id_venta;
end $$;
