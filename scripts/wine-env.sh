# Sourced by the scripts that run Windows programs: one project-local Wine prefix in the build tree.
: "${BUILD_DIR:=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}"
export WINEPREFIX="${WINEPREFIX:-$BUILD_DIR/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko install dialogs (the program needs neither), and no menu builder: it would
# record every shortcut the program makes in the prefix and copy it into the host's desktop menus.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=}"

wine_prefix_ready() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    # Without a window manager (Xvfb) Wine waits for one on every window it closes.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
  fi
}

# Starts Xvfb when no display is set; the display lives until the calling shell ends.
ensure_display() {
  if [ -z "${DISPLAY:-}" ]; then
    local n=97
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  fi
}

# Keeps one Wine server running and starts Wine's own services now, so that they do not start
# inside a test program and inherit (and hold open) the output pipe of whoever runs it.
wine_start() {
  wineserver -p 2>/dev/null || true
  wine cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
}

# Ends the Wine server of the current prefix and the private display (ensure_display) when the
# calling script ends, however it ends.
end_wine_on_exit() {
  XVFB_PID=
  trap 'wineserver -k 2>/dev/null || true; [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT
}
