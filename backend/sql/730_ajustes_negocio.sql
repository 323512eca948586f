-- Business settings: only the business's administrators change them, and never
-- while the business is blocked. Feature switches merge by key, a day's shifts
-- are replaced in one transaction, the platform balance is the server's, and
-- payment receipts and catalogue publishing go through their functions.

-- Refuses a settings write of anyone but the business's administrators, then of a
-- blocked business.
create or replace function interno.exigir_admin_ajustes(p_id_negocio uuid) returns void
language plpgsql stable security definer set search_path = pg_catalog, public as $$
begin
  if interno.es_servidor() then return; end if;
  perform interno.exigir_negocio(p_id_negocio);
  if not interno.es_admin_negocio(p_id_negocio) then
    raise exception 'Solo un administrador del negocio puede cambiar sus ajustes.' using errcode = '42501';
  end if;
  perform interno.exigir_negocio_activo(p_id_negocio);
end $$;

-- Platform balance and its limit: kept by the server.
alter table public.negocios add column if not exists deuda_plataforma numeric(12,2) default 0;
alter table public.negocios add column if not exists limite_deuda numeric(12,2) default 1000;

-- Members reach the update, so that the refusal below is said instead of a
-- silent update of no row.
drop policy if exists negocios_editar on public.negocios;
create policy negocios_editar on public.negocios for update to authenticated
  using (id = auth.id_negocio() or interno.es_admin_negocio(id))
  with check (id = auth.id_negocio() or interno.es_admin_negocio(id));

create or replace function interno.hora_valida(p text) returns boolean
language sql immutable as $$
  select p ~ '^([01][0-9]|2[0-3]):[0-5][0-9](:[0-5][0-9])?$'
$$;

-- What the settings screens refuse, refused here too: the bank account is digits
-- (10 to 18 with transfers on), bank and holder are given, the deposit is 1 to
-- 100 % and is required only with transfers on. Checked when those columns change.
create or replace function interno.negocios_ajustes() returns trigger
language plpgsql set search_path = pg_catalog, public as $$
declare
  v_cuenta text := btrim(coalesce(new.transferencia_cuenta_clabe, ''));
begin
  if interno.es_servidor() or interno.es_superadmin() then return new; end if;
  if tg_op = 'INSERT' then
    new.deuda_plataforma := 0;
    new.limite_deuda := 1000;
  else
    if not interno.es_admin_negocio(old.id) then
      raise exception 'Solo un administrador del negocio puede cambiar sus ajustes.' using errcode = '42501';
    end if;
    if new.deuda_plataforma is distinct from old.deuda_plataforma
       or new.limite_deuda is distinct from old.limite_deuda then
      raise exception 'La deuda con la plataforma y su límite solo los cambia la plataforma.' using errcode = '42501';
    end if;
    if (new.transferencia_activa, new.transferencia_banco, new.transferencia_cuenta_clabe,
        new.transferencia_beneficiario, new.porcentaje_anticipo_reserva, new.anticipo_reserva_obligatorio)
       is not distinct from
       (old.transferencia_activa, old.transferencia_banco, old.transferencia_cuenta_clabe,
        old.transferencia_beneficiario, old.porcentaje_anticipo_reserva, old.anticipo_reserva_obligatorio) then
      return new;
    end if;
  end if;
  if v_cuenta <> '' and v_cuenta !~ '^[0-9]{1,18}$' then
    raise exception 'La CLABE o número de cuenta lleva solo dígitos, como máximo 18.' using errcode = '22023';
  end if;
  if new.transferencia_activa then
    if btrim(coalesce(new.transferencia_banco, '')) = '' then
      raise exception 'Ingresa el nombre del banco' using errcode = '22023';
    end if;
    if v_cuenta = '' then
      raise exception 'Ingresa la CLABE o número de cuenta' using errcode = '22023';
    end if;
    if length(v_cuenta) < 10 then
      raise exception 'Debe tener al menos 10 dígitos (o 18 para CLABE)' using errcode = '22023';
    end if;
    if btrim(coalesce(new.transferencia_beneficiario, '')) = '' then
      raise exception 'Ingresa el nombre del titular' using errcode = '22023';
    end if;
  elsif new.anticipo_reserva_obligatorio then
    raise exception 'Activa primero los pagos por transferencia para requerir anticipos obligatorios.'
      using errcode = '22023';
  end if;
  if new.porcentaje_anticipo_reserva is not null and new.porcentaje_anticipo_reserva not between 1 and 100 then
    raise exception 'El anticipo debe estar entre 1 y 100 %%.' using errcode = '22023';
  end if;
  return new;
