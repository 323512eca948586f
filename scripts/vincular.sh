#!/usr/bin/env bash
# Links a terminal of the local back end without a second device: authorises the
# code its sign-in screen shows as a demo user, through the same callable the
# owner's phone uses. Works only against the local back end (it signs with the
# back end's own settings file).
#
#   vincular.sh <código> [usuario]     usuario: demo-duena (default), demo-admin, …
#
# Overrides: COBALU_GATEWAY_PORT, COBALU_BUILD_DIR, COBALU_ENV_FILE.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ENVF="${COBALU_ENV_FILE:-$ROOT/backend/var/backend.env}"
BUILD="${COBALU_BUILD_DIR:-$ROOT/build}"
BACKEND="$BUILD/backend/cobalu_backend"

fallo() { echo "[vincular] $*" >&2; exit 1; }
uso() { echo "uso: scripts/vincular.sh <código de 6 dígitos> [usuario]   (usuario: demo-duena si se omite)" >&2; exit 2; }

[ $# -ge 1 ] && [ $# -le 3 ] || uso
# The screen shows the code as two groups of three digits: "123 456" also works unquoted.
if [ $# -ge 2 ] && [[ "$1" =~ ^[0-9]{3}$ && "$2" =~ ^[0-9]{3}$ ]]; then
  codigo="$1$2"; usuario="${3:-demo-duena}"
else
  [ $# -le 2 ] || uso
  codigo="${1//[[:space:]]/}"; usuario="${2:-demo-duena}"
fi
[[ "$codigo" =~ ^[0-9]{6}$ ]] || fallo "El código debe tener 6 dígitos: escribe el que muestra la pantalla de inicio de sesión (por ejemplo 123 456)."
mostrado="${codigo:0:3} ${codigo:3:3}"

[ -s "$ENVF" ] || fallo "No hay back end local en este equipo ($ENVF no existe): arráncalo con scripts/run.sh o scripts/backend_start.sh."
[ -x "$BACKEND" ] || fallo "La pasarela no está compilada ($BACKEND): ejecuta scripts/build.sh."
value() { grep -E "^$1=" "$ENVF" | head -1 | cut -d= -f2-; }
PORT="${COBALU_GATEWAY_PORT:-$(value COBALU_GATEWAY_PORT)}"; PORT="${PORT:-54321}"
BASE="http://127.0.0.1:$PORT"
curl -s -o /dev/null --max-time 3 "$BASE/health" \
  || fallo "La pasarela del back end local no responde en $BASE: arráncala con scripts/backend_start.sh."

# The database the running gateway serves (recorded by backend_start.sh).
DB="$(cut -d' ' -f3 "$ROOT/backend/var/run/gateway-$PORT.info" 2>/dev/null || true)"
DB="${DB:-$(value COBALU_PG_DB)}"
sql() { # sql <query> [psql -v settings…]: one value per line
  local q="$1"; shift
  PGPASSWORD="$(value COBALU_PG_SUPERPASS)" PGOPTIONS="-c client_min_messages=warning" \
    psql -X -q -tA --no-psqlrc -v ON_ERROR_STOP=1 -h "$(value COBALU_PG_HOST)" -p "$(value COBALU_PG_PORT)" \
    -U "$(value COBALU_PG_SUPERUSER)" -d "$DB" "$@" <<<"$q"
}
demo_users() {
  echo "Usuarios de demostración:" >&2
  sql "select format('  %-14s %s (%s)', p.id, p.display_name,
               case when exists (select 1 from public.negocios n where n.id_profile = p.id) then 'dueña' else p.rol::text end)
         from public.profiles p where p.id like 'demo-%'
        order by exists (select 1 from public.negocios n where n.id_profile = p.id) desc, p.telefono" >&2
}
if ! [[ "$usuario" =~ ^[A-Za-z0-9_-]{1,64}$ ]] || [ "$(sql "select count(*) from public.profiles where id = :'uid'" -v uid="$usuario")" != 1 ]; then
  echo "[vincular] El usuario «$usuario» no existe." >&2
  demo_users
  exit 1
fi

# The user's session, as the phone would have it: custom token, then its ID token.
custom="$(COBALU_ENV_FILE="$ENVF" "$BACKEND" custom-token "$usuario")" || fallo "No se pudo firmar la sesión de $usuario."
json_field() { sed -n "s/.*\"$1\" *: *\"\\([^\"]*\\)\".*/\\1/p" | head -1; }
# Tokens go through standard input and a descriptor, never the command line (ps shows it).
id_token="$(printf '{"token":"%s","returnSecureToken":true}' "$custom" \
  | curl -s --max-time 15 -H 'Content-Type: application/json' --data-binary @- \
      "$BASE/identity/v1/accounts:signInWithCustomToken?key=cobalu-local-web-key" | json_field idToken)"
[ -n "$id_token" ] || fallo "El back end local no aceptó la sesión de $usuario."

respuesta="$(curl -s --max-time 60 -H 'Content-Type: application/json' -H @<(printf 'Authorization: Bearer %s\n' "$id_token") \
  -d "{\"data\":{\"sessionId\":\"$codigo\"}}" "$BASE/callable/authorizeQrSession")" \
  || fallo "La pasarela no respondió a la autorización del código $mostrado."
if printf '%s' "$respuesta" | grep -q '"result"'; then
  echo "[vincular] Terminal autorizada: el código $mostrado entra como $usuario. En la terminal elige el empleado con su PIN."
  exit 0
fi
estado="$(printf '%s' "$respuesta" | json_field status)"
mensaje="$(printf '%s' "$respuesta" | json_field message)"
if [ "$estado" = NOT_FOUND ]; then
  # Which of the three: no such code, already used, or expired.
  ultimo="$(sql "select case when estado in ('autorizada', 'entregada', 'consumida') then 'usado'
                             when estado = 'expirada' or expira_en <= now() then 'expirado' else estado end
                   from identity.sesiones_qr where codigo = :'codigo' order by id desc limit 1" -v codigo="$codigo")"
  case "$ultimo" in
    usado) fallo "El código $mostrado ya se usó: esa terminal ya se vinculó. Para otra, usa el código que muestre su pantalla." ;;
    expirado) fallo "El código $mostrado expiró (dura cinco minutos): pulsa «Reintentar vinculación» en la terminal y usa el código nuevo." ;;
    *) fallo "El código $mostrado no corresponde a ninguna terminal: revisa el que muestra la pantalla de inicio de sesión." ;;
  esac
fi
if [ "$estado" = PERMISSION_DENIED ]; then
  fallo "${mensaje:-Sin permiso.} $usuario no puede: vincula como demo-duena o demo-admin y en la terminal entra con el PIN del empleado."
fi
fallo "${mensaje:-La autorización falló: $respuesta}"
