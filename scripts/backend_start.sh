#!/usr/bin/env bash
# Starts the local back end: a private PostgreSQL 15 cluster in backend/var/pg,
# the schema from backend/sql/*.sql (in file-name order) with demo data, and the
# gateway (when built) on the loopback interface.
#
#   backend_start.sh          database "cobalu" (kept between starts)
#   backend_start.sh --test   database "cobalu_test", dropped and recreated; the AI
#                             stand-in takes queued failures (POST /_standin/siguientes)
#
# The cluster keeps PostgreSQL's durable settings; only the test database gives up
# waiting for its commits to reach the disk.
#
# Overrides for parallel work: COBALU_PG_DB, COBALU_GATEWAY_PORT, COBALU_PG_PORT (first
# start of a cluster), COBALU_AI_PORT, COBALU_BUILD_DIR.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Paths are absolute; the server user may not reach the caller's folder.
cd /
VAR="$ROOT/backend/var"
RUN="$VAR/run"
ENVF="$VAR/backend.env"
PGBIN=/usr/lib/postgresql/15/bin
BUILD="${COBALU_BUILD_DIR:-$ROOT/build}"
GATEWAY="$BUILD/backend/cobalu_backend"
AISTANDIN="$BUILD/backend/cobalu_ai_standin"

MODE=normal
for a in "$@"; do
  case "$a" in
    --test) MODE=test ;;
    *) echo "[backend] opción desconocida: $a" >&2; exit 2 ;;
  esac
done

mkdir -p "$VAR" "$RUN"
chmod 755 "$VAR" "$RUN"
# One start at a time (several shells share the checkout).
exec 9>"$RUN/start.lock"
flock -w 120 9 || { echo "[backend] otro arranque sigue en curso" >&2; exit 1; }

# ---- settings file with fresh secrets -------------------------------------
rand() { head -c 48 /dev/urandom | base64 | tr -d '/+=\n' | cut -c1-"${1:-40}"; }
b64url() { base64 | tr -d '=\n' | tr '/+' '_-'; }
jwt() { # jwt <secret> <role>
  local header payload sig
  header=$(printf '{"alg":"HS256","typ":"JWT"}' | b64url)
  payload=$(printf '{"iss":"cobalu","role":"%s","iat":%d,"exp":%d}' "$2" "$(date +%s)" 4102444800 | b64url)
  sig=$(printf '%s.%s' "$header" "$payload" | openssl dgst -sha256 -hmac "$1" -binary | b64url)
  printf '%s.%s.%s' "$header" "$payload" "$sig"
}
if [ ! -s "$ENVF" ]; then
  umask 077
  secret=$(rand 48)
  cat > "$ENVF.tmp" <<EOF
COBALU_PG_HOST=127.0.0.1
COBALU_PG_PORT=${COBALU_PG_PORT:-54329}
COBALU_PG_DB=cobalu
COBALU_PG_SUPERUSER=postgres
COBALU_PG_SUPERPASS=$(rand 32)
COBALU_PG_AUTH_USER=authenticator
COBALU_PG_AUTH_PASS=$(rand 32)
COBALU_JWT_SECRET=$secret
COBALU_ANON_KEY=$(jwt "$secret" anon)
COBALU_SERVICE_KEY=$(jwt "$secret" service_role)
COBALU_GATEWAY_PORT=54321
COBALU_IDENTITY_SECRET=$(rand 48)
COBALU_S3_ACCESS_KEY_ID=$(rand 20)
COBALU_S3_SECRET_ACCESS_KEY=$(rand 40)
COBALU_S3_BUCKET=cobalu
COBALU_S3_REGION=auto
EOF
  mv "$ENVF.tmp" "$ENVF"
  umask 022
fi
# The AI stand-in's port and key, added to settings files written before it existed.
if ! grep -q '^COBALU_AI_KEY=' "$ENVF"; then
  gw=$(grep -E '^COBALU_GATEWAY_PORT=' "$ENVF" | head -1 | cut -d= -f2)
  printf 'COBALU_AI_PORT=%s\nCOBALU_AI_KEY=%s\n' "$(( ${gw:-54321} + 1000 ))" "$(rand 40)" >> "$ENVF"
fi
# The key the gateway's maps and places stand-in takes, likewise.
if ! grep -q '^COBALU_MAPS_KEY=' "$ENVF"; then
  printf 'COBALU_MAPS_KEY=%s\n' "$(rand 39)" >> "$ENVF"