end $$;
drop trigger if exists negocios_ajustes on public.negocios;
create trigger negocios_ajustes before insert or update on public.negocios
  for each row when (current_user in ('anon', 'authenticated'))
  execute function interno.negocios_ajustes();

alter table public.negocios replica identity full;
select realtime.enable('public.negocios'::regclass);

-- Opening hours and closures: written by administrators; times "HH:MM[:SS]",
-- a shift closes after it opens, closures are dates with the end not before the start.
do $$
begin
  if (select data_type from information_schema.columns
       where table_schema = 'public' and table_name = 'excepciones_horario' and column_name = 'fecha_inicio') <> 'date' then
    alter table public.excepciones_horario
      alter column fecha_inicio type date using fecha_inicio::date,
      alter column fecha_fin type date using fecha_fin::date;
  end if;
  if not exists (select 1 from pg_constraint where conname = 'excepciones_horario_rango') then
    alter table public.excepciones_horario add constraint excepciones_horario_rango check (fecha_fin >= fecha_inicio);
  end if;
end $$;

create or replace function interno.horarios_admin() returns trigger
language plpgsql set search_path = pg_catalog, public as $$
begin
  if tg_op <> 'INSERT' then perform interno.exigir_admin_ajustes(old.id_negocio); end if;
  if tg_op <> 'DELETE' then perform interno.exigir_admin_ajustes(new.id_negocio); end if;
  return case when tg_op = 'DELETE' then old else new end;
end $$;
do $$
declare t text;
begin
  foreach t in array array['horarios', 'excepciones_horario'] loop
    execute format('drop trigger if exists ajustes_admin on public.%I', t);
    execute format('create trigger ajustes_admin before insert or update or delete on public.%I for each row '
                   'when (current_user in (''anon'', ''authenticated'')) execute function interno.horarios_admin()', t);
  end loop;
end $$;

create or replace function interno.horarios_validar() returns trigger
language plpgsql as $$
begin
  if not interno.hora_valida(new.hora_apertura) or not interno.hora_valida(new.hora_cierre) then
    raise exception 'Hora no válida: usa HH:MM o HH:MM:SS.' using errcode = '22023';
  end if;
  if new.hora_cierre::time <= new.hora_apertura::time then
    raise exception 'La hora de cierre debe ser posterior a la de apertura.' using errcode = '22023';
  end if;
  return new;
end $$;
drop trigger if exists horarios_validar on public.horarios;
create trigger horarios_validar before insert or update on public.horarios
  for each row execute function interno.horarios_validar();

-- One weekday's shifts, replaced whole: the business row is locked so two devices
-- saving the same day end with one device's list. p_turnos: [{hora_apertura, hora_cierre}].
create or replace function public.fn_guardar_horarios_dia(p_id_negocio uuid, p_dia_semana integer, p_turnos jsonb)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_turno jsonb;
begin
  perform interno.exigir_admin_ajustes(p_id_negocio);
  if p_dia_semana is null or p_dia_semana not between 1 and 7 then
    raise exception 'Día de la semana no válido: %.', p_dia_semana using errcode = '22023';
  end if;
  if jsonb_typeof(coalesce(p_turnos, '[]'::jsonb)) <> 'array' then
    raise exception 'Los turnos deben ser una lista.' using errcode = '22023';
  end if;
  perform 1 from negocios where id = p_id_negocio for update;
  if not found then
    raise exception 'El negocio no existe.' using errcode = 'P0002';
  end if;
  delete from horarios where id_negocio = p_id_negocio and dia_semana = p_dia_semana;
  for v_turno in select t.value from jsonb_array_elements(coalesce(p_turnos, '[]'::jsonb)) with ordinality as t(value, orden) order by t.orden loop
    if jsonb_typeof(v_turno->'hora_apertura') is distinct from 'string'
       or jsonb_typeof(v_turno->'hora_cierre') is distinct from 'string' then
      raise exception 'Hora no válida: usa HH:MM o HH:MM:SS.' using errcode = '22023';
    end if;
    insert into horarios (id_negocio, dia_semana, hora_apertura, hora_cierre)
    values (p_id_negocio, p_dia_semana, v_turno->>'hora_apertura', v_turno->>'hora_cierre');
  end loop;
  return coalesce((select jsonb_agg(jsonb_build_object('id_horario', h.id_horario, 'id_negocio', h.id_negocio,
                                                       'dia_semana', h.dia_semana, 'hora_apertura', h.hora_apertura,
                                                       'hora_cierre', h.hora_cierre) order by h.hora_apertura)
                     from horarios h where h.id_negocio = p_id_negocio and h.dia_semana = p_dia_semana), '[]'::jsonb);
