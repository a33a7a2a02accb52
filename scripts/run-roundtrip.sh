#!/usr/bin/env bash
# The round trip of every product kind on a fresh Wine prefix: each kind installed and uninstalled
# through the real wizard, driven by the unattended script from the command line, and the machine
# photographed before and after (registry, files of the prefix's drives, shell links, services,
# firewall exceptions, environment); then each kind's install made to fail part-way, and the
# machine photographed again. Every difference but those machine_differences allows fails the
# run. Each photograph is the "before" of the next case, so a case costs one photograph; the
# scheme's cases start from a photograph taken after its server's install.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
source scripts/machine-check.sh
started=$SECONDS
medium="$BUILD_DIR/demo-medium"
medium_se="$BUILD_DIR/demo-medium-se"
work="$BUILD_DIR/roundtrip"

end_wine_on_exit

rm -rf "$work" && mkdir -p "$work/logs" "$work/photos"
ensure_display
fresh_wine_prefix "$BUILD_DIR/roundtrip-prefix"
wine_start

# The stand-in Oracle server, off the photographed drives: the server's install gives SYS its
# password.
oracle="$work/oracle"
mkdir -p "$oracle"
printf 'DBHOST:1521/NORVIK\r\n' > "$oracle/services"
NORVIK_ORACLE_STANDIN=$(winepath -w "$oracle")
export NORVIK_ORACLE_STANDIN

# A copy of the medium whose archives of applications, video components and the Instant Client
# each have a bad CRC in their last entry: the install has put the earlier entries on the machine
# when it meets it.
damaged="$work/damaged-medium"
cp -r "$medium" "$damaged"
python3 - "$damaged/files/arm/dispatcher.zip" "$damaged/files/arm/videoview.zip" \
  "$damaged/files/oracle/instantclient_10_2.zip" <<'EOF'
import struct, sys
for path in sys.argv[1:]:
    data = bytearray(open(path, "rb").read())
    end = data.rfind(b"PK\x05\x06")
    count, size, start = struct.unpack_from("<HII", data, end + 10)
    last = None
    at = start
    for _ in range(count):
        name_size, extra_size, comment_size = struct.unpack_from("<HHH", data, at + 28)
        if struct.unpack_from("<I", data, at + 24)[0] > 0:
            last = at
        at += 46 + name_size + extra_size + comment_size
    local = struct.unpack_from("<I", data, last + 42)[0]
    for field in (last + 16, local + 14):
        crc = struct.unpack_from("<I", data, field)[0]
        if crc:
            struct.pack_into("<I", data, field, crc ^ 0xFFFFFFFF)
    open(path, "wb").write(data)
EOF

rows=()
failures=0
photo=0
before="$work/photos/0-fresh.txt"
machine_snapshot "$before"

# Runs setup.exe /silent from MEDIUM with the switches, its log copied to logs/NAME.xml; the exit
# code in $code.
setup_run() {
  local on=$1 name=$2 log="$work/logs/$2.xml"
  shift 2
  code=0
  (cd "$on" && wine setup.exe /silent "/log=$(winepath -w "$log")" "$@" </dev/null) || code=$?
  code=$(program_exit_code "$code")
}

# Photographs the machine as NAME and prints the differences from the photograph before, which it
# then replaces; the count in $differences.
compare_machine() {
  photo=$((photo + 1))
  local after="$work/photos/$photo-$1.txt" found
  machine_snapshot "$after"
  found=$(machine_differences "$before" "$after")
  differences=0
  if [ -n "$found" ]; then
    differences=$(printf '%s\n' "$found" | wc -l)
    echo "Differences after $1:"
    printf '%s\n' "$found" | sed 's/^/  /'
  fi
  before=$after
}

# A row of the table; FAILED when a condition is false.
record() {
  local kind=$1${edition:-} case=$2 install=$3 uninstall=$4 ok=$5
  local outcome=passed
  if [ "$ok" != 1 ] || [ "$differences" -ne 0 ]; then
    outcome=FAILED
    failures=$((failures + 1))
  fi
  rows+=("$(printf '%-16s %-16s %-8s %-10s %-12s %s' "$kind" "$case" "$install" "$uninstall" "$differences" "$outcome")")
  echo "$kind, $case: install $install, uninstall $uninstall, $differences differences: $outcome"
}

