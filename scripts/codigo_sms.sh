#!/usr/bin/env bash
# Prints the last SMS code the local back end "sent" to a phone number: the
# identity stand-in writes every code to the gateway's log instead of sending it.
#
#   codigo_sms.sh <teléfono>      e.g. 5512345678 or +525512345678 (+52 added to 10 digits)
#
# Overrides: COBALU_GATEWAY_PORT, COBALU_ENV_FILE.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ENVF="${COBALU_ENV_FILE:-$ROOT/backend/var/backend.env}"
[ $# -eq 1 ] || { echo "uso: scripts/codigo_sms.sh <teléfono>" >&2; exit 2; }
numero="${1//[^0-9+]/}"
[[ "$numero" == +* ]] || { [ ${#numero} -eq 10 ] && numero="+52$numero" || numero="+$numero"; }
[[ "$numero" =~ ^\+[0-9]{8,15}$ ]] || { echo "[codigo_sms] número no válido: $1" >&2; exit 2; }
value() { grep -E "^$1=" "$ENVF" 2>/dev/null | head -1 | cut -d= -f2-; }
PORT="${COBALU_GATEWAY_PORT:-$(value COBALU_GATEWAY_PORT)}"; PORT="${PORT:-54321}"
LOG="$(dirname "$ENVF")/run/gateway-$PORT.log"
[ -r "$LOG" ] || { echo "[codigo_sms] no hay registro de la pasarela en $LOG: ¿está arrancado el back end?" >&2; exit 1; }
codigo="$(grep -F "[Identidad] SMS para $numero: código " "$LOG" | tail -1 | sed -E 's/.*código ([0-9]{6}).*/\1/')"
[ -n "$codigo" ] || { echo "[codigo_sms] no se ha enviado ningún código a $numero" >&2; exit 1; }
echo "$codigo"
