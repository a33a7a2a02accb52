#!/usr/bin/env bash
# Starts setup.exe on the demo medium under Wine. With a display (DISPLAY set) the wizard opens
# there for a person to use. Without one it runs on a private Xvfb and is walked as a person
# would: an install, a repair and an uninstall, with a PNG of every page saved in the build
# tree. The machine is photographed before the install and after the uninstall (registry, files
# of the system drive, shell links, environment); every difference but the run logs is printed
# and fails the demo.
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
wine "$BUILD_DIR/tools/demowalk.exe" "$(winepath -w "$medium/setup.exe")" "$(winepath -w "$shots")" || walked=$?
snapshot "$BUILD_DIR/demo-machine-after.txt"
for bmp in "$shots"/*.bmp; do
  [ -e "$bmp" ] || continue
  /usr/bin/convert "$bmp" "${bmp%.bmp}.png" && rm "$bmp"  # ImageMagick from the imagemagick package
done
echo "Screenshots of the pages: $shots"
ls "$shots"

# The run logs stay by design: the log folder and the folder it was created in. So does the
# family key HKLM\Software\Karvel, which other products of the family share, when the last record
# below it goes. Wine keeps the session's mouse parameters, which the walker's clicks touch, under
# Temporary System Parameters.
profile=$(wine cmd /c 'echo %ALLUSERSPROFILE%' 2>/dev/null | tr -d '\r')
logs="$profile\\Application Data"
echo "Log folder: $(winepath -u "$logs\\NORVIK_SETUP" 2>/dev/null)"
differences=$(diff "$BUILD_DIR/demo-machine-before.txt" "$BUILD_DIR/demo-machine-after.txt" |
  grep '^[<>]' | grep -v -F -e "dir   $logs" -e "file  $logs\\NORVIK_SETUP\\" |
  grep -v -x -F '> key   HKLM\Software\Karvel' |
  grep -v -E '^. (key|value) +HKU\\[^\\]+\\Software\\Wine\\Temporary System Parameters' || true)
echo "Differences between the machine before the install and after the uninstall, but the logs and the family key:"
if [ -n "$differences" ]; then
  echo "$differences"
  exit 1
fi
echo "  none"
exit "$walked"
