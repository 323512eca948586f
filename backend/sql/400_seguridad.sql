-- Row-level security and grants. A token reads and writes the rows of its active
-- business (claim id_negocio); anon reads no business data; service_role bypasses RLS.

-- Tables scoped by their own id_negocio column.
do $$
declare t text;
begin
  foreach t in array array[
    'horarios', 'excepciones_horario', 'categorias', 'productos', 'grupos_modificadores',
    'reglas_precio_programado', 'cupones', 'areas_mesas', 'secciones_areas', 'mesas',
    'reservaciones', 'cortes_caja', 'movimientos_caja', 'citas_agenda', 'registro_actividad',
    'vales_clientes', 'repartidores_locales', 'socios_negocio', 'proveedores', 'erp_categorias',
    'erp_transacciones', 'movimientos_puntos_fidelidad', 'puntos_fidelidad_cliente']
  loop
    execute format('alter table public.%I enable row level security', t);
    execute format('drop policy if exists negocio_propio on public.%I', t);
    execute format('create policy negocio_propio on public.%I for all to authenticated '
                   'using (id_negocio = auth.id_negocio()) with check (id_negocio = auth.id_negocio())', t);
    execute format('grant select, insert, update, delete on public.%I to authenticated', t);
  end loop;
end $$;

-- Child tables follow their parent row.
do $$
declare
  r record;
begin
  for r in select * from (values
      ('producto_variantes', 'exists (select 1 from public.productos p where p.id = id_producto)'),
      ('producto_grupos_modificadores', 'exists (select 1 from public.productos p where p.id = id_producto)'),
      ('opciones_modificadores', 'exists (select 1 from public.grupos_modificadores g where g.id = id_grupo)'),
      ('regla_precio_categorias', 'exists (select 1 from public.reglas_precio_programado g where g.id = id_regla)'),
      ('regla_precio_productos', 'exists (select 1 from public.reglas_precio_programado g where g.id = id_regla)'),
      ('detalles_venta', 'exists (select 1 from public.ventas v where v.id_venta = detalles_venta.id_venta)'),
      ('direcciones_cliente', 'exists (select 1 from public.clientes c where c.id = id_cliente)'),
      ('cliente_vehiculos', 'exists (select 1 from public.clientes c where c.id = id_cliente)')
    ) as x(tabla, condicion)
  loop
    execute format('alter table public.%I enable row level security', r.tabla);
    execute format('drop policy if exists padre_visible on public.%I', r.tabla);
    execute format('create policy padre_visible on public.%I for all to authenticated using (%s) with check (%s)',
                   r.tabla, r.condicion, r.condicion);
    execute format('grant select, insert, update, delete on public.%I to authenticated', r.tabla);
  end loop;
end $$;

-- Sales: the business's own, plus the sales of a fleet the caller manages.
alter table public.ventas enable row level security;
drop policy if exists ventas_negocio on public.ventas;
create policy ventas_negocio on public.ventas for all to authenticated
  using (id_negocio = auth.id_negocio()) with check (id_negocio = auth.id_negocio());
drop policy if exists ventas_flotilla on public.ventas;
create policy ventas_flotilla on public.ventas for select to authenticated
  using (id_flotilla is not null and exists (
    select 1 from public.flotillas f where f.id = ventas.id_flotilla and f.id_administrador = auth.uid()));
grant select, insert, update, delete on public.ventas to authenticated;

-- Businesses: the active one, the caller's own branches, those they work in.
alter table public.negocios enable row level security;
drop policy if exists negocios_leer on public.negocios;
create policy negocios_leer on public.negocios for select to authenticated
  using (id = auth.id_negocio() or id_profile = auth.uid() or interno.es_superadmin()
         or exists (select 1 from public.empleados_negocio e where e.id_negocio = negocios.id and e.id = auth.uid()));
drop policy if exists negocios_crear on public.negocios;
create policy negocios_crear on public.negocios for insert to authenticated
  with check (id_profile = auth.uid() or interno.es_superadmin());
