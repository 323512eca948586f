#!/usr/bin/env bash
# Installs what the build, the local back end and the tests need. Idempotent and quiet when all is there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6opengl6-dev qt6-websockets-dev qt6-charts-dev qt6-svg-dev qt6-pdf-dev
  libqt6sql6-sqlite libsqlite3-dev libqt6sql6-psql qcoro-qt6-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  postgresql-15 postgresql-client-15 postgresql-contrib libpq-dev libcrypt-dev
  curl openssl tzdata lld
  libqrencode-dev libzip-dev libzxing-dev qt6-multimedia-dev
  xvfb xauth fonts-dejavu-core fonts-noto-color-emoji poppler-utils
  tesseract-ocr tesseract-ocr-spa
  cups libcups2-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Another install (an unattended upgrade, a second set-up) may hold the package
# manager's lock: wait for it, up to COBALU_APT_LOCK_WAIT seconds (5 minutes).
lock_wait="${COBALU_APT_LOCK_WAIT:-300}"
lock_held() { grep -qiE "could not get lock|unable to acquire the dpkg frontend lock|unable to lock|is another process using it" "$1"; }
apt_run() {
  local log="$1"; shift
  local deadline=$((SECONDS + lock_wait)) said=0
  while :; do
    if $SUDO env LC_ALL=C "$@" >"$log" 2>&1; then return 0; fi
    if ! lock_held "$log" || ((SECONDS >= deadline)); then return 1; fi
    if ((!said)); then
      echo "[setup] otro programa está instalando paquetes; se espera a que libere el gestor de paquetes (hasta $((lock_wait / 60)) min)..."
      said=1
    fi
    sleep 5
  done
}

if ((${#missing[@]})); then
  echo "[setup] instalando: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  log="$(mktemp)"
  if ! { apt_run "$log" apt-get update -qq &&
         apt_run "$log" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; }; then
    tail -20 "$log" >&2
    if lock_held "$log"; then
      echo "[setup] el gestor de paquetes siguió ocupado por otro programa durante $((lock_wait / 60)) min" >&2
    fi
    rm -f "$log"
    echo "[setup] no se pudieron instalar los paquetes" >&2
    exit 1
  fi
  rm -f "$log"
fi
