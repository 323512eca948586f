#!/usr/bin/env bash
# Set-up, build, local back end, then opens the program.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${COBALU_BUILD_DIR:-$ROOT/build}"
export COBALU_BUILD_DIR="$BUILD"
"$ROOT/scripts/setup.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  echo "No hay pantalla disponible (DISPLAY vacío). Para abrir el programa sin pantalla ejecuta:"
  echo "  xvfb-run -a -s '-screen 0 1920x1080x24' $0"
  exit 1
fi
"$ROOT/scripts/build.sh"
if [ -x "$ROOT/scripts/backend_start.sh" ]; then
  "$ROOT/scripts/backend_start.sh"
  "$ROOT/scripts/write_app_env.sh" "$BUILD"
  # The identity platform's addresses reach the program through its environment.
  if [ -f "$BUILD/identity.env" ]; then
    while IFS='=' read -r key val; do
      if [[ "$key" == IDENTITY_* ]]; then export "$key=$val"; fi
    done < "$BUILD/identity.env"
  fi
fi
cd "$BUILD"
exec ./cobalu_merkando "$@"
