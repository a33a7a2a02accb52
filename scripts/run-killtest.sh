#!/usr/bin/env bash
# The kill test: for each kind of product the setup installs, a silent install is ended as a crash
# or a power loss would end it (the setup and what it started terminated, tools/killsetup) at a
# spread of points of its run: when the run's log, a whole document on disk after every entry,
# first holds as many entries as a full install of that kind had at one of its states. After each
# kill the log must parse with the program's XML reader (tools/logcheck), and a silent uninstall
# of the kind (none when the killed run left no record) must leave the machine as the photograph
# before the install shows it, and the stand-in server's users as they were. Oracle's installer of
# the standard edition works on in processes that outlive the program that started them: for it
# the kill is a power loss, Wine restarting after it. A removal left to the next start of Windows
# is finished by restarting Wine before the comparison. Prints a table of the cases and exits
# non-zero when any fails.
# KILLTEST_POINTS: the most kill points per kind (6 unless set); KILLTEST_KINDS: the kinds to run,
# blank-separated (all unless set): application video instantclient xe-server scheme se-server.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
source scripts/machine-check.sh

work="$BUILD_DIR/killtest"
max_points=${KILLTEST_POINTS:-6}
started=$(date +%s)

end_wine_on_exit

rm -rf "$work" && mkdir -p "$work"
oracle="$work/oracle"
mkdir -p "$oracle"
: > "$oracle/users"
printf 'DBHOST:1521/NORVIK\r\n' > "$oracle/services"
ensure_display
fresh_wine_prefix "$work/prefix"
NORVIK_ORACLE_STANDIN=$(winepath -w "$oracle")
export NORVIK_ORACLE_STANDIN
logs="$(run_log_folder)\\NORVIK_SETUP"

table="$work/table.txt"
printf '%-16s %-12s %-11s %-10s %-11s %s\n' kind "kill point" "log parses" uninstall differences outcome > "$table"
failures=0
cases=0
power_loss=

# The record of a kind in the registry, by its RegistryKey.
record_key() { printf 'HKLM\\Software\\Karvel\\InstalledComponents\\%s' "$1"; }
has_record() { wine reg query "$(record_key "$1")" >/dev/null 2>&1; }

# The users of the stand-in server but the database's own, SYS and SYSTEM, which the server's
# install makes.
server_users() { grep -v -a -E '^(SYS|SYSTEM)	' "$oracle/users" | sort || true; }

# Photographs the machine and the server's users into files beginning with PREFIX.
photograph() {
  machine_snapshot "$1.machine"
  server_users > "$1.users"
}

# The differences between two photographs, machine and server.
photo_differences() {
  machine_differences "$1.machine" "$2.machine"
  diff "$1.users" "$2.users" | grep '^[<>]' | sed 's/^/server users: /' || true
}

# A silent uninstall on MEDIUM with the switches; prints its exit code. A removal it leaves to the
# next start of Windows is finished.
silent_uninstall() {
  local medium=$1 code
  shift
  code=$(silent_run "$medium" /action=uninstall "$@")
  next_start >/dev/null || code="$code, no next start"
  echo "$code"
}

# A silent run of setup.exe on MEDIUM; prints its exit code.
silent_run() {
  local medium=$1 code=0
  shift
  (cd "$medium" && wine setup.exe /silent "$@" >/dev/null 2>&1) || code=$?
  program_exit_code "$code"
}

# killsetup on MEDIUM with ENTRIES and the install's switches; its report goes to OUT.
run_install() {
  local medium=$1 entries=$2 out=$3
  shift 3
  wine "$BUILD_DIR/tools/killsetup.exe" "$logs" "$entries" "$(winepath -w "$medium/setup.exe")" \
    /silent /action=install "$@" > "$out" 2>/dev/null || true
  tr -d '\r' < "$out" > "$out.txt" && mv "$out.txt" "$out"
}

add_row() {
  printf '%-16s %-12s %-11s %-10s %-11s %s\n' "$@" >> "$table"
  cases=$((cases + 1))
  [ "$6" = ok ] || failures=$((failures + 1))
  printf '  %-12s log %-24s uninstall %-4s differences %-4s %s\n' "$2" "$3" "$4" "$5" "$6"
}

