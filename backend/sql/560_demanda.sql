-- Orders per hour of the week of a business: the average over the last eight
-- weeks of non-cancelled sales, one row per (day of week, hour) that had any.
-- dia_semana: 0 Sunday … 6 Saturday; hora: 0 … 23.
create or replace function public.fn_obtener_estadisticas_demanda_historica(p_id_negocio uuid)
returns table (dia_semana integer, hora integer, promedio_pedidos numeric)
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  perform interno.exigir_negocio(p_id_negocio);
  return query
    select extract(dow from v.creado_en)::integer as dia_semana,
           extract(hour from v.creado_en)::integer as hora,
           round(count(*)::numeric / 8, 2) as promedio_pedidos
      from ventas v
     where v.id_negocio = p_id_negocio
       and v.creado_en >= now() - interval '8 weeks'
       and v.estado_venta is distinct from 'cancelada'
       and v.estado_pedido is distinct from 'cancelado'
     group by 1, 2
     order by 1, 2;
end $$;

revoke all on function public.fn_obtener_estadisticas_demanda_historica(uuid) from public;
grant execute on function public.fn_obtener_estadisticas_demanda_historica(uuid) to authenticated, service_role;
