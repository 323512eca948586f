#!/usr/bin/env bash
# Configures and builds into build/ (or $COBALU_BUILD_DIR) with every core (or $COBALU_JOBS).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${COBALU_BUILD_DIR:-$ROOT/build}"
start=$(date +%s)
if [ ! -f "$BUILD/build.ninja" ]; then
  extra=()
  # A compiler cache, where one is installed, lets several checkouts share their objects.
  if [ "${COBALU_CCACHE:-1}" != 0 ] && command -v ccache >/dev/null; then
    extra+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  # CI builds without debug information (COBALU_DEBUG_INFO=0).
  if [ "${COBALU_DEBUG_INFO:-1}" = 0 ]; then extra+=(-DCOBALU_DEBUG_INFO=OFF); fi
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${COBALU_BUILD_TYPE:-RelWithDebInfo}" "${extra[@]}" >/dev/null
fi
mkdir -p "$BUILD"
# COBALU_BUILD_TARGETS="a b" builds only those targets (and what they need).
targets=()
if [ -n "${COBALU_BUILD_TARGETS:-}" ] && [ "$COBALU_BUILD_TARGETS" != all ]; then
  read -ra targets <<<"$COBALU_BUILD_TARGETS"
fi
if ! cmake --build "$BUILD" -j"${COBALU_JOBS:-$(nproc)}" ${targets[@]:+--target "${targets[@]}"} > "$BUILD/build.log" 2>&1; then
  grep -E "error|Error|FAILED" "$BUILD/build.log" | head -60
  echo "[build] la compilación falló (registro completo: $BUILD/build.log)"
  exit 1
fi
end=$(date +%s)
echo "[build] duración de la compilación: $((end - start)) s"
