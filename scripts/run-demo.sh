#!/usr/bin/env bash
# Starts setup.exe on the demo medium under Wine. With a display (DISPLAY set) the wizard opens
# there for a person to use. Without one it runs on a private Xvfb, is walked page by page as a
# person would, and a PNG of every page is saved in the build tree.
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
else
  ensure_display
  wine_prefix_ready
  rm -rf "$shots" && mkdir -p "$shots"
  wine "$BUILD_DIR/tools/demowalk.exe" "$(winepath -w "$medium/setup.exe")" "$(winepath -w "$shots")"
  for bmp in "$shots"/*.bmp; do
    /usr/bin/convert "$bmp" "${bmp%.bmp}.png" && rm "$bmp"  # ImageMagick from the imagemagick package
  done
  echo "Screenshots of the pages: $shots"
  ls "$shots"
fi

profile=$(wine cmd /c 'echo %ALLUSERSPROFILE%' 2>/dev/null | tr -d '\r')
echo "Log folder: $(winepath -u "$profile\\Application Data\\NORVIK_SETUP" 2>/dev/null)"
