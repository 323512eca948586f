-- A reminder names a recurring payment of its own business only. The foreign key of
-- 796 checks that the payment exists; this trigger checks whose it is, for every
-- writer (a client's own write, a function's, the server's): a reminder pointing at
-- another business's payment would show and link that business's data.

-- Links already stored across businesses are dropped, as 796 dropped dangling ones.
update public.erp_recordatorios r set id_pago_habitual = null
  from public.erp_pagos_habituales p
 where p.id_pago_habitual = r.id_pago_habitual and p.id_negocio <> r.id_negocio;

create or replace function interno.recordatorio_pago_del_negocio() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  if new.id_pago_habitual is null then return new; end if;
  if tg_op = 'UPDATE' and new.id_pago_habitual is not distinct from old.id_pago_habitual
     and new.id_negocio is not distinct from old.id_negocio then
    return new;
  end if;
  if exists (select 1 from erp_pagos_habituales p
              where p.id_pago_habitual = new.id_pago_habitual and p.id_negocio is distinct from new.id_negocio) then
    raise exception 'El pago habitual indicado en el recordatorio no pertenece a este negocio.' using errcode = '42501';
  end if;
  return new;
end $$;
revoke all on function interno.recordatorio_pago_del_negocio() from public;

drop trigger if exists recordatorio_pago_del_negocio on public.erp_recordatorios;
create trigger recordatorio_pago_del_negocio before insert or update of id_pago_habitual, id_negocio
  on public.erp_recordatorios
  for each row execute function interno.recordatorio_pago_del_negocio();
