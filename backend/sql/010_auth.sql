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

-- The business the token names; null when absent or not a uuid.
create or replace function auth.id_negocio_token() returns uuid
language sql stable
as $$
  select case
    when (auth.jwt() ->> 'id_negocio') ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'
    then (auth.jwt() ->> 'id_negocio')::uuid
  end
$$;

-- The active business of the token while a signed-in token may still act there,
-- judged on the live rows (interno.sesion_viva, 865_derechos_vivos.sql): null once the
-- identity left the business, lost its access, or the acting employee's grant the token
-- names ended. Policies read it once per statement.
create or replace function auth.id_negocio() returns uuid
language plpgsql stable
as $$
declare v uuid := auth.id_negocio_token();
begin
  if v is null or auth.role() is distinct from 'authenticated' then
    return v;
  end if;
  if interno.sesion_viva(v) then return v; end if;
  return null;
end $$;

grant execute on function auth.jwt(), auth.uid(), auth.role(), auth.id_negocio_token(), auth.id_negocio()
  to anon, authenticated, service_role;
