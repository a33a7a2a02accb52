#!/usr/bin/env bash
# Measures the XML log as an install run uses it: 2,000 entries (ENTRIES to change), each
# followed by the rewrite of the whole log file through a temporary file. logbench times itself,
# so Wine's start-up is no part of the figure; the best of three runs counts.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
entries=${ENTRIES:-2000}
runs=${RUNS:-3}
LOGBENCH=$BUILD_DIR/tools/logbench.exe
[ -f "$LOGBENCH" ] || { echo "$LOGBENCH is missing: run make build first" >&2; exit 1; }

OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
wine_prefix_ready
wine_start

best=
for _ in $(seq "$runs"); do
  rm -f "$OUT/run.xml"
  line=$(wine "$LOGBENCH" "Z:${OUT//\//\\}\\run.xml" "$entries" | tr -d '\r')
  echo "$line"
  ms=$(sed -n 's/.*elapsed_ms=\([0-9.]*\).*/\1/p' <<< "$line")
  best=$(awk -v a="$ms" -v b="$best" 'BEGIN { print (b == "" || a + 0 < b + 0) ? a : b }')
done
echo "best of $runs: $entries entries added and the log rewritten after each in $best ms"