-- Business settings (money settings included) are its administrators' to change.
drop policy if exists negocios_editar on public.negocios;
create policy negocios_editar on public.negocios for update to authenticated
  using (interno.es_admin_negocio(id)) with check (interno.es_admin_negocio(id));
grant select, insert, update on public.negocios to authenticated;

-- Approval (bloqueado), ownership and the folio counter are not the client's to
-- change; a business awaiting approval is not edited meanwhile.
create or replace function interno.negocios_proteger() returns trigger
language plpgsql as $$
begin
  if current_user = 'authenticated' and not interno.es_superadmin() then
    if tg_op = 'INSERT' then
      new.bloqueado := true;
      new.ultimo_folio := 0;
    else
      if new.bloqueado is distinct from old.bloqueado then
        raise exception 'Solo un super administrador puede cambiar el bloqueo del negocio.' using errcode = '42501';
      end if;
      if new.id_profile is distinct from old.id_profile or new.id is distinct from old.id then
        raise exception 'Solo un super administrador puede cambiar el dueño del negocio.' using errcode = '42501';
      end if;
      perform interno.exigir_negocio_activo(old.id);
      new.ultimo_folio := old.ultimo_folio;
    end if;
  end if;
  return new;
end $$;
drop trigger if exists negocios_proteger on public.negocios;
create trigger negocios_proteger before insert or update on public.negocios
  for each row execute function interno.negocios_proteger();

-- Profiles: one's own, the people of the active business.
alter table public.profiles enable row level security;
drop policy if exists profiles_leer on public.profiles;
create policy profiles_leer on public.profiles for select to authenticated
  using (id = auth.uid() or id_negocio = auth.id_negocio() or interno.es_superadmin()
         or exists (select 1 from public.empleados_negocio e where e.id = profiles.id and e.id_negocio = auth.id_negocio()));
-- Writes: one's own profile; the administrators of the active business write the
-- profiles of its people who belong to no other business (see 390_derechos.sql for
-- the role and business columns). An upsert of an existing person's patch proposes a
-- row without business, hence the second clause of the insert check.
drop policy if exists profiles_escribir on public.profiles;
create policy profiles_escribir on public.profiles for insert to authenticated
  with check (id = auth.uid() or interno.es_superadmin()
              or (id_negocio is not null and id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio))
              or interno.puede_editar_persona(id));
drop policy if exists profiles_editar on public.profiles;
create policy profiles_editar on public.profiles for update to authenticated
  using (id = auth.uid() or interno.es_superadmin() or interno.puede_editar_persona(id))
  with check (id = auth.uid() or interno.es_superadmin() or interno.puede_editar_persona(id)
              or (id_negocio is not null and id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio)));
grant select, insert, update on public.profiles to authenticated;

create or replace function interno.profiles_proteger() returns trigger
language plpgsql as $$
begin
  if current_user = 'authenticated' and new.rol = 'super_admin'
     and (tg_op = 'INSERT' or old.rol is distinct from 'super_admin') and not interno.es_superadmin() then
    raise exception 'No autorizado para asignar el rol de super administrador.' using errcode = '42501';
  end if;
  return new;
end $$;
drop trigger if exists profiles_proteger on public.profiles;
create trigger profiles_proteger before insert or update on public.profiles
  for each row execute function interno.profiles_proteger();

-- Employees: the active business's rows, and one's own rows in every business.
alter table public.empleados_negocio enable row level security;
drop policy if exists empleados_leer on public.empleados_negocio;
create policy empleados_leer on public.empleados_negocio for select to authenticated
  using (id_negocio = auth.id_negocio() or id = auth.uid());
-- Written only by the administrators of the active business.
drop policy if exists empleados_escribir on public.empleados_negocio;
drop policy if exists empleados_crear on public.empleados_negocio;
create policy empleados_crear on public.empleados_negocio for insert to authenticated
  with check (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio));
