#!/usr/bin/env bash
# Starts setup.exe on the demo medium under Wine. The Oracle programs on the medium are the
# project's stand-ins, which keep their server in the build tree (off the photographed drive). With
# a display (DISPLAY set) the wizard opens there for a person to use. Without one it runs on a
# private Xvfb and is walked as a person would, with a PNG of every page saved in the build tree:
# an install of the Oracle Express Edition; an install of a scheme onto it, a second install that
# warns of a scheme the server has from elsewhere, and the scheme's uninstall; the server's
# uninstall; an install and uninstall of the standard edition from the second demo medium (its
# configuration names the standard edition; Oracle's stand-in installer and assistants lie on it);
# an install of applications and the Oracle client with the connection settings saved; a repair
# and the uninstall of the rest; then one application installed and uninstalled from the command
# line. The machine is photographed before the first walk and after the last (registry, files of
# the system drive, shell links, environment); every difference but the run logs and the family
# keys is printed and fails the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
source scripts/machine-check.sh
medium="$BUILD_DIR/demo-medium"
shots="$BUILD_DIR/demo-screenshots"

end_wine_on_exit

echo "Demo medium: $medium"
oracle="$BUILD_DIR/demo-oracle"
rm -rf "$oracle" && mkdir -p "$oracle"
# The owner of a scheme an earlier setup installed; the server's install gives SYS its password.
printf 'NORVIK_ARCH\tarch\t-\r\n' > "$oracle/users"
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
machine_snapshot "$BUILD_DIR/demo-machine-before.txt"
walked=0
walk_medium() {
  local on=$1
  shift
  wine "$BUILD_DIR/tools/demowalk.exe" "$(winepath -w "$on/setup.exe")" "$(winepath -w "$shots")" "$@" ||
    walked=1
}
walk() { walk_medium "$medium" "$@"; }

walk server
# Each walk starts a new program, with the system PATH that the server install has extended.
walk scheme scheme-warning scheme-uninstall
walk server-uninstall
# The standard edition installs on Windows 2000 and XP only: Wine shows setup.exe an XP for it.
echo "The standard edition, from the second demo medium $BUILD_DIR/demo-medium-se:"
app_defaults='HKCU\Software\Wine\AppDefaults'
wine reg query "$app_defaults" >/dev/null 2>&1 && had_app_defaults=1 || had_app_defaults=
wine reg add "$app_defaults\setup.exe" /v Version /d winxp /f >/dev/null
walk_medium "$BUILD_DIR/demo-medium-se" server server-uninstall
wine reg delete "$app_defaults\setup.exe" /f >/dev/null
[ -n "$had_app_defaults" ] || wine reg delete "$app_defaults" /f >/dev/null
next_start || walked=1
walk install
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
machine_snapshot "$BUILD_DIR/demo-machine-after.txt"
for bmp in "$shots"/*.bmp; do
  [ -e "$bmp" ] || continue
  /usr/bin/convert "$bmp" "${bmp%.bmp}.png" && rm "$bmp"  # ImageMagick from the imagemagick package
done
echo "Screenshots of the pages: $shots"
ls "$shots"

echo "Log folder: $(winepath -u "$(run_log_folder)\\NORVIK_SETUP" 2>/dev/null)"
differences=$(machine_differences "$BUILD_DIR/demo-machine-before.txt" "$BUILD_DIR/demo-machine-after.txt")
echo "Differences between the machine before the install and after the uninstall, but the logs and the family keys:"
if [ -n "$differences" ]; then
  echo "$differences"
  exit 1
fi
echo "  none"
exit "$walked"
