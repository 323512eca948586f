-- Floor-plan changes that touch several rows, each in one transaction. They run
-- with the caller's rights, so the row rules of mesas, ventas and
-- secciones_areas decide what each user may change.

-- Sets a table's state; freeing it also detaches the unpaid orders still on it,
-- so no open order stays on a free table.
create or replace function public.fn_cambiar_estatus_mesa(p_id_mesa uuid, p_estatus text)
returns void
language plpgsql set search_path = pg_catalog, public as $$
declare v_negocio uuid;
begin
  if p_estatus is null or p_estatus not in ('libre', 'ocupada', 'porLimpiar') then
    raise exception 'Estatus de mesa no válido: %', coalesce(p_estatus, 'null') using errcode = '22023';
  end if;
  update mesas set estatus = p_estatus where id_mesa = p_id_mesa returning id_negocio into v_negocio;
  if not found then
    raise exception 'La mesa % no existe', p_id_mesa using errcode = 'P0002';
  end if;
  if p_estatus = 'libre' then
    update ventas set id_mesa = null
     where id_mesa = p_id_mesa and id_negocio = v_negocio and estado_venta = 'pendiente_pago';
  end if;
end $$;

-- Moves every active table and every section of an area by (p_dx, p_dy), all or
-- nothing; pieces stay inside the 5000 by 5000 plan.
create or replace function public.fn_desplazar_plano_area(p_id_area uuid, p_dx double precision,
                                                          p_dy double precision)
returns void
language plpgsql set search_path = pg_catalog, public as $$
begin
  if p_dx is null or p_dy is null or p_dx = 'NaN'::float8 or p_dy = 'NaN'::float8 then
    raise exception 'Desplazamiento no válido' using errcode = '22023';
  end if;
  update mesas
     set pos_x = least(greatest(pos_x + p_dx, 0), greatest(5000 - ancho, 0)),
         pos_y = least(greatest(pos_y + p_dy, 0), greatest(5000 - alto, 0))
   where id_area = p_id_area and activa;
  update secciones_areas
     set pos_x = least(greatest(pos_x + p_dx, 0), greatest(5000 - ancho, 0)),
         pos_y = least(greatest(pos_y + p_dy, 0), greatest(5000 - alto, 0))
   where id_area = p_id_area;
end $$;
