#!/usr/bin/env bash
# Runs the whole test suite under Wine, on Xvfb when no display is set.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh

XVFB_PID=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT

ensure_display
wine_prefix_ready
wineserver -p 2>/dev/null || true   # keep one server warm for all test programs

ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@"
