# Sourced (after wine-env.sh) by the scripts that compare the machine before a run of setup.exe
# with the machine after it: the photograph and the differences that count.

# Writes a photograph of the machine (tools/machinesnap) to FILE, which should lie off the
# photographed drives; with --quick the machine's classes (HKLM\Software\Classes) are left out.
machine_snapshot() { wine "$BUILD_DIR/tools/machinesnap.exe" ${2:+"$2"} "$(winepath -w "$1")" $(prefix_drives); }

# The drive letters (as "C:") that Wine maps to folders inside the prefix: the machine's own
# drives, not the host's root (Z:) or other host folders.
prefix_drives() {
  local prefix link target
  prefix=$(realpath "$WINEPREFIX")
  for link in "$WINEPREFIX"/dosdevices/?:; do
    target=$(realpath -q "$link") || continue
    case "$target/" in "$prefix"/*) basename "${link^^}" ;; esac
  done
}

# The program's exit code from what Wine hands on to the shell, its lowest byte: 194 is what is
# left of 3010, the only code of the program above 255.
program_exit_code() { if [ "$1" = 194 ]; then echo 3010; else echo "$1"; fi; }

# The folder of the run logs.
run_log_folder() {
  local profile
  profile=$(wine cmd /c 'echo %ALLUSERSPROFILE%' 2>/dev/null | tr -d '\r')
  printf '%s\n' "$profile\\Application Data"
}

# Prints the lines that differ between the photographs BEFORE and AFTER, but those allowed (a
# caller that compares many photographs sets RUN_LOG_FOLDER to run_log_folder's answer once): the
# run logs stay by design (the log folder and the folder it was created in), and so does the
# family key Software\Karvel of the machine and of the user profiles, which other products of the
# family share, when the last record or settings key below it goes. Wine keeps the session's mouse
# parameters under Temporary System Parameters, counts the services started under ServiceCurrent
# (a volatile key on Windows), marks the device interfaces its device manager has linked (Linked
# under DeviceClasses, volatile on Windows too), starts and stops its own services of the system
# folder on demand and when idle (their instances of winedevice numbered anew), and on a restart
# records the display devices anew and the console's defaults. A service's registration is in the
# registry part of the photograph either way.
machine_differences() {
  local logs
  logs=${RUN_LOG_FOLDER:-$(run_log_folder)}
  diff "$1" "$2" | grep '^[<>]' | grep -v -F -e "dir   $logs" -e "file  $logs\\NORVIK_SETUP\\" |
    grep -v -x -E '> key   (HKLM|HKU\\[^\\]+)\\Software\\Karvel' |
    grep -v -E '^. (key|value) +HKU\\[^\\]+\\Software\\Wine\\Temporary System Parameters' |
    grep -v -E '^. value +HKLM\\System\\CurrentControlSet\\Control\\ServiceCurrent ' |
    grep -v -E '^. value +HKLM\\System\\CurrentControlSet\\Control\\DeviceClasses\\.* \[Linked\] ' |
    grep -v -i -E '^. service [^ ]+ state=[0-9]+ start=[0-9]+ image=C:\\windows\\system32\\' |
    grep -v -E '^. (key|value) +(HKLM\\System\\CurrentControlSet\\(Control\\(Video|Class)|Enum\\DISPLAY)\\|HKU\\[^\\]+\\Console)' || true
}

# Restarts Wine as Windows starts anew: every program and service of the session ends, and the
# start runs the run-once commands and starts the automatic services.
restart_windows() {
  wineserver -k 2>/dev/null || true
  wineboot >/dev/null 2>&1 || true
  wine_start
}

# When a removal waits for the next start of Windows (the setup's run-once command), restarts
# Wine, whose start runs it as Windows' does; fails when the command did not run.
next_start() {
  local run_once='HKLM\Software\Microsoft\Windows\CurrentVersion\RunOnce'
  wine reg query "$run_once" /v KarvelUninstaller >/dev/null 2>&1 || return 0
  echo "A removal waits for the next start of Windows: Wine restarts"
  restart_windows
  if wine reg query "$run_once" /v KarvelUninstaller >/dev/null 2>&1; then
    echo "  the run-once command did not run"
    return 1
  fi
}

# Starts a Wine prefix anew at DIR (the machine of a fresh Windows install) and makes it the
# current one; a Wine server an earlier run left on it would hold it while it is made anew.
fresh_wine_prefix() {
  WINEPREFIX="$1" wineserver -k 2>/dev/null || true
  rm -rf "$1"
  export WINEPREFIX="$1"
  wine_prefix_ready
}
