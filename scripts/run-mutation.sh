#!/usr/bin/env bash
# The mutation run: some 300 variants of the demo medium's inputs, each made from the seed and its
# case number (tools/mutationrun), each run through the real setup.exe /silent under Wine on a
# fresh machine (a Wine prefix of its own), with a time limit. A case passes when the run ends
# without a hang or crash, with an exit code of the program's own, a readable log copy that holds
# the program's message or the failed operation when the code is not 0, nothing written outside
# the product's folder, nothing of others deleted, and the machine after the case (whatever it
# installed uninstalled again) as it was before it. The scheme package's cases run with the
# database server installed before them and removed after them.
# Usage: run-mutation.sh [SEED [CASE...]]   (SEED also from MUTATION_SEED; CASE replays one case)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
source scripts/machine-check.sh
started=$(date +%s)
seed=${1:-${MUTATION_SEED:-20261213}}
shift $(($# > 0 ? 1 : 0))
run="$BUILD_DIR/mutation"
driver="$BUILD_DIR/tools/mutationrun.exe"
medium="$BUILD_DIR/demo-medium"

end_wine_on_exit
ensure_display
rm -rf "$run/work" "$run/photos" && mkdir -p "$run/work" "$run/photos"
fresh_wine_prefix "$run/wineprefix"
# A crash ends the program with its exception code instead of waiting in Wine's crash dialog.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
wine_start
# The stand-in Oracle server the scheme cases load into, off the photographed drive.
oracle="$run/oracle"
rm -rf "$oracle" && mkdir -p "$oracle"
printf 'DBHOST:1521/NORVIK\r\n' >"$oracle/services"
NORVIK_ORACLE_STANDIN=$(winepath -w "$oracle")
export NORVIK_ORACLE_STANDIN
RUN_LOG_FOLDER=$(run_log_folder)

read -r count first_server < <(wine "$driver" count | tr -d '\r')
if [ $# -gt 0 ]; then cases=("$@"); else mapfile -t cases < <(seq 1 "$count"); fi
echo "Mutation run: seed $seed, ${#cases[@]} of $count cases (replay one: $0 $seed CASE)"

results="$run/results.tsv"
: >"$results"
failed=0
# The photograph NAME of the machine.
photo() { machine_snapshot "$run/photos/$1.txt" --quick; }
photo baseline
previous=baseline
reference=baseline
# What the case changed: the differences from the photograph before it that take the machine
# away from the reference (a line added that the reference lacks, or one of the reference's
# removed), so that a case that clears what an earlier one left is not blamed for it.
case_changes() {
  machine_differences "$run/photos/$previous.txt" "$run/photos/$1.txt" |
    awk 'NR == FNR { kept[$0] = 1; next }
         { line = substr($0, 3) }
         (/^>/ && !(line in kept)) || (/^</ && (line in kept))' "$run/photos/$reference.txt" -
}

# The demo medium's own runs around the scheme cases: each must succeed.
setup_run() {
  local code=0
  (cd "$medium" && wine setup.exe /silent "$@") || code=$?
  echo "setup.exe /silent $* ended with exit code $code"
  [ "$code" -eq 0 ] || failed=1
}
server=
for number in "${cases[@]}"; do
  if [ "$number" -ge "$first_server" ] && [ -z "$server" ]; then
    setup_run /action=install /components=otDatabase
    server=1
    photo server
    previous=server
    reference=server
  fi
  line=$(wine "$driver" case "$seed" "$number" "$(winepath -w "$medium")" "$(winepath -w "$run/work")" | tr -d '\r') ||
    line="$number	?	?	-	driver-failed	the driver ended with an error"
  photo "case-$number"
  changes=$(case_changes "case-$number")
  if [ -n "$changes" ]; then
    IFS=$'\t' read -r n input mutation code outcome detail <<<"$line"
    [ "$outcome" = pass ] && outcome=machine-changed && detail=
    line="$n	$input	$mutation	$code	$outcome	${detail:+$detail; }machine changed: $(printf '%s' "$changes" | head -5 | tr '\n' ' ')"
  fi
  previous=case-$number
  printf '%s\n' "$line" >>"$results"
done
if [ -n "$server" ]; then
  setup_run /action=uninstall /components=otDatabase
  photo last
  changes=$(machine_differences "$run/photos/baseline.txt" "$run/photos/last.txt")
  if [ -n "$changes" ]; then
    echo "The machine after the server's removal differs from the one before the run:"
    echo "$changes"
    failed=1
  fi
fi

printf '\n%-5s %-38s %-70s %-6s %s\n' case input mutation exit outcome
awk -F'\t' '{ printf "%-5s %-38s %-70s %-6s %s%s\n", $1, $2, $3, $4, $5, ($6 == "" ? "" : "  (" $6 ")") }' "$results"
echo
echo "Summary by outcome:"
cut -f5 "$results" | sort | uniq -c | sort -rn
awk -F'\t' '$5 != "pass" { bad = 1 } END { exit bad }' "$results" || failed=1
echo "Duration: $(($(date +%s) - started)) s; the table is in $results"
exit "$failed"
