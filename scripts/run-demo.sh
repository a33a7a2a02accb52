#!/usr/bin/env bash
# Starts setup.exe on the demo medium under Wine. The Oracle client on the medium is the project's
# stand-in, which keeps its server in the build tree (off the photographed drive); its SYS password
# is the demo configuration's. With a display (DISPLAY set) the wizard opens there for a person
# to use. Without one it runs on a private Xvfb and is walked as a person would, with a PNG of
# every page saved in the build tree: an install of applications and the Oracle client with the
# connection settings saved; then, with an Oracle server laid out as if installed, an install of a
# scheme, a second install that warns of a scheme the server has from elsewhere, and the scheme's
# uninstall; then a repair and the uninstall of the rest. The machine is photographed before the
# first walk and after the last (registry, files of the system drive, shell links, environment);
# every difference but the run logs and the family keys is printed and fails the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
medium="$BUILD_DIR/demo-medium"
shots="$BUILD_DIR/demo-screenshots"

XVFB_PID=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT

echo "Demo medium: $medium"
oracle="$BUILD_DIR/demo-oracle"
rm -rf "$oracle" && mkdir -p "$oracle"
# SYS with the demo configuration's password, and the owner of a scheme an earlier setup installed.
printf 'SYS\tchange_on_install\tSYSDBA\r\nNORVIK_ARCH\tarch\t-\r\n' > "$oracle/users"
printf 'DBHOST:1521/NORVIK\r\n' > "$oracle/services"
NORVIK_ORACLE_STANDIN=$(winepath -w "$oracle")
export NORVIK_ORACLE_STANDIN
if [ -n "${DISPLAY:-}" ]; then
  wine_prefix_ready
  (cd "$medium" && wine setup.exe) || echo "setup.exe ended with exit code $?"
  exit 0
fi

ensure_display
wine_prefix_ready
rm -rf "$shots" && mkdir -p "$shots"
snapshot() { wine "$BUILD_DIR/tools/machinesnap.exe" "$(winepath -w "$1")"; }
snapshot "$BUILD_DIR/demo-machine-before.txt"
walked=0
walk() {
  wine "$BUILD_DIR/tools/demowalk.exe" "$(winepath -w "$medium/setup.exe")" "$(winepath -w "$shots")" "$@" ||
    walked=1
}

# An Oracle server as its install leaves it: the record and the home with the import utility.
server_record='HKLM\Software\Karvel\InstalledComponents\Server'
server_home='C:\oracle\product\10.2.0'
oracle_base=$(winepath -u 'C:\oracle')
lay_out_server() {
  local home
  home=$(winepath -u "$server_home")
  [ -d "$oracle_base" ] || base_laid_out=1
  mkdir -p "$home/BIN"
  cp "$BUILD_DIR/tests/imp/imp.exe" "$home/BIN/imp.exe"
  for value in "ORACLE_HOME=$server_home" "PATH=$server_home" CONNECTION_PORT=1521 SID=NORVIK \
    ConfigVersion=2026.12-demo SERVER_TYPE=SE; do
    wine reg add "$server_record" /v "${value%%=*}" /d "${value#*=}" /f >/dev/null
  done
}
take_away_server() {
  wine reg delete "$server_record" /f >/dev/null
  rm -rf "$oracle_base/product"
  [ -z "${base_laid_out:-}" ] || rmdir "$oracle_base"
}

walk install
lay_out_server
walk scheme scheme-warning scheme-uninstall
take_away_server
walk repair uninstall
# Deployment without clicks: one application installed and uninstalled from the command line.
deploy() {
  local code=0
  (cd "$medium" && wine setup.exe /silent "$@") || code=$?
  echo "setup.exe /silent $* ended with exit code $code"
  [ "$code" -eq 0 ] || walked=1
}
deploy /action=install /components=otFirstARM /shortcuts=none /firewall=no
deploy /action=uninstall /components=otFirstARM
snapshot "$BUILD_DIR/demo-machine-after.txt"
for bmp in "$shots"/*.bmp; do
  [ -e "$bmp" ] || continue
  /usr/bin/convert "$bmp" "${bmp%.bmp}.png" && rm "$bmp"  # ImageMagick from the imagemagick package
done
echo "Screenshots of the pages: $shots"
ls "$shots"

# The run logs stay by design: the log folder and the folder it was created in. So does the
# family key Software\Karvel of the machine and of the user profiles, which other products of the
# family share, when the last record or settings key below it goes. Wine keeps the session's mouse parameters, which the walker's clicks touch, under
# Temporary System Parameters.
profile=$(wine cmd /c 'echo %ALLUSERSPROFILE%' 2>/dev/null | tr -d '\r')
logs="$profile\\Application Data"
echo "Log folder: $(winepath -u "$logs\\NORVIK_SETUP" 2>/dev/null)"
differences=$(diff "$BUILD_DIR/demo-machine-before.txt" "$BUILD_DIR/demo-machine-after.txt" |
  grep '^[<>]' | grep -v -F -e "dir   $logs" -e "file  $logs\\NORVIK_SETUP\\" |
  grep -v -x -E '> key   (HKLM|HKU\\[^\\]+)\\Software\\Karvel' |
  grep -v -E '^. (key|value) +HKU\\[^\\]+\\Software\\Wine\\Temporary System Parameters' || true)
echo "Differences between the machine before the install and after the uninstall, but the logs and the family keys:"
if [ -n "$differences" ]; then
  echo "$differences"
  exit 1
fi
echo "  none"
exit "$walked"
