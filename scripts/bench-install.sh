#!/usr/bin/env bash
# Measures an application's install and uninstall through the install operation, the progress
# report pauses switched off, on a generated archive of about 200 MB with over 5,000 files, beside
# the ZIP reader's extraction of the same archive and the deletion of the same tree by a bare loop
# of DeleteFileW and RemoveDirectoryW; and the size of the log the run leaves. installbench times
# itself, so Wine's start-up is no part of the figures; the best of the runs counts for each.
# The data and the archive live in build/bench/install/ and are reused.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
runs=${RUNS:-3}

BENCH=$BUILD_DIR/bench/install
MEDIUM=$BENCH/medium
ARCHIVE=$MEDIUM/files/arm/bench.zip
WORK=$BENCH/work
INSTALLBENCH=$BUILD_DIR/tools/installbench.exe
[ -f "$INSTALLBENCH" ] || { echo "$INSTALLBENCH is missing: run make build first" >&2; exit 1; }

generate_archive() {
  echo "Generating the benchmark application in $BENCH/data ..."
  rm -rf "$BENCH/data" "$ARCHIVE"
  mkdir -p "$BENCH/data/bin" "$(dirname "$ARCHIVE")"
  head -c 60M /dev/urandom > "$BENCH/data/bin/video.bin"                 # incompressible
  head -c 30M /dev/urandom | base64 -w 76 > "$BENCH/data/bin/reference.txt"  # text that compresses
  for d in $(seq -w 0 19); do                                              # 20 folders, 5,320 files
    mkdir -p "$BENCH/data/modules/m$d"
    head -c 3M /dev/urandom | base64 -w 76 | split -b 16K -d -a 3 - "$BENCH/data/modules/m$d/res"
    head -c 2M /dev/urandom | split -b 200K -d -a 2 - "$BENCH/data/modules/m$d/lib"
  done
  (cd "$BENCH/data" && zip -q -r "$ARCHIVE" .)
}

[ -f "$ARCHIVE" ] || generate_archive
cp "$INSTALLBENCH" "$MEDIUM/installbench.exe"

wine_prefix_ready
wine_start

best() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a + 0 < b + 0) ? a : b }'; }
field() { tr ' ' '\n' <<< "$2" | sed -n "s/^$1=//p"; }

extract= install= delete= uninstall=
for _ in $(seq "$runs"); do
  rm -rf "$WORK"
  mkdir -p "$WORK"
  line=$(wine "$MEDIUM/installbench.exe" "$(winepath -w "$WORK")" | tr -d '\r')
  echo "$line"
  extract=$(best "$(field extract_ms "$line")" "$extract")
  install=$(best "$(field install_ms "$line")" "$install")
  delete=$(best "$(field delete_ms "$line")" "$delete")
  uninstall=$(best "$(field uninstall_ms "$line")" "$uninstall")
  files=$(field files "$line")
  log=$(field log_bytes "$line")
done
rm -rf "$WORK"

mb=$(unzip -Zt "$ARCHIVE" | awk '{ printf "%.0f", $3 / 1e6 }')
awk -v f="$files" -v mb="$mb" -v e="$extract" -v i="$install" -v d="$delete" -v u="$uninstall" -v l="$log" -v r="$runs" 'BEGIN {
  printf "best of %d runs on %d entries, %d MB unpacked\n", r, f, mb
  printf "install   %8.0f ms against extraction %8.0f ms: %.2fx (aim: 1.25x)\n", i, e, i / e
  printf "uninstall %8.0f ms against bare delete  %8.0f ms: %.2fx (aim: 2x)\n", u, d, u / d
  printf "log after install and uninstall: %d bytes\n", l
}'
