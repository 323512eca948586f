-- Identity stand-in: phone verification codes, the accounts' federated
-- (Google) identities and the one-time codes of the stand-in authorization page.

-- A code sent to a phone. The verification session (sessionInfo) is known to
-- the device alone: only its SHA-256 is kept, and the code only as the SHA-256
-- of session and code together.
create table if not exists identity.codigos_telefono (
  id          bigserial primary key,
  telefono    text not null check (telefono ~ '^\+[0-9]{8,15}$'),
  sesion_hash text not null unique,
  codigo_hash text not null,
  expira_en   timestamptz not null,
  intentos    int not null default 0,
  usado_en    timestamptz,
  creado_en   timestamptz not null default now()
);
create index if not exists codigos_telefono_tel on identity.codigos_telefono (telefono, creado_en);

-- Checks a code under a row lock: 'ok' (and the phone) once, else 'sesion'
-- (unknown or used), 'expirado', 'intentos' (limit reached) or 'incorrecto'
-- (counted).
create or replace function identity.verificar_codigo_telefono(p_sesion_hash text, p_codigo_hash text, p_max int)
returns table (resultado text, telefono text) language plpgsql as $$
declare r identity.codigos_telefono%rowtype;
begin
  select * into r from identity.codigos_telefono c where c.sesion_hash = p_sesion_hash for update;
  if not found or r.usado_en is not null then
    return query select 'sesion'::text, null::text; return;
  end if;
  if r.expira_en <= now() then
    return query select 'expirado'::text, null::text; return;
  end if;
  if r.intentos >= p_max then
    return query select 'intentos'::text, null::text; return;
  end if;
  if r.codigo_hash <> p_codigo_hash then
    update identity.codigos_telefono c set intentos = c.intentos + 1 where c.id = r.id;
    return query select 'incorrecto'::text, null::text; return;
  end if;
  update identity.codigos_telefono c set usado_en = now() where c.id = r.id;
  return query select 'ok'::text, r.telefono;
end $$;

-- One federated identity belongs to one account.
create table if not exists identity.cuentas_federadas (
  proveedor   text not null,
  id_federado text not null,
  uid         text not null references identity.cuentas (uid) on delete cascade,
  email       text,
  creado_en   timestamptz not null default now(),
  primary key (proveedor, id_federado),
  unique (uid, proveedor)
);

-- Authorization codes of the stand-in Google page: kept as their SHA-256 with
-- the PKCE challenge and the redirect they were issued for; used once.
create table if not exists identity.codigos_oauth (
  codigo_hash    text primary key,
  id_cliente     text not null,
  redirect_uri   text not null,
  code_challenge text not null,
  sub            text not null,
  email          text not null,
  nombre         text,
  expira_en      timestamptz not null,
  usado_en       timestamptz
);

revoke all on function identity.verificar_codigo_telefono(text, text, int) from public;
grant execute on function identity.verificar_codigo_telefono(text, text, int) to service_role;
grant select, insert, update, delete on identity.codigos_telefono, identity.cuentas_federadas,
  identity.codigos_oauth to service_role;
grant usage, select on all sequences in schema identity to service_role;
