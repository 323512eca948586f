-- A sale sent to credit leaves the register's money as credit granted: its
-- ledger expense ("Venta a Crédito: <cliente> (Folio #<folio>)", tagged
-- credito_otorgado, venta_<id>, folio_<folio>) is written by the same function,
-- in its transaction, once per sale. The movements table takes no client writes.

drop function if exists public.fn_mandar_venta_a_credito(uuid, text, text, text, text, numeric, uuid, jsonb);

create or replace function public.fn_mandar_venta_a_credito(
  p_id_venta uuid,
  p_id_corte text default null,
  p_id_cliente text default null,
  p_nombre_cliente text default null,
  p_telefono_cliente text default null,
  p_total_esperado numeric default null,
  p_id_cobro uuid default null,
  p_precios jsonb default null,
  p_fecha timestamp default null)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  r jsonb;
  v public.ventas;
  v_categoria uuid;
  v_folio text;
begin
  r := interno.fn_confirmar_cobro(p_id_cobro, p_id_venta, interno.uuid_o_nulo(p_id_corte), 'credito', 'credito',
                                  null, p_total_esperado, null, null, null, p_precios,
                                  interno.uuid_o_nulo(p_id_cliente), interno.texto_o_nulo(p_nombre_cliente),
                                  interno.texto_o_nulo(p_telefono_cliente));
  select * into v from ventas where id_venta = p_id_venta;
  if v.metodo_pago = 'credito' and v.total > 0
     and not exists (select 1 from erp_transacciones t
                      where t.id_negocio = v.id_negocio
                        and t.etiquetas @> array['credito_otorgado', 'venta_' || v.id_venta::text]) then
    select c.id_categoria_erp into v_categoria from erp_categorias c
     where c.id_negocio = v.id_negocio and c.tipo = 'gasto' and c.es_sistema and c.nombre ilike '%Crédito%'
     order by c.orden nulls last, c.nombre limit 1;
    v_folio := case when coalesce(v.folio::text, '') = '' then 'S/F' else '#' || v.folio::text end;
    insert into erp_transacciones (id_negocio, id_categoria_erp, id_usuario, tipo, monto, fecha, descripcion,
                                   metodo_pago, tipo_asignacion, etiquetas)
    values (v.id_negocio, v_categoria, v.id_usuario, 'gasto', v.total,
            coalesce(p_fecha, localtimestamp),
            'Venta a Crédito: ' || coalesce(interno.texto_o_nulo(p_nombre_cliente),
                                            interno.texto_o_nulo(v.nombre_cliente_mostrador), 'Cliente')
              || ' (Folio ' || v_folio || ')',
            'credito', 'especifico',
            array['credito_otorgado', 'venta_' || v.id_venta::text, 'folio_' || coalesce(v.folio::text, '')]);
  end if;
  return r;
end $$;
revoke all on function public.fn_mandar_venta_a_credito(uuid, text, text, text, text, numeric, uuid, jsonb, timestamp)
  from public;
grant execute on function public.fn_mandar_venta_a_credito(uuid, text, text, text, text, numeric, uuid, jsonb, timestamp)
  to authenticated, service_role;
