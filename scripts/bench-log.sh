#!/usr/bin/env bash
# Measures the XML log as an install run uses it: 2,000 and 20,000 entries (ENTRIES to change),
# each followed by the update of the log file in place, and, for comparison, 2,000 entries
# (REWRITE_ENTRIES) each followed by the rewrite of the whole file through a temporary file, the
# way the log was kept before. The time per entry must stay flat as the log grows. logbench times
# itself, so Wine's start-up is no part of the figures; the best of three runs counts (RUNS).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
entries=${ENTRIES:-2000 20000}
rewrite_entries=${REWRITE_ENTRIES:-2000}
runs=${RUNS:-3}
LOGBENCH=$BUILD_DIR/tools/logbench.exe
[ -f "$LOGBENCH" ] || { echo "$LOGBENCH is missing: run make build first" >&2; exit 1; }

OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
wine_prefix_ready
wine_start

# run MODE COUNT: runs logbench RUNS times, shows each run and keeps the fastest in the summary.
summary=()
run() {
  local flag=() line ms best_ms= best_line=
  [ "$1" = rewrite ] && flag=(--rewrite)
  for _ in $(seq "$runs"); do
    rm -f "$OUT/run.xml"
    line=$(wine "$LOGBENCH" "${flag[@]}" "Z:${OUT//\//\\}\\run.xml" "$2" | tr -d '\r')
    echo "$line"
    ms=$(sed -n 's/.*elapsed_ms=\([0-9.]*\).*/\1/p' <<< "$line")
    if [ -z "$best_ms" ] || awk -v a="$ms" -v b="$best_ms" 'BEGIN { exit !(a + 0 < b + 0) }'; then
      best_ms=$ms
      best_line=$line
    fi
  done
  summary+=("$best_line")
}

for n in $entries; do run in-place "$n"; done
for n in $rewrite_entries; do run rewrite "$n"; done

echo "best of $runs:"
for line in "${summary[@]}"; do
  awk '{
    for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
    how = v["mode"] == "rewrite" ? "whole file rewritten after each entry" : "file updated in place after each entry"
    printf "  %6d entries, %s: %8.1f ms, %.3f ms per entry, final file %d bytes\n",
           v["entries"], how, v["elapsed_ms"], v["per_entry_ms"], v["final_bytes"]
  }' <<< "$line"
done
