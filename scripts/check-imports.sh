#!/usr/bin/env bash
# Checks the programs that go on an installation medium for what keeps one from starting on a
# Windows XP SP3 .. 11 machine with nothing beside it; Wine, which ships its own copy of nearly
# every library and function, hides all of it. Fails, naming program, DLL and function, on
#   - a statically imported DLL outside scripts/system-dlls.txt,
#   - an imported function listed in scripts/post-xp-functions.txt,
#   - a subsystem version above 5.1, which Windows XP refuses to start.
# Arguments: programs, and folders whose .exe and .dll files (at any depth) are checked.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
objdump=i686-w64-mingw32-objdump

# The names of a list file: comments and blanks removed.
list_names() { sed -e 's/#.*//' -e 's/[[:space:]]//g' "$1" | grep -v '^$'; }

declare -A system_dll later_function
while read -r dll; do system_dll[${dll,,}]=1; done < <(list_names "$here/system-dlls.txt")
while read -r function; do later_function[$function]=1; done < <(list_names "$here/post-xp-functions.txt")

programs=()
for argument in "$@"; do
  if [ -d "$argument" ]; then
    while IFS= read -r -d '' file; do programs+=("$file"); done \
      < <(find "$argument" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0 | sort -z)
  else
    programs+=("$argument")
  fi
done
if [ ${#programs[@]} -eq 0 ]; then
  echo "check-imports: no program to check" >&2
  exit 2
fi

failures=0
fail() {
  echo "$1" >&2
  failures=$((failures + 1))
}

for program in "${programs[@]}"; do
  name=$(basename "$program")
  if ! headers=$("$objdump" -p "$program" 2>&1); then
    fail "$name: not a Windows program ($headers)"
    continue
  fi
  subsystem=$(awk '$1 == "MajorSubsystemVersion" { major = $2 } $1 == "MinorSubsystemVersion" { minor = $2 }
                   END { printf "%d.%d\n", major, minor }' <<<"$headers")
  if [ "$(printf '%s\n5.1\n' "$subsystem" | sort -V | tail -1)" != "5.1" ]; then
    fail "$name: subsystem version $subsystem; Windows XP starts only programs of 5.1 or lower"
  fi
  # In the import tables, "DLL Name: X" opens the imports of each DLL, one "<vma> <hint> <name>" a line.
  while IFS=$'\t' read -r dll function; do
    if [ -z "$function" ]; then
      [ -n "${system_dll[${dll,,}]:-}" ] ||
        fail "$name imports $dll: not a DLL that Windows XP .. 11 loads only from its system folder"
    elif [ -n "${later_function[$function]:-}" ]; then
      fail "$name imports $dll!$function, which Windows XP lacks: look it up at run time"
    fi
  done < <(awk '/^The Import Tables/ { inside = 1; next }
                /^The |^PE File/ { inside = 0 }
                inside && /^\tDLL Name: / { dll = $3; print dll "\t"; next }
                inside && dll != "" && /^\t[0-9a-f]+\t/ { print dll "\t" ($3 != "" ? $3 : "#" $2) }' <<<"$headers")
done

if [ "$failures" -ne 0 ]; then
  echo "check-imports: $failures problem(s) in ${#programs[@]} program(s)" >&2
  exit 1
fi
echo "check-imports: ${#programs[@]} program(s) import only Windows XP SP3 .. 11 system functions"