end $$;

-- Feature switches: the given keys merged into the stored object (other keys,
-- perhaps just saved by another device, are kept); the two integers are mirrored
-- into their columns. Answers the whole stored object.
create or replace function public.fn_guardar_modulos(p_id_negocio uuid, p_cambios jsonb)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_clave text;
  v_valor jsonb;
  v_tipo text;
  v_actual jsonb;
begin
  perform interno.exigir_admin_ajustes(p_id_negocio);
  if jsonb_typeof(p_cambios) is distinct from 'object' then
    raise exception 'Ajuste de módulo no válido: %.', coalesce(p_cambios::text, 'null') using errcode = '22023';
  end if;
  for v_clave, v_valor in select key, value from jsonb_each(p_cambios) loop
    v_tipo := case
      when v_clave in ('impresoras', 'mesas', 'venta_a_granel', 'control_inventario', 'codigo_barras',
                       'modificadores', 'servicios_agenda') then 'boolean'
      when v_clave in ('intervalo_reserva_minutos', 'capacidad_simultanea_reserva') then 'integer'
      when v_clave in ('modo_kds', 'periodo_promedio_lavado') then 'string'
    end;
    if v_tipo is null
       or (v_tipo = 'integer' and (jsonb_typeof(v_valor) <> 'number' or v_valor::numeric <> trunc(v_valor::numeric)
                                   or v_valor::numeric < 1))
       or (v_tipo <> 'integer' and jsonb_typeof(v_valor) <> v_tipo)
       or (v_tipo = 'string' and btrim(v_valor #>> '{}') = '') then
      raise exception 'Ajuste de módulo no válido: %.', v_clave using errcode = '22023';
    end if;
  end loop;
  select configuracion_modulos into v_actual from negocios where id = p_id_negocio for update;
  if not found then
    raise exception 'El negocio no existe.' using errcode = 'P0002';
  end if;
  if jsonb_typeof(v_actual) = 'string' then
    begin
      v_actual := (v_actual #>> '{}')::jsonb;
    exception when others then
      v_actual := null;
    end;
  end if;
  if jsonb_typeof(v_actual) is distinct from 'object' then
    v_actual := '{}'::jsonb;
  end if;
  v_actual := v_actual || p_cambios;
  update negocios
     set configuracion_modulos = v_actual,
         intervalo_reserva_minutos = coalesce((v_actual->>'intervalo_reserva_minutos')::integer, intervalo_reserva_minutos),
         capacidad_simultanea_reserva = coalesce((v_actual->>'capacidad_simultanea_reserva')::integer,
                                                 capacidad_simultanea_reserva)
   where id = p_id_negocio;
  return v_actual;
end $$;

-- Catalogue visibility and availability columns: administrators only.
create or replace function interno.catalogo_visibilidad() returns trigger
language plpgsql set search_path = pg_catalog, public as $$
begin
  perform interno.exigir_admin_ajustes(new.id_negocio);
  return new;
end $$;
do $$
declare t text;
begin
  foreach t in array array['categorias', 'productos'] loop
    execute format('drop trigger if exists catalogo_visibilidad on public.%I', t);
    execute format('create trigger catalogo_visibilidad before update on public.%I for each row '
                   'when (current_user in (''anon'', ''authenticated'') and '
                   '(new.publicado_b2c, new.dias_disponible, new.hora_disponible_inicio, new.hora_disponible_fin) '
                   'is distinct from '
                   '(old.publicado_b2c, old.dias_disponible, old.hora_disponible_inicio, old.hora_disponible_fin)) '
                   'execute function interno.catalogo_visibilidad()', t);
  end loop;
end $$;

-- Publishing a category publishes its products too (hiding it keeps their flags).
create or replace function public.fn_publicar_categoria_b2c(p_id_categoria uuid, p_publicado boolean)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_negocio uuid;
  v_productos integer := 0;
begin
  select id_negocio into v_negocio from categorias where id_categoria = p_id_categoria;
  if not found then
    raise exception 'La categoría no existe.' using errcode = 'P0002';
  end if;
  perform interno.exigir_admin_ajustes(v_negocio);
  update categorias set publicado_b2c = coalesce(p_publicado, false) where id_categoria = p_id_categoria;
  if coalesce(p_publicado, false) then
    update productos set publicado_b2c = true where id_categoria = p_id_categoria and id_negocio = v_negocio;
    get diagnostics v_productos = row_count;
  end if;
  return jsonb_build_object('id_categoria', p_id_categoria, 'publicado_b2c', coalesce(p_publicado, false),
                            'productos', v_productos);
end $$;

-- Every category and product of the business, shown or hidden together.
create or replace function public.fn_publicar_catalogo_b2c(p_id_negocio uuid, p_publicado boolean)
returns jsonb
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  v_categorias integer;
  v_productos integer;
begin
  perform interno.exigir_admin_ajustes(p_id_negocio);
  update categorias set publicado_b2c = coalesce(p_publicado, false) where id_negocio = p_id_negocio;
  get diagnostics v_categorias = row_count;
  update productos set publicado_b2c = coalesce(p_publicado, false) where id_negocio = p_id_negocio;
  get diagnostics v_productos = row_count;
  return jsonb_build_object('publicado_b2c', coalesce(p_publicado, false), 'categorias', v_categorias,
                            'productos', v_productos);
end $$;

-- Global settings: clients read only the platform's deposit account.
create table if not exists public.configuraciones_globales (
  clave text primary key,
  valor text
);
alter table public.configuraciones_globales enable row level security;
drop policy if exists configuraciones_globales_deposito on public.configuraciones_globales;
create policy configuraciones_globales_deposito on public.configuraciones_globales for select to authenticated
  using (clave in ('cuenta_deposito_banco', 'cuenta_deposito_numero', 'cuenta_deposito_titular'));
revoke all on public.configuraciones_globales from anon, authenticated;
grant select on public.configuraciones_globales to authenticated;
grant all on public.configuraciones_globales to service_role;
insert into public.configuraciones_globales (clave, valor) values
  ('cuenta_deposito_banco', 'BBVA'), ('cuenta_deposito_numero', ''), ('cuenta_deposito_titular', '')
on conflict do nothing;

-- Payment receipts of the platform balance, approved outside the program.
create table if not exists public.liquidaciones_negocio (
  id uuid primary key,
  id_negocio uuid not null references public.negocios(id) on delete cascade,
  monto numeric(12,2) not null check (monto > 0),
  estado text not null default 'pendiente' check (estado in ('pendiente', 'autorizado', 'rechazado')),
  url_comprobante text not null,
  fecha_deposito date,
  creado_en timestamptz not null default now()
);
create index if not exists liquidaciones_negocio_negocio_idx on public.liquidaciones_negocio(id_negocio, creado_en desc);
alter table public.liquidaciones_negocio enable row level security;
drop policy if exists liquidaciones_negocio_leer on public.liquidaciones_negocio;
create policy liquidaciones_negocio_leer on public.liquidaciones_negocio for select to authenticated
  using (id_negocio = auth.id_negocio() or interno.es_admin_negocio(id_negocio));
revoke all on public.liquidaciones_negocio from anon, authenticated;
grant select on public.liquidaciones_negocio to authenticated;
grant all on public.liquidaciones_negocio to service_role;

-- A receipt, "pendiente", whose image is under the business's receipts folder. The
-- receipt's id is chosen by the dialog: a retried send answers the stored row.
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
  if p_monto is null or p_monto <= 0 then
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
