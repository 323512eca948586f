-- A close carries its own id (p_id_cierre): when its answer is lost (a timeout) and
-- the device sends it again, the session already closed by that same close is
-- answered as stored, its figures and its log entry untouched. Any other close of a
-- closed session is still refused.

alter table public.cortes_caja add column if not exists id_cierre uuid;

do $$
begin
  if to_regprocedure('public.fn_cerrar_corte_caja(uuid, timestamptz, numeric, numeric, numeric, jsonb)') is not null then
    drop function if exists interno.fn_cerrar_corte_caja_auditada(uuid, timestamptz, numeric, numeric, numeric, jsonb);
    alter function public.fn_cerrar_corte_caja(uuid, timestamptz, numeric, numeric, numeric, jsonb)
      rename to fn_cerrar_corte_caja_auditada;
    alter function public.fn_cerrar_corte_caja_auditada(uuid, timestamptz, numeric, numeric, numeric, jsonb)
      set schema interno;
    revoke all on function interno.fn_cerrar_corte_caja_auditada(uuid, timestamptz, numeric, numeric, numeric, jsonb)
      from public, anon, authenticated;
  end if;
end $$;

create or replace function public.fn_cerrar_corte_caja(
  p_id_corte uuid,
  p_fecha_cierre timestamptz default null,
  p_total_efectivo numeric default null,
  p_total_tarjeta numeric default null,
  p_total_transferencia numeric default null,
  p_auditoria jsonb default null,
  p_id_cierre uuid default null)
returns setof public.cortes_caja
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  c public.cortes_caja;
begin
  if p_id_cierre is not null then
    perform interno.exigir_derecho('cerrar_caja');
    -- Locked: a repeat waits for the close it repeats to commit.
    c := interno.corte_del_negocio(p_id_corte, 'update');
    if c.estado = 'cerrada' and c.id_cierre is not distinct from p_id_cierre then
      return next c;
      return;
    end if;
  end if;
  select * into c from interno.fn_cerrar_corte_caja_auditada(
    p_id_corte => p_id_corte, p_fecha_cierre => p_fecha_cierre, p_total_efectivo => p_total_efectivo,
    p_total_tarjeta => p_total_tarjeta, p_total_transferencia => p_total_transferencia, p_auditoria => p_auditoria);
  if p_id_cierre is not null then
    update cortes_caja set id_cierre = p_id_cierre where id_corte = p_id_corte returning * into c;
  end if;
  return next c;
end $$;

revoke all on function public.fn_cerrar_corte_caja(uuid, timestamptz, numeric, numeric, numeric, jsonb, uuid) from public;
grant execute on function public.fn_cerrar_corte_caja(uuid, timestamptz, numeric, numeric, numeric, jsonb, uuid)
  to authenticated, service_role;