drop policy if exists empleados_editar on public.empleados_negocio;
create policy empleados_editar on public.empleados_negocio for update to authenticated
  using (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio))
  with check (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio));
drop policy if exists empleados_borrar on public.empleados_negocio;
create policy empleados_borrar on public.empleados_negocio for delete to authenticated
  using (id_negocio = auth.id_negocio() and interno.es_admin_negocio(id_negocio));
grant select, insert, update, delete on public.empleados_negocio to authenticated;

-- Customers: registered by the business, or known to it through its loyalty points
-- (kept by the server). A sale naming a customer does not make it visible.
alter table public.clientes enable row level security;
drop policy if exists clientes_leer on public.clientes;
create policy clientes_leer on public.clientes for select to authenticated
  using (id_negocio = auth.id_negocio() or id_profile = auth.uid()
         or exists (select 1 from public.puntos_fidelidad_cliente p where p.id_cliente = clientes.id and p.id_negocio = auth.id_negocio()));
drop policy if exists clientes_crear on public.clientes;
create policy clientes_crear on public.clientes for insert to authenticated
  with check (id_negocio = auth.id_negocio() or id_profile = auth.uid());
drop policy if exists clientes_editar on public.clientes;
create policy clientes_editar on public.clientes for update to authenticated
  using (id_negocio = auth.id_negocio() or id_profile = auth.uid())
  with check (id_negocio = auth.id_negocio() or id_profile = auth.uid());
grant select, insert, update on public.clientes to authenticated;

-- Fleets: their manager (the policies, which read the acting member, are in
-- 411_flotilla_actuante.sql).
alter table public.flotillas enable row level security;
drop policy if exists flotillas_admin on public.flotillas;
grant select, insert, update on public.flotillas to authenticated;

alter table public.operadores_flotilla enable row level security;
drop policy if exists operadores_admin on public.operadores_flotilla;
grant select, insert, update, delete on public.operadores_flotilla to authenticated;

-- Platform reference data.
alter table public.tipos_negocio enable row level security;
drop policy if exists tipos_negocio_leer on public.tipos_negocio;
create policy tipos_negocio_leer on public.tipos_negocio for select to authenticated using (true);
grant select on public.tipos_negocio to authenticated;

alter table public.configuracion_plataforma enable row level security;
drop policy if exists configuracion_plataforma_leer on public.configuracion_plataforma;
create policy configuracion_plataforma_leer on public.configuracion_plataforma for select to authenticated using (true);
grant select on public.configuracion_plataforma to authenticated;

-- Release metadata is public (the updater may ask before sign-in).
alter table public.versiones_app enable row level security;
drop policy if exists versiones_app_leer on public.versiones_app;
create policy versiones_app_leer on public.versiones_app for select to anon, authenticated using (true);
grant select on public.versiones_app to anon, authenticated;

grant usage on all sequences in schema public to authenticated;
grant all on all tables in schema public to service_role;
grant all on all sequences in schema public to service_role;

-- Loyalty balances and movements change only through the sale functions; clients
-- read them and name a redemption (concepto).
revoke insert, update, delete on public.puntos_fidelidad_cliente from authenticated;
revoke insert, update, delete on public.movimientos_puntos_fidelidad from authenticated;
grant update (concepto) on public.movimientos_puntos_fidelidad to authenticated;

-- A coupon's use count is kept by the charge function; a client writing the whole row
-- from a stale list does not roll it back.
create or replace function interno.cupones_usos() returns trigger
language plpgsql as $$
begin
  if current_user = 'authenticated' then
    if tg_op = 'INSERT' then
      new.stock_usado := 0;
    else
      new.stock_usado := old.stock_usado;
    end if;
  end if;
  return new;
end $$;
drop trigger if exists cupones_usos on public.cupones;
create trigger cupones_usos before insert or update on public.cupones
  for each row execute function interno.cupones_usos();
