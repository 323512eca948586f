-- Identity stand-in: accounts, refresh tokens, used one-time custom tokens,
-- device-link (QR) sessions and their authorisation attempts.
-- Only the gateway's own connection reads these tables; no API role may.
create schema if not exists identity;
revoke all on schema identity from public;

create table if not exists identity.cuentas (
  uid            text primary key check (length(uid) between 1 and 128),
  email          text,
  telefono       text,
  nombre_visible text,
  proveedores    text[] not null default '{}',
  creado_en      timestamptz not null default now(),
  ultimo_acceso  timestamptz
);
create unique index if not exists cuentas_email_uq on identity.cuentas (lower(email)) where email is not null;
create unique index if not exists cuentas_telefono_uq on identity.cuentas (telefono) where telefono is not null;

-- Refresh tokens are kept only as their SHA-256 (hex); the token itself is
-- known to the device alone.
create table if not exists identity.tokens_refresco (
  token_hash text primary key,
  uid        text not null references identity.cuentas (uid) on delete cascade,
  creado_en  timestamptz not null default now(),
  usado_en   timestamptz,
  revocado   boolean not null default false
);
create index if not exists tokens_refresco_uid on identity.tokens_refresco (uid);

-- One-time custom tokens (those handed over by the device-link handshake):
-- their id is recorded on first sign-in so a copy cannot sign in again.
create table if not exists identity.tokens_personalizados_usados (
  jti      text primary key,
  usado_en timestamptz not null default now()
);

-- Device-link sessions. The terminal draws the six-digit code and a long
-- random secret; only the secret's SHA-256 is stored. At most one live
-- session per code.
create table if not exists identity.sesiones_qr (
  id             bigserial primary key,
  codigo         text not null check (codigo ~ '^[1-9][0-9]{5}$'),
  secreto_hash   text not null,
  estado         text not null default 'pendiente'
                 check (estado in ('pendiente', 'autorizada', 'entregada', 'consumida', 'expirada')),
  creado_en      timestamptz not null default now(),
  expira_en      timestamptz not null,
  autorizado_por text,
  autorizado_en  timestamptz,
  token_jti      text
);
create unique index if not exists sesiones_qr_viva_uq on identity.sesiones_qr (codigo)
  where estado in ('pendiente', 'autorizada', 'entregada');

-- Every authorisation attempt, for the per-identity attempt limit.
create table if not exists identity.intentos_qr (
  id        bigserial primary key,
  uid       text not null,
  codigo    text,
  exitoso   boolean not null,
  creado_en timestamptz not null default now()
);
create index if not exists intentos_qr_uid on identity.intentos_qr (uid, creado_en);

grant usage on schema identity to service_role;
grant select, insert, update, delete on all tables in schema identity to service_role;
grant usage, select on all sequences in schema identity to service_role;