# The entry counts at which to kill: up to max_points of the full install's states, spread
# evenly from the first to the one before the last (the last is the finished run's log).
kill_points() {
  local -a states=($1)
  local n=$((${#states[@]} - 1)) i last=
  [ "$n" -ge 1 ] || return 0
  local count=$((n < max_points ? n : max_points))
  for ((i = 0; i < count; i++)); do
    local index=$(( count == 1 ? 0 : i * (n - 1) / (count - 1) ))
    [ "${states[$index]}" = "$last" ] && continue
    last=${states[$index]}
    echo "$last"
  done
}

# One kind: NAME MEDIUM COMPONENT RECORD [install switches...]. A full install first gives the
# states of its log; it is uninstalled and the machine compared. Then one killed install per
# kill point, each followed by the uninstall and the comparison.
kill_kind() {
  local name=$1 medium=$2 component=$3 record=$4
  shift 4
  local dir="$work/$name"
  mkdir -p "$dir"
  echo "$name ($component):"
  photograph "$dir/before"
  run_install "$medium" 0 "$dir/full.out" "/components=$component" "$@"
  local states ended
  states=$(sed -n 's/^states //p' "$dir/full.out")
  ended=$(sed -n 's/^ended //p' "$dir/full.out")
  echo "  full install: exit code ${ended:-none}, log states: $states"
  local uninstall
  uninstall=$(silent_uninstall "$medium" "/components=$component")
  photograph "$dir/after-full"
  local differences
  differences=$(photo_differences "$dir/before" "$dir/after-full")
  local outcome=ok
  [ "$ended" = 0 ] && uninstall_ok "$uninstall" && [ -z "$differences" ] || outcome=FAILED
  add_row "$name" "full" "-" "$uninstall" "$(count_lines "$differences")" "$outcome"
  report_differences "$differences" "$dir/after-full"
  [ "$outcome" = ok ] || return 0

  local point
  for point in $(kill_points "$states"); do
    local out="$dir/kill-$point.out"
    run_install "$medium" "$point" "$out" "/components=$component" "$@"
    local killed log parses
    killed=$(sed -n 's/^killed //p' "$out")
    log=$(sed -n 's/^log //p' "$out")
    [ -z "$power_loss" ] || restart_windows
    if [ -z "$killed" ]; then
      add_row "$name" "$point" "-" "-" "-" "FAILED: not killed ($(tail -1 "$out"))"
      continue
    fi
    parses=no
    [ -n "$log" ] && wine "$BUILD_DIR/tools/logcheck.exe" "$log" > "$out.check" 2>/dev/null && parses=yes
    cp "$(winepath -u "$log")" "$dir/kill-$point.xml" 2>/dev/null || true
    uninstall="-"
    has_record "$record" && uninstall=$(silent_uninstall "$medium" "/components=$component")
    photograph "$dir/after-$point"
    differences=$(photo_differences "$dir/before" "$dir/after-$point")
    outcome=ok
    [ "$parses" = yes ] && { [ "$uninstall" = "-" ] || uninstall_ok "$uninstall"; } && [ -z "$differences" ] ||
      outcome=FAILED
    add_row "$name" "$point/$killed" "$parses" "$uninstall" "$(count_lines "$differences")" "$outcome"
    report_differences "$differences" "$dir/after-$point"
    # The next case compares with the machine as this one left it.
    [ -z "$differences" ] || photograph "$dir/before"
  done
}

# Success, or success with a removal finished at the next start.
uninstall_ok() { [ "$1" = 0 ] || [ "$1" = 3010 ]; }

count_lines() { [ -z "$1" ] && echo 0 || printf '%s\n' "$1" | wc -l; }

report_differences() {
  [ -n "$1" ] || return 0
  printf '%s\n' "$1" | head -20 | sed 's/^/    /'
}

wanted() { [ -z "${KILLTEST_KINDS:-}" ] || [[ " $KILLTEST_KINDS " == *" $1 "* ]]; }

medium="$BUILD_DIR/demo-medium"
! wanted application || kill_kind application "$medium" otFirstARM Dispatcher /shortcuts=desktop,startmenu /firewall=yes
! wanted video || kill_kind video "$medium" otVideo1 Video
! wanted instantclient || kill_kind instantclient "$medium" otInstantClient InstantClient
! wanted xe-server || kill_kind xe-server "$medium" otDatabase Server
if wanted scheme; then
  # The schemes go onto the XE server, installed for them and removed after them.
  echo "XE server for the schemes: install exit code $(silent_run "$medium" /action=install /components=otDatabase)"
  kill_kind scheme "$medium" otFirstScheme SchemeMain
  echo "XE server after the schemes: uninstall exit code $(silent_uninstall "$medium" /components=otDatabase)"
fi
if wanted se-server; then
  # The standard edition installs on Windows 2000 and XP only: Wine shows setup.exe an XP for it.
  app_defaults='HKCU\Software\Wine\AppDefaults'
  wine reg query "$app_defaults" >/dev/null 2>&1 && had_app_defaults=1 || had_app_defaults=
  wine reg add "$app_defaults\setup.exe" /v Version /d winxp /f >/dev/null
  power_loss=1
  kill_kind se-server "$BUILD_DIR/demo-medium-se" otDatabase Server
  power_loss=
  wine reg delete "$app_defaults\setup.exe" /f >/dev/null
  [ -n "$had_app_defaults" ] || wine reg delete "$app_defaults" /f >/dev/null
fi

echo
cat "$table"
echo
echo "Kill test: $cases cases, $failures failed, $(( $(date +%s) - started )) s"
[ "$failures" -eq 0 ]
