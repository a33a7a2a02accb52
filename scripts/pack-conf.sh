#!/usr/bin/env bash
# Packs a params.xml written in UTF-8 into a configuration package: the document is
# re-encoded to windows-1251 and stored under the package password (traditional ZIP encryption).
# Usage: pack-conf.sh PARAMS_XML OUTPUT_CONF PASSWORD
set -euo pipefail
src=$1 out=$2 password=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
iconv -f UTF-8 -t WINDOWS-1251 "$src" > "$work/params.xml"
rm -f "$out"
(cd "$work" && zip -q -X -P "$password" "$(realpath -m "$out")" params.xml)
