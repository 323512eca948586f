-- A change's payload is compressed with lz4 and kept in its row: an update carries
-- the row twice ("record" and "old_record"), and uncompressed each large statement
-- wrote its whole text once more to the log. lz4 costs far less than writing it,
-- and the gateway still reads it back as text. Rows written before stay as they are.
alter table realtime.changes alter column payload set compression lz4;
alter table realtime.changes alter column payload set storage main;
