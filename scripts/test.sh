#!/usr/bin/env bash
# Set-up, build, local back end, then every test with ctest.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${COBALU_BUILD_DIR:-$ROOT/build}"
export COBALU_BUILD_DIR="$BUILD"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"
# Every test reaches the back end from one address: its device-link limit is raised
# for the run (backend_start.sh --test has the same default; the limit test reads it).
export COBALU_QR_SESIONES_POR_MINUTO="${COBALU_QR_SESIONES_POR_MINUTO:-200}"
if [ -x "$ROOT/scripts/backend_start.sh" ]; then
  "$ROOT/scripts/backend_start.sh" --test
  trap '"$ROOT/scripts/backend_stop.sh" >/dev/null 2>&1 || true' EXIT
fi
export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
# Most tests wait on the back end and on timers rather than compute: twice as many as
# there are cores keep a small machine busy (the suite holds at that rate under load).
ctest --output-on-failure -j"${COBALU_TEST_JOBS:-${COBALU_JOBS:-$(( $(nproc) * 2 ))}}" --timeout 300 "$@"
