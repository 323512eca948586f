-- Helpers the gateway calls inside request statements.
create schema if not exists cobalu_gateway;
grant usage on schema cobalu_gateway to anon, authenticated, service_role;

-- Fails the statement (and so its transaction) unless exactly one row was
-- written, for writes that ask for a single object back.
create or replace function cobalu_gateway.check_single(p_count bigint) returns bigint
language plpgsql volatile
as $$
begin
  if p_count is distinct from 1 then
    raise exception 'JSON object requested, multiple (or no) rows returned'
      using errcode = 'CB116', detail = format('The result contains %s rows', coalesce(p_count, 0));
  end if;
  return p_count;
end
$$;
grant execute on function cobalu_gateway.check_single(bigint) to anon, authenticated, service_role;

-- The gateway's login role reads captured changes and prunes old ones.
grant usage on schema realtime to authenticator;
grant select, delete on realtime.changes to authenticator;
