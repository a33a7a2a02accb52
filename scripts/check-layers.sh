#!/usr/bin/env bash
# Fails, naming the file and the line, when a source folder includes a folder of a higher layer,
# when a layer below the core reaches for the installer core, or when a layer between the
# toolkit and the wizard opens a message box itself. The layers, bottom up:
#   util gui zip oracle  <  config registry log  <  core  <  engines checks  <  wizard  <  main.cpp, setupconf
# (setupconf/ is the medium author's console tool, a program on top like main.cpp.)
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"
cd "$src"

layer() {
  case "$1" in
    util | gui | zip | oracle) echo 0 ;;
    config | registry | log) echo 1 ;;
    core) echo 2 ;;
    engines | checks) echo 3 ;;
    wizard) echo 4 ;;
    setupconf) echo 5 ;;
    *) echo "" ;;
  esac
}

failures=0
while IFS= read -r file; do
  folder="${file%%/*}"
  own=$(layer "$folder")
  [ -n "$own" ] || continue  # main.cpp, the composition root, may include anything
  while IFS=: read -r line included; do
    target=$(layer "${included%%/*}")
    if [ -n "$target" ] && [ "$target" -gt "$own" ]; then
      echo "$file:$line: includes $included, a layer above $folder/"
      failures=$((failures + 1))
    fi
  done < <(grep -n -o '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"' "$file" | sed -E 's/^([0-9]+):.*"([^"]*)"/\1:\2/')
  if [ "$own" -lt "$(layer core)" ]; then
    while IFS=: read -r line _; do
      echo "$file:$line: calls GetInstallerCore(), which only the core and the layers above it may"
      failures=$((failures + 1))
    done < <(grep -n 'GetInstallerCore[[:space:]]*(' "$file" || true)
  fi
  if [ "$own" -gt 0 ] && [ "$own" -lt "$(layer wizard)" ]; then
    while IFS=: read -r line _; do
      echo "$file:$line: opens a message box; only the wizard shows what the layers below it found"
      failures=$((failures + 1))
    done < <(grep -n -E '\b(MessageDlg|MessageBoxW?|ShowInfo|ShowMemo)[[:space:]]*\(' "$file" || true)
  fi
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort)

if [ "$failures" -gt 0 ]; then
  echo "$failures layering violation(s)"
  exit 1
fi
echo "layers: no include goes up"
