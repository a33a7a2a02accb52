#!/usr/bin/env bash
# Starts setup.exe on the demo medium under Wine: on the current display when there is one,
# otherwise on a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
medium="$BUILD_DIR/demo-medium"

XVFB_PID=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT

ensure_display
wine_prefix_ready

echo "Demo medium: $medium"
status=0
(cd "$medium" && wine setup.exe) || status=$?
echo "setup.exe ended with exit code $status"

profile=$(wine cmd /c 'echo %ALLUSERSPROFILE%' 2>/dev/null | tr -d '\r')
log_folder=$(winepath -u "$profile\\Application Data\\NORVIK_SETUP" 2>/dev/null)
echo "Log folder: $log_folder"
exit "$status"
