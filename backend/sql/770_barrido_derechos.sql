-- Amount checks found missing by the rights sweep.

-- A finite amount also fits the money columns (numeric(12,2) holds less than 10^10):
-- a larger one is refused with the field's name before any row is touched, instead of
-- failing later with the database's own overflow text.
create or replace function interno.exigir_finito(p_valor numeric, p_campo text) returns void
language plpgsql immutable as $$
begin
  if p_valor is not null and (p_valor = 'NaN'::numeric or p_valor in ('Infinity'::numeric, '-Infinity'::numeric)) then
    raise exception 'El campo % no es un número válido.', p_campo using errcode = '22023';
  end if;
  -- Compared as stored (to the centavo): 9999999999.996 would round past the column.
  if abs(round(p_valor, 2)) >= 10000000000 then
    raise exception 'El campo % es demasiado grande.', p_campo using errcode = '22023';
  end if;
end $$;

-- A payment receipt's amount is a finite number of the money column's size (NaN passed
-- the "greater than 0" check and was stored).
create or replace function public.fn_registrar_comprobante_pago(p_id_liquidacion uuid, p_id_negocio uuid,
                                                               p_monto numeric, p_url_comprobante text)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_previa jsonb;
  v_fila liquidaciones_negocio;
begin
  perform interno.exigir_admin_ajustes(p_id_negocio);
  if p_id_liquidacion is null then
    raise exception 'Falta el identificador del comprobante.' using errcode = '22023';
  end if;
  v_previa := interno.operacion_previa(p_id_liquidacion, 'fn_registrar_comprobante_pago', p_id_negocio);
  if v_previa is not null then return v_previa; end if;
  perform interno.exigir_finito(p_monto, 'p_monto');
  if p_monto is null or round(p_monto, 2) <= 0 then
    raise exception 'Ingresa un monto válido mayor a 0.' using errcode = '22023';
  end if;
  if p_url_comprobante is null or position('..' in p_url_comprobante) > 0
     or position('/comprobantes_negocios/' || p_id_negocio::text || '/' in p_url_comprobante) = 0 then
    raise exception 'El comprobante debe estar guardado en la carpeta de comprobantes del negocio.' using errcode = '22023';
  end if;
  insert into liquidaciones_negocio (id, id_negocio, monto, estado, url_comprobante)
  values (p_id_liquidacion, p_id_negocio, round(p_monto, 2), 'pendiente', p_url_comprobante)
  returning * into v_fila;
  return interno.guardar_operacion(p_id_liquidacion, 'fn_registrar_comprobante_pago', p_id_negocio, to_jsonb(v_fila));
end $$;
