#!/usr/bin/env bash
# Compares the ZIP reader (tools/zipbench.exe under Wine) with Info-ZIP's unzip on a mixed data
# set of more than 100 MB: the whole set, then its big files and its small files apart, so that
# throughput and per-file cost show separately. Each tool runs once to warm up, then the best of
# three timed runs counts; both extracted trees must be identical. The data set and its archives
# live in build/bench/ and are reused.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh

BENCH=$BUILD_DIR/bench
DATA=$BENCH/data
ZIPBENCH=$BUILD_DIR/tools/zipbench.exe
OUT_UNZIP=$BENCH/out-unzip
OUT_ZIPBENCH=$BENCH/out-zipbench
RUNS=3

[ -f "$ZIPBENCH" ] || { echo "$ZIPBENCH is missing: run make build first" >&2; exit 1; }

# Compressible log-like text; the seed varies the lines.
text_lines() {
  awk -v n="$1" -v seed="$2" 'BEGIN {
    srand(seed)
    split("install repair uninstall scheme server client listener registry shortcut folder", w, " ")
    for (i = 1; i <= n; i++)
      printf "%08d %s component=%s step=%d path=C:\\Program Files\\Norvik\\%s\\file%05d.dat size=%d\n",
             i, (rand() < 0.9 ? "INFO" : "WARN"), w[int(rand() * 10) + 1], int(rand() * 100),
             w[int(rand() * 10) + 1], int(rand() * 50000), int(rand() * 1000000)
  }'
}

generate_data() {
  echo "Generating the benchmark data in $DATA ..."
  rm -rf "$DATA" "$BENCH"/*.zip
  mkdir -p "$DATA/big" "$DATA/small"
  text_lines 400000 1 > "$DATA/big/install-log.txt"          # ~40 MB of text
  head -c 20M /dev/urandom > "$DATA/big/video1.bin"            # incompressible
  head -c 20M /dev/urandom > "$DATA/big/video2.bin"
  head -c 10M /dev/zero > "$DATA/big/datafile.dbf"             # compresses to almost nothing
  for d in $(seq -w 0 19); do                                  # ~5900 small files in 20 folders
    mkdir -p "$DATA/small/dir$d"
    text_lines 8000 "$((10#$d + 2))" | split -C 4000 -d -a 3 - "$DATA/small/dir$d/text"
    head -c 200K /dev/urandom | split -b 2500 -d -a 3 - "$DATA/small/dir$d/bin"
  done
  (cd "$DATA" && zip -q -r "$BENCH/mixed.zip" . && zip -q -r "$BENCH/big.zip" big && zip -q -r "$BENCH/small.zip" small)
}

[ -f "$BENCH/small.zip" ] || generate_data

windows_path() { echo "Z:${1//\//\\}"; }

# Each prints the milliseconds one extraction of $ARCHIVE took.
run_unzip() {
  rm -rf "$OUT_UNZIP"
  local start end
  start=$(date +%s%N)
  unzip -o -q "$ARCHIVE" -d "$OUT_UNZIP"
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

# zipbench times itself, from opening the archive to the last file closed: Wine's own start-up
# is no part of the reader's speed.
run_zipbench() {
  rm -rf "$OUT_ZIPBENCH"
  wine "$ZIPBENCH" "$(windows_path "$ARCHIVE")" "$(windows_path "$OUT_ZIPBENCH")" |
    sed -n 's/.*elapsed_ms=\([0-9.]*\).*/\1/p'
}

best_of() {
  "$1" > /dev/null
  local best= ms
  for _ in $(seq "$RUNS"); do
    ms=$("$1")
    best=$(awk -v a="$ms" -v b="$best" 'BEGIN { print (b == "" || a + 0 < b + 0) ? a : b }')
  done
  echo "$best"
}

wine_prefix_ready

printf "%-7s %7s %11s %17s %19s %6s\n" set entries "MB unpacked" "unzip ms (MB/s)" "zipbench ms (MB/s)" ratio
for set in mixed big small; do
  ARCHIVE=$BENCH/$set.zip
  bytes=$(unzip -Zt "$ARCHIVE" | awk '{ print $3 }')
  entries=$(unzip -Z1 "$ARCHIVE" | wc -l)
  unzip_ms=$(best_of run_unzip)
  zipbench_ms=$(best_of run_zipbench)
  if ! diff -r "$OUT_UNZIP" "$OUT_ZIPBENCH" > /dev/null; then
    echo "FAILED: unzip and zipbench extracted $set.zip differently" >&2
    diff -r -q "$OUT_UNZIP" "$OUT_ZIPBENCH" | head -20 >&2
    exit 1
  fi
  awk -v set="$set" -v n="$entries" -v bytes="$bytes" -v u="$unzip_ms" -v z="$zipbench_ms" 'BEGIN {
    printf "%-7s %7d %11.1f %9.0f (%5.1f) %11.0f (%5.1f) %6.2f\n",
           set, n, bytes / 1e6, u, bytes / 1e6 / (u / 1000), z, bytes / 1e6 / (z / 1000), u / z
  }'
done
rm -rf "$OUT_UNZIP" "$OUT_ZIPBENCH"
echo "ratio: zipbench throughput / unzip throughput. Every extraction matched unzip's byte for byte."
