#!/usr/bin/env bash
# Measures start-up: from process start to the end of the installer core's initialisation on
# the demo medium (the program ends there until the wizard opens). Prints the best and the
# median of several runs, with the cost of starting an empty Windows program for comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
medium="$BUILD_DIR/demo-medium"
runs=${RUNS:-7}

XVFB_PID=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
ensure_display
wine_prefix_ready
wineserver -p 2>/dev/null || true

time_runs() {  # command... ; prints the sorted durations in ms
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "run failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
  done | sort -n
}

summary() {  # label, sorted durations
  local label=$1; shift
  local values=("$@")
  echo "$label: best ${values[0]} ms, median ${values[$((${#values[@]} / 2))]} ms over ${#values[@]} runs"
}

(cd "$medium" && wine setup.exe) >/dev/null 2>&1  # warm the prefix and the page cache
mapfile -t setup < <(cd "$medium" && time_runs wine setup.exe)
mapfile -t baseline < <(time_runs wine cmd /c exit 0)
summary "setup.exe start-up on the demo medium" "${setup[@]}"
summary "empty Windows program (wine cmd /c exit)" "${baseline[@]}"
