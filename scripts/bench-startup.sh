#!/usr/bin/env bash
# Measures start-up on the demo medium: from process start to the wizard's main window, that is
# to the end of the installer core's initialisation (configuration, registry, main window).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
runs=${RUNS:-7}

XVFB_PID=
cleanup() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true; }
trap cleanup EXIT
ensure_display
wine_prefix_ready
wine_start

wine "$BUILD_DIR/tools/startbench.exe" "$(winepath -w "$BUILD_DIR/demo-medium/setup.exe")" "$runs"
