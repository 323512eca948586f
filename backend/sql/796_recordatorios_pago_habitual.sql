-- A reminder may name the recurring payment it stands for; the name joins through this key.
do $$
begin
  if to_regclass('public.erp_pagos_habituales') is not null
     and not exists (select 1 from pg_constraint where conname = 'erp_recordatorios_id_pago_habitual_fkey') then
    update public.erp_recordatorios r set id_pago_habitual = null
     where id_pago_habitual is not null
       and not exists (select 1 from public.erp_pagos_habituales p where p.id_pago_habitual = r.id_pago_habitual);
    alter table public.erp_recordatorios add constraint erp_recordatorios_id_pago_habitual_fkey
      foreign key (id_pago_habitual) references public.erp_pagos_habituales(id_pago_habitual) on delete set null;
  end if;
end $$;
