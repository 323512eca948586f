-- Money rights: who may charge, send to credit and take payments, and the checks
-- every money function shares.

insert into interno.acciones_rol (accion, mensaje) values
  ('cobrar', 'El cobro solo puede realizarlo un cajero o administrador.')
on conflict (accion) do update set mensaje = excluded.mensaje;

insert into interno.derechos_rol (accion, rol)
select 'cobrar', r from unnest('{super_admin,admin,cajero}'::text[]) r
on conflict do nothing;

