-- Tables streamed in realtime. Full old rows so filtered deletes reach subscribers.
do $$
declare t text;
begin
  foreach t in array array[
    'mesas', 'areas_mesas', 'secciones_areas', 'reservaciones', 'empleados_negocio',
    'registro_actividad', 'proveedores', 'cortes_caja', 'movimientos_caja', 'ventas',
    'operadores_flotilla']
  loop
    execute format('alter table public.%I replica identity full', t);
    perform realtime.enable(format('public.%I', t)::regclass);
  end loop;
end $$;

-- The business check runs per statement on every table that has it, also on
-- tables created after it was first converted.
select interno.filas_del_negocio_por_sentencia();

-- Functions of the public schema: callable by signed-in tokens and the service role
-- only; each checks the business itself.
do $$
declare f record;
begin
  for f in select p.oid::regprocedure as sig from pg_proc p join pg_namespace n on n.oid = p.pronamespace
            where n.nspname = 'public' and p.proname like 'fn\_%' loop
    execute format('revoke all on function %s from public', f.sig);
    execute format('grant execute on function %s to authenticated, service_role', f.sig);
  end loop;
end $$;

-- Internal helpers run inside SECURITY DEFINER functions; only those used by
-- policies and invoker triggers are callable by the request roles.
revoke all on all functions in schema interno from public;
grant execute on function interno.es_superadmin(), interno.puede_negocio(uuid), interno.es_hash_pin(text),
  interno.uuid_o_nulo(text), interno.texto_o_nulo(text), interno.es_servidor(), interno.escritura_directa(),
  interno.es_admin_negocio(uuid, text), interno.puede_editar_persona(text), interno.negocio_bloqueado(uuid),
  interno.exigir_negocio_activo(uuid), interno.persona_ajena(text, uuid), interno.dueno_de(uuid),
  interno.es_dueno(text)
  to anon, authenticated, service_role;
