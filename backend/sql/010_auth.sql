-- Claims of the request's token, set by the gateway per transaction.
create schema if not exists auth;
grant usage on schema auth to anon, authenticated, service_role;

create or replace function auth.jwt() returns jsonb
language sql stable
as $$
  select coalesce(nullif(current_setting('request.jwt.claims', true), '')::jsonb, '{}'::jsonb)
$$;

create or replace function auth.uid() returns text
language sql stable
as $$
  select nullif(auth.jwt() ->> 'sub', '')
$$;

create or replace function auth.role() returns text
language sql stable
as $$
  select nullif(auth.jwt() ->> 'role', '')
$$;

-- The active business of the token; null when absent or not a uuid.
create or replace function auth.id_negocio() returns uuid
language sql stable
as $$
  select case
    when (auth.jwt() ->> 'id_negocio') ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'
    then (auth.jwt() ->> 'id_negocio')::uuid
  end
$$;

grant execute on function auth.jwt(), auth.uid(), auth.role(), auth.id_negocio()
  to anon, authenticated, service_role;