fi
# Environment wins over the file for the values tests may move.
OVR_AIPORT="${COBALU_AI_PORT:-}"
OVR_DB="${COBALU_PG_DB:-}"
OVR_PORT="${COBALU_GATEWAY_PORT:-}"
OVR_PGPORT="${COBALU_PG_PORT:-}"
set -a; . "$ENVF"; set +a
[ -n "$OVR_PGPORT" ] && COBALU_PG_PORT="$OVR_PGPORT"
if [ "$MODE" = test ]; then COBALU_PG_DB=cobalu_test; fi
[ -n "$OVR_DB" ] && COBALU_PG_DB="$OVR_DB"
[ -n "$OVR_PORT" ] && COBALU_GATEWAY_PORT="$OVR_PORT"
[ -n "$OVR_AIPORT" ] && COBALU_AI_PORT="$OVR_AIPORT"
export COBALU_PG_DB COBALU_GATEWAY_PORT COBALU_PG_PORT COBALU_AI_PORT

# ---- cluster ----------------------------------------------------------------
AS=()
if [ "$(id -u)" -eq 0 ]; then AS=(runuser -u postgres --); fi

# The server user must reach the data folder; a checkout under a private home
# (e.g. /root) is not reachable, so the data then lives in /var/tmp behind a link.
PGDATA="$VAR/pg"
if [ "$(id -u)" -eq 0 ] && [ ! -e "$PGDATA" ] && ! runuser -u postgres -- test -x "$VAR"; then
  real="/var/tmp/cobalu-pg-$(printf '%s' "$ROOT" | sha1sum | cut -c1-12)"
  rm -rf "$real"; mkdir -p "$real"
  ln -s "$real" "$PGDATA"
fi
[ -L "$PGDATA" ] && PGDATA="$(readlink -f "$PGDATA")"

if [ ! -s "$PGDATA/PG_VERSION" ]; then
  mkdir -p "$PGDATA"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$PGDATA"
  chmod 700 "$PGDATA"
  pw="$(mktemp)"; printf '%s\n' "$COBALU_PG_SUPERPASS" > "$pw"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$pw"
  "${AS[@]}" "$PGBIN/initdb" -D "$PGDATA" -U "$COBALU_PG_SUPERUSER" --pwfile="$pw" \
    -A scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$RUN/initdb.log" 2>&1 \
    || { rm -f "$pw"; cat "$RUN/initdb.log" >&2; echo "[backend] initdb falló" >&2; exit 1; }
  rm -f "$pw"
  cat >> "$PGDATA/postgresql.conf" <<EOF
# cobalu local back end
listen_addresses = '127.0.0.1'
port = $COBALU_PG_PORT
unix_socket_directories = ''
max_connections = 200
log_min_messages = warning
timezone = 'UTC'
EOF
fi

# Clusters made by earlier versions ran without fsync, full-page writes and
# synchronous commits, which a power cut can turn into lost or corrupt sales. Those
# lines go; the cluster stops so that nothing more is written without them, and
# whatever was written without fsync is flushed to disk before it starts again.
UNSAFE='^[[:space:]]*(fsync|synchronous_commit|full_page_writes)[[:space:]]*=[[:space:]]*'"'"'?(off|false|no|0)'"'"'?[[:space:]]*(#.*)?$'
if grep -Eiq "$UNSAFE" "$PGDATA/postgresql.conf"; then
  echo "[backend] se activa la escritura segura en disco del cluster"
  if "${AS[@]}" "$PGBIN/pg_ctl" -D "$PGDATA" status >/dev/null 2>&1; then
    "${AS[@]}" "$PGBIN/pg_ctl" -D "$PGDATA" -m fast -w -t 60 stop >/dev/null \
      || { echo "[backend] no se pudo detener PostgreSQL" >&2; exit 1; }
  fi
  # As the server user, so that the file keeps its owner.
  "${AS[@]}" sed -i -E "/$UNSAFE/Id" "$PGDATA/postgresql.conf"
  "${AS[@]}" "$PGBIN/initdb" --sync-only -D "$PGDATA" >/dev/null \
    || { echo "[backend] no se pudo escribir el cluster en disco" >&2; exit 1; }
fi

if ! "${AS[@]}" "$PGBIN/pg_ctl" -D "$PGDATA" status >/dev/null 2>&1; then
  "${AS[@]}" "$PGBIN/pg_ctl" -D "$PGDATA" -l "$PGDATA/server.log" -w -t 60 start >/dev/null 9>&- \
    || { tail -20 "$PGDATA/server.log" >&2; echo "[backend] PostgreSQL no arrancó" >&2; exit 1; }
fi

export PGHOST="$COBALU_PG_HOST" PGPORT="$COBALU_PG_PORT" PGUSER="$COBALU_PG_SUPERUSER" PGPASSWORD="$COBALU_PG_SUPERPASS"
export PGOPTIONS="-c client_min_messages=warning"
PSQL=(psql -X -q -v ON_ERROR_STOP=1 --no-psqlrc)