# Installs and uninstalls the kind from the medium; the uninstall may end with ALLOWED_UNINSTALL
# (3010 where a removal finishes at the next start).
round_trip() {
  local kind=$1 on=$2 allowed_uninstall=$3
  shift 3
  local install uninstall ok=1
  setup_run "$on" "$kind${edition:-}-install" /action=install "/components=$kind" "$@"
  install=$code
  setup_run "$on" "$kind${edition:-}-uninstall" /action=uninstall "/components=$kind"
  uninstall=$code
  ${after_setup:-true}
  next_start || ok=0
  [ "$install" -eq 0 ] || ok=0
  [ "$uninstall" -eq 0 ] || [ "$uninstall" -eq "$allowed_uninstall" ] || ok=0
  compare_machine "$kind-round-trip"
  record "$kind" "round trip" "$install" "$uninstall" "$ok"
}

# Whether the log of the run names a failed operation (its closing Action entry).
log_has_failed_operation() { grep -q 'Result="False"' "$work/logs/$1.xml" 2>/dev/null; }

# Installs the kind from the medium, made to fail: exit code 1 and a failed operation in the log
# expected, and nothing left on the machine.
failed_install() {
  local kind=$1 on=$2 ok=1
  shift 2
  setup_run "$on" "$kind${edition:-}-failed" /action=install "/components=$kind" "$@"
  ${after_setup:-true}
  [ "$code" -eq 1 ] || ok=0
  log_has_failed_operation "$kind${edition:-}-failed" || { ok=0; echo "The log of the failed install of $kind names no failed operation"; }
  compare_machine "$kind-failed-install"
  record "$kind" "failed install" "$code" "-" "$ok"
}

shortcuts=(/shortcuts=desktop,startmenu /firewall=yes)
round_trip otFirstARM "$medium" 0 "${shortcuts[@]}"
failed_install otFirstARM "$damaged" "${shortcuts[@]}"
round_trip otVideo1 "$medium" 0 /shortcuts=desktop,startmenu,allusers /firewall=yes
failed_install otVideo1 "$damaged" /shortcuts=desktop,startmenu,allusers /firewall=yes
round_trip otInstantClient "$medium" 0
failed_install otInstantClient "$damaged"

# The XE server's round trip holds the scheme's cases: their photographs start after the server's
# install, and the server's removal is compared with the photograph before its install.
server_before=$before
setup_run "$medium" otDatabase-install /action=install /components=otDatabase
server_install=$code
photo=$((photo + 1))
before="$work/photos/$photo-otDatabase-installed.txt"
machine_snapshot "$before"
round_trip otFirstScheme "$medium" 0
# The import fails after the owner has been made and its script has run.
printf '1' > "$oracle/impfail"
failed_install otFirstScheme "$medium"
rm "$oracle/impfail"
setup_run "$medium" otDatabase-uninstall /action=uninstall /components=otDatabase
server_uninstall=$code
ok=1
next_start || ok=0
before=$server_before
compare_machine otDatabase-round-trip
[ "$server_install" -eq 0 ] && [ "$server_uninstall" -eq 0 ] || ok=0
record otDatabase "round trip" "$server_install" "$server_uninstall" "$ok"
# The XE setup fails after the server's record has been written.
printf '1' > "$oracle/xesetupexit"
failed_install otDatabase "$medium"
rm "$oracle/xesetupexit"

# The standard edition installs on Windows 2000 and XP only: Wine shows setup.exe an XP while it
# runs, and forgets it before the photograph.
app_defaults='HKCU\Software\Wine\AppDefaults'
show_xp() { wine reg add "$app_defaults\setup.exe" /v Version /d winxp /f >/dev/null; }
forget_xp() { wine reg delete "$app_defaults" /f >/dev/null; }
show_xp
after_setup=forget_xp
edition=-SE
round_trip otDatabase "$medium_se" 3010
show_xp
# Oracle's installer fails after it has written its logs into the inventory.
printf 'fail' > "$oracle/oui.outcome"
failed_install otDatabase "$medium_se"
rm "$oracle/oui.outcome"
after_setup=

echo
printf '%-16s %-16s %-8s %-10s %-12s %s\n' kind case install uninstall differences outcome
printf '%s\n' "${rows[@]}"
echo "Photographs and logs: $work; $((SECONDS - started)) s"
[ "$failures" -eq 0 ]
