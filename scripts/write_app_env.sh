#!/usr/bin/env bash
# Writes the program's settings for the local back end into a working folder:
# .env (back end, storage) and identity.env (identity platform), every address on
# the gateway's port (the maps, places and street-map geocoder stand-ins
# included, with the maps key), and the generative-AI stand-in's address and key. The ports
# follow COBALU_GATEWAY_PORT and COBALU_AI_PORT as backend_start.sh does.
#
#   write_app_env.sh <carpeta de trabajo>
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TARGET="${1:?carpeta de trabajo}"
SETTINGS="${COBALU_ENV_FILE:-$ROOT/backend/var/backend.env}"
[ -f "$SETTINGS" ] || exit 0
# A key the settings file does not hold reads as empty.
value() { { grep -E "^$1=" "$SETTINGS" || true; } | head -1 | cut -d= -f2-; }
PORT="${COBALU_GATEWAY_PORT:-$(value COBALU_GATEWAY_PORT)}"; PORT="${PORT:-54321}"
BASE="http://127.0.0.1:$PORT"
AIPORT="${COBALU_AI_PORT:-$(value COBALU_AI_PORT)}"
BUCKET="$(value COBALU_S3_BUCKET)"; BUCKET="${BUCKET:-cobalu}"
# The places stand-in takes only its own key (none yet: every maps request is refused).
MAPSKEY="$(value COBALU_MAPS_KEY)"
umask 077
cat > "$TARGET/.env" <<ENV
SUPABASE_URL=$BASE
SUPABASE_ANON_KEY=$(value COBALU_ANON_KEY)
GEMINI_API_URL=${AIPORT:+http://127.0.0.1:$AIPORT}
GEMINI_API_KEY=$(value COBALU_AI_KEY)
R2_ACCESS_KEY_ID=$(value COBALU_S3_ACCESS_KEY_ID)
R2_SECRET_ACCESS_KEY=$(value COBALU_S3_SECRET_ACCESS_KEY)
R2_BUCKET_NAME=$BUCKET
R2_ENDPOINT=$BASE
R2_PUBLIC_URL=$BASE/$BUCKET
BENEFICIARIO_DEPOSITO=Cobalu merkando
MAPS_API_BASE=$BASE
MAPS_API_KEY=$MAPSKEY
NOMINATIM_BASE=$BASE/nominatim
NOMINATIM_CONTACT_EMAIL=soporte@cobalu.mx
ENV
# The program reads these from its environment (scripts/run.sh exports them).
cat > "$TARGET/identity.env" <<ENV
IDENTITY_TOOLKIT_BASE=$BASE/identity/v1
IDENTITY_SECURE_TOKEN_BASE=$BASE/identity/token/v1
IDENTITY_DATABASE_URL=$BASE/rtdb
IDENTITY_FUNCTIONS_BASE=$BASE/callable
IDENTITY_GOOGLE_AUTH_BASE=$BASE/oauth
IDENTITY_MESSAGING_BASE=$BASE/push/v1
ENV
