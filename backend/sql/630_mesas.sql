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
-- nothing; pieces stay inside the 5000 by 5000 plan. The caller may name where
-- the content starts (the smallest x and y of its active tables and sections, as
-- it saw them): when another device moved the area meanwhile nothing moves and
-- the answer is false, so two devices centring an old layout at once move it once.
drop function if exists public.fn_desplazar_plano_area(uuid, double precision, double precision);

create or replace function public.fn_desplazar_plano_area(p_id_area uuid, p_dx double precision, p_dy double precision,
                                                          p_desde_x double precision default null,
                                                          p_desde_y double precision default null)
returns boolean
language plpgsql set search_path = pg_catalog, public as $$
declare
  v_x double precision;
  v_y double precision;
begin
  if p_dx is null or p_dy is null or p_dx = 'NaN'::float8 or p_dy = 'NaN'::float8
     or p_dx in ('Infinity'::float8, '-Infinity'::float8) or p_dy in ('Infinity'::float8, '-Infinity'::float8) then
    raise exception 'Desplazamiento no válido' using errcode = '22023';
  end if;
  perform 1 from areas_mesas where id_area = p_id_area for update;
  if p_desde_x is not null and p_desde_y is not null then
    select min(x), min(y) into v_x, v_y from (
      select pos_x::float8 as x, pos_y::float8 as y from mesas where id_area = p_id_area and activa
      union all
      select pos_x::float8, pos_y::float8 from secciones_areas where id_area = p_id_area) c;
    if v_x is null or abs(v_x - p_desde_x) > 0.5 or abs(v_y - p_desde_y) > 0.5 then
      return false;
    end if;
  end if;
  update mesas
     set pos_x = least(greatest(pos_x + p_dx, 0), greatest(5000 - ancho, 0)),
         pos_y = least(greatest(pos_y + p_dy, 0), greatest(5000 - alto, 0))
   where id_area = p_id_area and activa;
  update secciones_areas
     set pos_x = least(greatest(pos_x + p_dx, 0), greatest(5000 - ancho, 0)),
         pos_y = least(greatest(pos_y + p_dy, 0), greatest(5000 - alto, 0))
   where id_area = p_id_area;
  return true;
end $$;
grant execute on function public.fn_desplazar_plano_area(uuid, double precision, double precision, double precision,
                                                         double precision) to authenticated, service_role;
