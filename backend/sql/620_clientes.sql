-- Customers found and created by phone, the administrator flag of a phone,
-- and the expiry of loyalty points.

-- A fleet's customers belong to the fleet instead of a business.
alter table public.clientes add column if not exists id_flotilla uuid references public.flotillas(id) on delete set null;

-- One customer per phone (bare digits).
create unique index if not exists clientes_telefono_unico on public.clientes(telefono) where telefono is not null;

-- The fleet the caller manages, or none.
create or replace function interno.flotilla_del_usuario() returns uuid
language sql stable security definer set search_path = pg_catalog, public as $$
  select f.id from flotillas f where f.id_administrador = auth.uid() order by f.creado_en limit 1
$$;

-- The customer of a phone, created for the caller's business (else the fleet
-- he manages) when there is none. An existing customer keeps its name and is
-- made readable to the business through its points row.
create or replace function public.fn_get_or_create_cliente(p_telefono text, p_nombre text)
returns text
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_negocio uuid := auth.id_negocio();
  v_flotilla uuid;
  v_id uuid;
begin
  if p_telefono is null or p_telefono !~ '^[0-9]+$' then
    raise exception 'Teléfono inválido' using errcode = 'P0001';
  end if;
  if v_negocio is null then
    v_flotilla := interno.flotilla_del_usuario();
    if v_flotilla is null then
      raise exception 'Sin negocio ni flotilla para registrar al cliente' using errcode = 'P0001';
    end if;
  end if;
  insert into clientes (id_negocio, id_flotilla, nombre_completo, telefono)
  values (v_negocio, v_flotilla, nullif(btrim(coalesce(p_nombre, '')), ''), p_telefono)
  on conflict (telefono) where telefono is not null do nothing
  returning id into v_id;
  if v_id is null then
    select c.id into v_id from clientes c where c.telefono = p_telefono;
    if v_negocio is not null then
      insert into puntos_fidelidad_cliente (id_cliente, id_negocio, puntos_saldo)
      values (v_id, v_negocio, 0)
      on conflict (id_cliente, id_negocio) do nothing;
    end if;
  end if;
  return v_id::text;
end $$;
revoke all on function public.fn_get_or_create_cliente(text, text) from public;
grant execute on function public.fn_get_or_create_cliente(text, text) to authenticated, service_role;

-- Whether the phone is an administrator's of a business other than the given one.
-- Only the flag leaves the function.
create or replace function public.fn_telefono_admin_otro_negocio(p_telefono text, p_id_negocio uuid)
returns boolean
language plpgsql stable security definer set search_path = pg_catalog, public as $$
declare
  v_digitos text := regexp_replace(coalesce(p_telefono, ''), '[^0-9]', '', 'g');
begin
  if v_digitos = '' or auth.uid() is null then return false; end if;
  return exists (
    select 1 from profiles p
     where p.rol = 'admin' and p.id_negocio is not null and p.id_negocio is distinct from p_id_negocio
       and regexp_replace(coalesce(p.telefono, ''), '[^0-9]', '', 'g') like '%' || v_digitos);
end $$;
revoke all on function public.fn_telefono_admin_otro_negocio(text, uuid) from public;
grant execute on function public.fn_telefono_admin_otro_negocio(text, uuid) to authenticated, service_role;

-- Expires, oldest first, the points of a customer at the token's business that
-- were earned more than fidelidad_vencimiento_meses ago (0 or null: never).
-- Earned before the cut-off, less what was already redeemed or expired, is due;
-- a second call finds nothing more due.
create or replace function public.fn_procesar_vencimiento_puntos(p_id_cliente uuid, p_id_negocio uuid)
returns integer
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_meses integer;
  v_saldo integer;
  v_ganado integer;
  v_consumido integer;
  v_vence integer;
begin
  if p_id_negocio is distinct from auth.id_negocio() then
    raise exception 'Negocio no autorizado' using errcode = '42501';
  end if;
  select n.fidelidad_vencimiento_meses into v_meses from negocios n where n.id = p_id_negocio;
  if coalesce(v_meses, 0) <= 0 then return 0; end if;
  select p.puntos_saldo into v_saldo from puntos_fidelidad_cliente p
   where p.id_cliente = p_id_cliente and p.id_negocio = p_id_negocio for update;
  if v_saldo is null or v_saldo <= 0 then return 0; end if;
  select coalesce(sum(m.puntos) filter (where m.tipo = 'acumulacion'
                                        and m.creado_en < now() - make_interval(months => v_meses)), 0),
         coalesce(sum(-m.puntos) filter (where m.tipo = 'canje'), 0)
         - coalesce(sum(m.puntos) filter (where m.tipo = 'devolucion_canje'), 0)
         + coalesce(sum(-m.puntos) filter (where m.tipo = 'vencimiento'), 0)
    into v_ganado, v_consumido
    from movimientos_puntos_fidelidad m
   where m.id_cliente = p_id_cliente and m.id_negocio = p_id_negocio;
  v_vence := least(v_saldo, greatest(v_ganado - greatest(v_consumido, 0), 0));
  if v_vence <= 0 then return 0; end if;
  update puntos_fidelidad_cliente
     set puntos_saldo = puntos_saldo - v_vence,
         total_puntos_vencidos = total_puntos_vencidos + v_vence,
         actualizado_en = now()
   where id_cliente = p_id_cliente and id_negocio = p_id_negocio;
  insert into movimientos_puntos_fidelidad (id_negocio, id_cliente, tipo, puntos, concepto)
  values (p_id_negocio, p_id_cliente, 'vencimiento', -v_vence, 'Vencimiento de puntos');
  return v_vence;
end $$;
revoke all on function public.fn_procesar_vencimiento_puntos(uuid, uuid) from public;
grant execute on function public.fn_procesar_vencimiento_puntos(uuid, uuid) to authenticated, service_role;
