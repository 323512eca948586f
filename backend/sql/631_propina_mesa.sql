-- A table's tip: the new total is worked out from the locked row (a line added
-- meanwhile on another device is kept), only while the order waits for payment,
-- and a tip above 0 goes to its beneficiary, an employee or profile of the
-- sale's business, who becomes the sale's user (as the cart does).
drop function if exists public.fn_actualizar_propina_venta(uuid, numeric, numeric);

create or replace function public.fn_actualizar_propina_venta(
  p_id_venta uuid, p_propina numeric, p_nuevo_total numeric default null, p_id_beneficiario text default null)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v public.ventas;
  v_beneficiario text := interno.texto_o_nulo(p_id_beneficiario);
begin
  v := interno.venta_bloqueada(p_id_venta);
  if v.estado_venta is distinct from 'pendiente_pago' then
    raise exception 'Solo se puede cambiar la propina de un pedido pendiente de pago' using errcode = 'P0001';
  end if;
  if p_propina is null then
    raise exception 'El campo p_propina no puede ser nulo.' using errcode = '22023';
  end if;
  perform interno.exigir_no_negativo(p_propina, 'p_propina');
  if p_propina > 0 and v_beneficiario is not null
     and not exists (select 1 from empleados_negocio e where e.id = v_beneficiario and e.id_negocio = v.id_negocio)
     and not exists (select 1 from profiles p where p.id = v_beneficiario and p.id_negocio = v.id_negocio) then
    raise exception 'El beneficiario de la propina no es del negocio' using errcode = 'P0001';
  end if;
  -- p_nuevo_total is kept for older clients and not read.
  update ventas
     set propina = round(p_propina, 2),
         total = greatest(0, coalesce(total, 0) - coalesce(propina, 0)) + round(p_propina, 2),
         id_usuario = case when p_propina > 0 and v_beneficiario is not null then v_beneficiario else id_usuario end
   where id_venta = p_id_venta;
end $$;
revoke all on function public.fn_actualizar_propina_venta(uuid, numeric, numeric, text) from public;
grant execute on function public.fn_actualizar_propina_venta(uuid, numeric, numeric, text) to authenticated, service_role;
