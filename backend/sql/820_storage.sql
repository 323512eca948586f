-- Object storage stand-in: metadata of the objects whose bytes live under
-- backend/var/storage/<bucket>/<key>.
create schema if not exists storage;
revoke all on schema storage from public;

create table if not exists storage.objetos (
  bucket        text not null,
  clave         text not null check (length(clave) between 1 and 1024),
  tipo_contenido text not null default 'application/octet-stream',
  tamano        bigint not null check (tamano >= 0),
  sha256        text not null,
  subido_en     timestamptz not null default now(),
  primary key (bucket, clave)
);

grant usage on schema storage to service_role;
grant select, insert, update, delete on storage.objetos to service_role;
