# Sourced (after wine-env.sh) by the scripts that compare the machine before a run of setup.exe
# with the machine after it: the photograph and the differences that count.

# Writes a photograph of the machine (tools/machinesnap) to FILE, which should lie off the
# photographed drive; with --quick the machine's classes (HKLM\Software\Classes) are left out.
machine_snapshot() { wine "$BUILD_DIR/tools/machinesnap.exe" ${2:+"$2"} "$(winepath -w "$1")"; }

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
# (a volatile key on Windows), and on a restart records the display devices anew and the console's
# defaults.
machine_differences() {
  local logs
  logs=${RUN_LOG_FOLDER:-$(run_log_folder)}
  diff "$1" "$2" | grep '^[<>]' | grep -v -F -e "dir   $logs" -e "file  $logs\\NORVIK_SETUP\\" |
    grep -v -x -E '> key   (HKLM|HKU\\[^\\]+)\\Software\\Karvel' |
    grep -v -E '^. (key|value) +HKU\\[^\\]+\\Software\\Wine\\Temporary System Parameters' |
    grep -v -E '^. value +HKLM\\System\\CurrentControlSet\\Control\\ServiceCurrent ' |
    grep -v -E '^. (key|value) +(HKLM\\System\\CurrentControlSet\\(Control\\(Video|Class)|Enum\\DISPLAY)\\|HKU\\[^\\]+\\Console)' || true
}

# Starts a Wine prefix anew at DIR (the machine of a fresh Windows install) and makes it the
# current one.
fresh_wine_prefix() {
  wineserver -k 2>/dev/null || true
  rm -rf "$1"
  export WINEPREFIX="$1"
  wine_prefix_ready
}
