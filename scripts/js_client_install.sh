#!/usr/bin/env bash
# Installs the hosted back end's JavaScript realtime client into build/js-client
# (or $COBALU_BUILD_DIR/js-client) for the test that checks our realtime wire
# against it. Needs node and npm with access to the registry; the test is
# skipped without it.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DIR="${COBALU_BUILD_DIR:-$ROOT/build}/js-client"
mkdir -p "$DIR"
cp "$ROOT/tests/backend/js_client/package.json" "$DIR/package.json"
cd "$DIR"
npm install --no-audit --no-fund --loglevel=error
