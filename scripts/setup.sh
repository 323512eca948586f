#!/usr/bin/env bash
# Installs what the build, the local back end and the tests need. Idempotent and quiet when all is there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6opengl6-dev qt6-websockets-dev qt6-charts-dev qt6-svg-dev qt6-pdf-dev
  libqt6sql6-sqlite libqt6sql6-psql qcoro-qt6-dev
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

if ((${#missing[@]})); then
  echo "[setup] instalando: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  log="$(mktemp)"
  if ! { $SUDO apt-get update -qq && $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
           --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    tail -20 "$log" >&2
    rm -f "$log"
    echo "[setup] no se pudieron instalar los paquetes" >&2
    exit 1
  fi
  rm -f "$log"
fi
