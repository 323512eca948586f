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
  token_jti      text,
  origen         text            -- address the session was created from
);
create index if not exists sesiones_qr_origen on identity.sesiones_qr (origen, creado_en);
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

-- Creates a session unless the origin already created p_limite in the last
-- p_ventana seconds (sessions need no sign-in, so creation is rate-limited). The
-- count and the insert happen under one lock per origin. Answers the expiry in
-- epoch milliseconds, 'limite' or 'ocupado' (code held by a live session).
create or replace function identity.crear_sesion_qr(p_codigo text, p_secreto_hash text, p_segundos int,
                                                    p_origen text, p_limite int, p_ventana int)
returns text language plpgsql as $$
declare v_expira text;
begin
  perform pg_advisory_xact_lock(hashtext('sesiones_qr:' || coalesce(p_origen, '')));
  -- Only a live session holds a code (the caller has just closed the expired
  -- ones), so codes are reused once their session ended.
  -- A code held by a live session is refused as such; it creates nothing to count.
  if exists (select 1 from identity.sesiones_qr
              where codigo = p_codigo and estado in ('pendiente', 'autorizada', 'entregada')) then
    return 'ocupado';
  end if;
  if (select count(*) from identity.sesiones_qr
       where origen is not distinct from p_origen and creado_en > now() - make_interval(secs => p_ventana)) >= p_limite then
    return 'limite';
  end if;
  begin
    insert into identity.sesiones_qr (codigo, secreto_hash, expira_en, origen)
    values (p_codigo, p_secreto_hash, now() + make_interval(secs => p_segundos), p_origen)
    returning (extract(epoch from expira_en) * 1000)::bigint::text into v_expira;
  exception when unique_violation then
    return 'ocupado';
  end;
  return v_expira;
end $$;

-- One authorisation attempt of p_uid for code p_codigo, decided and counted in one
-- transaction under a lock per identity, so parallel attempts cannot pass the limit.
-- p_codigo_valido / p_puede: the code's form and the caller's right, checked by the
-- caller. Answers {"estado": "limite"|"codigo"|"permiso"|"no_encontrada"|"autorizada",
-- "secreto_hash", "expira"}.
create or replace function identity.autorizar_sesion_qr(p_uid text, p_codigo text, p_codigo_valido boolean,
                                                        p_puede boolean, p_limite int, p_ventana int)
returns jsonb language plpgsql as $$
declare
  v_hash text;
  v_expira text;
  v_estado text;
begin
  perform pg_advisory_xact_lock(hashtext('intentos_qr:' || p_uid));
  if (select count(*) from identity.intentos_qr
       where uid = p_uid and not exitoso and creado_en > now() - make_interval(secs => p_ventana)) >= p_limite then
    return jsonb_build_object('estado', 'limite');
  end if;
  if not p_codigo_valido then
    v_estado := 'codigo';
  elsif not p_puede then
    v_estado := 'permiso';
  else
    update identity.sesiones_qr set estado = 'autorizada', autorizado_por = p_uid, autorizado_en = now()
     where codigo = p_codigo and estado = 'pendiente' and expira_en > now()
     returning secreto_hash, (extract(epoch from expira_en) * 1000)::bigint::text into v_hash, v_expira;
    v_estado := case when v_hash is null then 'no_encontrada' else 'autorizada' end;
  end if;
  insert into identity.intentos_qr (uid, codigo, exitoso)
  values (p_uid, case when p_codigo_valido then p_codigo end, v_estado = 'autorizada');
  return jsonb_build_object('estado', v_estado, 'secreto_hash', v_hash, 'expira', v_expira);
end $$;
revoke all on function identity.crear_sesion_qr(text, text, int, text, int, int) from public;
revoke all on function identity.autorizar_sesion_qr(text, text, boolean, boolean, int, int) from public;
grant execute on function identity.crear_sesion_qr(text, text, int, text, int, int) to service_role;
grant execute on function identity.autorizar_sesion_qr(text, text, boolean, boolean, int, int) to service_role;

grant usage on schema identity to service_role;
grant select, insert, update, delete on all tables in schema identity to service_role;
grant usage, select on all sequences in schema identity to service_role;