# ---- gateway stop (before a database reset) --------------------------------
PIDF="$RUN/gateway-$COBALU_GATEWAY_PORT.pid"
stop_gateway() {
  if [ -s "$PIDF" ]; then
    local pid; pid=$(cat "$PIDF")
    if [ -r "/proc/$pid/cmdline" ] && tr '\0' ' ' < "/proc/$pid/cmdline" | grep -q cobalu_backend; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do [ -e "/proc/$pid" ] || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$PIDF" "$RUN/gateway-$COBALU_GATEWAY_PORT.info"
  fi
}

# ---- database and schema ---------------------------------------------------
db_exists() { [ "$("${PSQL[@]}" -d postgres -tAc "select 1 from pg_database where datname = '$COBALU_PG_DB'")" = 1 ]; }
if [ "$MODE" = test ]; then
  stop_gateway
  "${PSQL[@]}" -d postgres -c "drop database if exists \"$COBALU_PG_DB\" with (force)" >/dev/null
fi

# Applied files and their checksums; a changed file rebuilds the database.
FILES=()
while IFS= read -r f; do FILES+=("$f"); done < <(ls "$ROOT"/backend/sql/*.sql 2>/dev/null | LC_ALL=C sort)
declare -A SUMS=()
for f in "${FILES[@]}"; do SUMS[$(basename "$f")]=$(sha1sum "$f" | cut -c1-40); done
applied() { # name sha1 lines of the applied files
  "${PSQL[@]}" -d "$COBALU_PG_DB" -tAF ' ' -c "select name, sha1 from cobalu_meta.applied_files" 2>/dev/null || true
}
if db_exists && [ "$MODE" = normal ]; then
  changed=0
  while read -r name sum; do
    [ -n "$name" ] || continue
    if [ -n "${SUMS[$name]:-}" ] && [ "${SUMS[$name]}" != "$sum" ]; then changed=1; fi
  done < <(applied)
  if [ "$changed" = 1 ]; then
    # The kept data is copied out before the database is rebuilt; nothing is dropped
    # unless the copy succeeded.
    stop_gateway
    BACKUPS="$VAR/respaldos"
    mkdir -p "$BACKUPS"; chmod 700 "$BACKUPS"
    dump="$BACKUPS/$COBALU_PG_DB-$(date -u +%Y%m%dT%H%M%SZ).dump"
    if ! pg_dump -Fc -d "$COBALU_PG_DB" -f "$dump.tmp" 2>"$RUN/pg_dump.log"; then
      rm -f "$dump.tmp"; tail -5 "$RUN/pg_dump.log" >&2
      echo "[backend] no se pudo respaldar la base $COBALU_PG_DB: no se recrea" >&2
      exit 1
    fi
    mv "$dump.tmp" "$dump"
    echo "[backend] el esquema cambió: la base $COBALU_PG_DB se respaldó en $dump y se recrea"
    "${PSQL[@]}" -d postgres -c "drop database if exists \"$COBALU_PG_DB\" with (force)" >/dev/null
  fi
fi
if ! db_exists; then
  "${PSQL[@]}" -d postgres -c "create database \"$COBALU_PG_DB\"" >/dev/null
fi
# Only the throw-away test database skips waiting for its commits to reach disk.
if [ "$MODE" = test ]; then
  "${PSQL[@]}" -d postgres -c "alter database \"$COBALU_PG_DB\" set synchronous_commit = off" >/dev/null
else
  "${PSQL[@]}" -d postgres -c "alter database \"$COBALU_PG_DB\" reset synchronous_commit" >/dev/null
fi
declare -A DONE=()
while read -r name sum; do [ -n "$name" ] && DONE[$name]=$sum; done < <(applied)
# Every pending file in one session, each in its own transaction with its record.
script="$(mktemp)"
{
  echo "create schema if not exists cobalu_meta;"
  echo "revoke all on schema cobalu_meta from public;"
  echo "create table if not exists cobalu_meta.applied_files(name text primary key, sha1 text not null, applied_at timestamptz default now());"
  for f in "${FILES[@]}"; do
    name=$(basename "$f")
    [ "${DONE[$name]:-}" = "${SUMS[$name]}" ] && continue
    echo "begin;"
    echo "\\echo cobalu_file $name"
    echo "\\i '$f'"
    echo "insert into cobalu_meta.applied_files(name, sha1) values ('$name', '${SUMS[$name]}') on conflict (name) do update set sha1 = excluded.sha1, applied_at = now();"
    echo "commit;"
  done
} > "$script"
if ! out=$("${PSQL[@]}" -d "$COBALU_PG_DB" -f "$script" 2>&1); then
  rm -f "$script"
  printf '%s\n' "$out" | grep -v -e '^NOTICE' -e '^cobalu_file' | head -20 >&2
  echo "[backend] falló $(printf '%s\n' "$out" | grep '^cobalu_file' | tail -1 | cut -d' ' -f2)" >&2
  exit 1
fi
rm -f "$script"
# The login role's password comes from the settings file, never from the schema.
"${PSQL[@]}" -d postgres -v pass="$COBALU_PG_AUTH_PASS" >/dev/null <<'EOF'
alter role authenticator with login password :'pass';
EOF

# ---- gateway ----------------------------------------------------------------
started=""
# Every test signs in from 127.0.0.1: the test database's gateway gets a raised
# device-link limit, whoever starts it (derechos_live_test reads the same value).
if [ "$MODE" = test ]; then
  export COBALU_QR_SESIONES_POR_MINUTO="${COBALU_QR_SESIONES_POR_MINUTO:-200}"
fi
if [ -x "$GATEWAY" ]; then
  # A running gateway is kept only when started the same way (limit included).
  info="$GATEWAY $(stat -c %Y "$GATEWAY") $COBALU_PG_DB ${COBALU_QR_SESIONES_POR_MINUTO:-}"
  alive=0
  if [ -s "$PIDF" ] && [ -e "/proc/$(cat "$PIDF")" ] && [ "$(cat "$RUN/gateway-$COBALU_GATEWAY_PORT.info" 2>/dev/null)" = "$info" ]; then
    alive=1
  fi
  if [ "$alive" = 0 ]; then
    stop_gateway
    COBALU_ENV_FILE="$ENVF" setsid "$GATEWAY" serve >"$RUN/gateway-$COBALU_GATEWAY_PORT.log" 2>&1 < /dev/null 9>&- &
    echo $! > "$PIDF"
    printf '%s' "$info" > "$RUN/gateway-$COBALU_GATEWAY_PORT.info"
  fi
  ok=0
  for _ in $(seq 100); do
    if curl -s -o /dev/null --max-time 1 "http://127.0.0.1:$COBALU_GATEWAY_PORT/health"; then ok=1; break; fi
    [ -e "/proc/$(cat "$PIDF")" ] || break
    sleep 0.1
  done
  if [ "$ok" = 0 ]; then
    tail -20 "$RUN/gateway-$COBALU_GATEWAY_PORT.log" >&2
    echo "[backend] la pasarela no responde en el puerto $COBALU_GATEWAY_PORT" >&2
    exit 1
  fi
  started=", pasarela en http://127.0.0.1:$COBALU_GATEWAY_PORT"
else
  started=" (pasarela sin compilar: $GATEWAY)"
fi

# ---- generative-AI stand-in ------------------------------------------------
AIPIDF="$RUN/ai_standin-$COBALU_AI_PORT.pid"
stop_ai_standin() {
  if [ -s "$AIPIDF" ]; then
    local pid; pid=$(cat "$AIPIDF")
    if [ -r "/proc/$pid/cmdline" ] && tr '\0' ' ' < "/proc/$pid/cmdline" | grep -q cobalu_ai_standin; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do [ -e "/proc/$pid" ] || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$AIPIDF" "$RUN/ai_standin-$COBALU_AI_PORT.info"
  fi
}
if [ -x "$AISTANDIN" ]; then
  aiargs=(serve); [ "$MODE" = test ] && aiargs+=(--test)
  info="$AISTANDIN $(stat -c %Y "$AISTANDIN") $MODE"
  # A test start always gets a fresh one: no failure queued by an earlier run.
  if [ "$MODE" = test ] || ! { [ -s "$AIPIDF" ] && [ -e "/proc/$(cat "$AIPIDF")" ] \
       && [ "$(cat "$RUN/ai_standin-$COBALU_AI_PORT.info" 2>/dev/null)" = "$info" ]; }; then
    stop_ai_standin
    COBALU_ENV_FILE="$ENVF" setsid "$AISTANDIN" "${aiargs[@]}" >"$RUN/ai_standin-$COBALU_AI_PORT.log" 2>&1 < /dev/null 9>&- &
    echo $! > "$AIPIDF"
    printf '%s' "$info" > "$RUN/ai_standin-$COBALU_AI_PORT.info"
  fi
  ok=0
  for _ in $(seq 100); do
    if curl -s -o /dev/null --max-time 1 "http://127.0.0.1:$COBALU_AI_PORT/health"; then ok=1; break; fi
    [ -e "/proc/$(cat "$AIPIDF")" ] || break
    sleep 0.1
  done
  if [ "$ok" = 0 ]; then
    tail -20 "$RUN/ai_standin-$COBALU_AI_PORT.log" >&2
    echo "[backend] el sustituto de IA no responde en el puerto $COBALU_AI_PORT" >&2
    exit 1
  fi
  started="$started, IA local en http://127.0.0.1:$COBALU_AI_PORT"
fi
echo "[backend] listo: base $COBALU_PG_DB en 127.0.0.1:$COBALU_PG_PORT$started"
