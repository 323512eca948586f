-- The test-register mark says a platform administrator opened the session: it is
-- kept only when one did (or the server), not because a client asked for it.

create or replace function public.fn_abrir_corte_caja(
  p_id_negocio uuid,
  p_id_usuario text,
  p_fondo_inicial numeric default 0,
  p_es_superadmin boolean default false,
  p_id_corte uuid default null,
  p_fecha_apertura timestamptz default null)
returns setof public.cortes_caja
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  c public.cortes_caja;
  v_id uuid := coalesce(p_id_corte, gen_random_uuid());
begin
  perform interno.exigir_negocio(p_id_negocio);
  perform interno.exigir_usuario(p_id_usuario);
  perform interno.exigir_derecho('abrir_caja');
  perform interno.exigir_no_negativo(p_fondo_inicial, 'p_fondo_inicial');
  perform interno.exigir_negocio_activo(p_id_negocio);
  insert into cortes_caja (id_corte, id_negocio, id_usuario, fondo_inicial, fecha_apertura, estado, es_superadmin)
  values (v_id, p_id_negocio, coalesce(interno.autor(p_id_usuario), 'sistema'), round(coalesce(p_fondo_inicial, 0), 2),
          least(coalesce(p_fecha_apertura, now()), now()), 'abierta',
          coalesce(p_es_superadmin, false) and (interno.es_superadmin() or interno.es_servidor()))
  on conflict (id_corte) do nothing;
  -- Inserted here, or already stored by an earlier send of the same opening.
  select * into c from cortes_caja where id_corte = v_id for update;
  if c.id_negocio <> p_id_negocio then
    raise exception 'Corte de caja % no existe', v_id using errcode = 'P0001';
  end if;
  return next c;
end $$;

revoke all on function public.fn_abrir_corte_caja(uuid, text, numeric, boolean, uuid, timestamptz) from public;
grant execute on function public.fn_abrir_corte_caja(uuid, text, numeric, boolean, uuid, timestamptz)
  to authenticated, service_role;
