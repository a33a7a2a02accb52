#!/usr/bin/env bash
# Packs a scheme package from a folder of sources kept in UTF-8: SchemeParams.ini is stored as
# UTF-16 with its byte-order mark, which Windows' INI routines read as Unicode whatever the
# system's code page, and the SQL scripts get the UTF-8 byte-order mark, by which the setup reads
# them as UTF-8; all files go without folders under the scheme package password (traditional ZIP
# encryption).
# Usage: pack-scheme.sh SOURCE_FOLDER OUTPUT_PACKAGE PASSWORD
set -euo pipefail
src=$1 out=$2 password=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src"/* "$work/"
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$src/SchemeParams.ini"; } > "$work/SchemeParams.ini"
for script in "$src"/*.sql; do
  { printf '\xef\xbb\xbf'; cat "$script"; } > "$work/$(basename "$script")"
done
mkdir -p "$(dirname "$out")"
rm -f "$out"
(cd "$work" && zip -q -X -j -P "$password" "$(realpath -m "$out")" ./*)
