#!/usr/bin/env bash
# Stops every gateway and AI stand-in started by backend_start.sh and the private PostgreSQL cluster.
# With COBALU_GATEWAY_PORT (and COBALU_AI_PORT) set, stops only that gateway (and stand-in)
# and leaves the cluster running for the others.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Paths are absolute; the server user may not reach the caller's folder.
cd /
VAR="$ROOT/backend/var"
RUN="$VAR/run"
PGBIN=/usr/lib/postgresql/15/bin

ONLY_GW="${COBALU_GATEWAY_PORT:-}"
ONLY_AI="${COBALU_AI_PORT:-}"

for pidf in "$RUN"/gateway-${ONLY_GW:-*}.pid; do
  [ -e "$pidf" ] || continue
  pid=$(cat "$pidf" 2>/dev/null || true)
  if [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] && tr '\0' ' ' < "/proc/$pid/cmdline" | grep -q cobalu_backend; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do [ -e "/proc/$pid" ] || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$pidf" "${pidf%.pid}.info"
done

if [ -n "$ONLY_GW" ]; then
  [ -n "$ONLY_AI" ] || { echo "[backend] detenida la pasarela $ONLY_GW"; exit 0; }
fi
for pidf in "$RUN"/ai_standin-${ONLY_AI:-*}.pid; do
  [ -e "$pidf" ] || continue
  pid=$(cat "$pidf" 2>/dev/null || true)
  if [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] && tr '\0' ' ' < "/proc/$pid/cmdline" | grep -q cobalu_ai_standin; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do [ -e "/proc/$pid" ] || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$pidf" "${pidf%.pid}.info"
done

if [ -n "$ONLY_GW$ONLY_AI" ]; then echo "[backend] detenidos ${ONLY_GW:+la pasarela $ONLY_GW }${ONLY_AI:+y la IA local $ONLY_AI}"; exit 0; fi

PGDATA="$VAR/pg"
[ -L "$PGDATA" ] && PGDATA="$(readlink -f "$PGDATA")"
if [ -s "$PGDATA/PG_VERSION" ]; then
  AS=()
  if [ "$(id -u)" -eq 0 ]; then AS=(runuser -u postgres --); fi
  if "${AS[@]}" "$PGBIN/pg_ctl" -D "$PGDATA" status >/dev/null 2>&1; then
    "${AS[@]}" "$PGBIN/pg_ctl" -D "$PGDATA" -m fast -w -t 60 stop >/dev/null || { echo "[backend] no se pudo detener PostgreSQL" >&2; exit 1; }
  fi
fi
echo "[backend] detenido"
