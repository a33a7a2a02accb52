#!/usr/bin/env bash
# Compiles the help file setup.chm from the sources in help/ with chmcmd (Free Pascal).
#   build-help.sh <help sources> <project folder to build in> <help file to write>
# The sources are kept in UTF-8; HTML Help reads the project, the contents and the index of a
# Ukrainian help file in windows-1251, so those three are converted. The topics say their own
# encoding.
set -euo pipefail
sources=$(cd "$1" && pwd)
mkdir -p "$2"
project=$(cd "$2" && pwd -P)
output=$3

find "$project" -mindepth 1 -delete
cp "$sources"/*.htm "$sources"/*.css "$project"/
for file in setup.hhp contents.hhc index.hhk; do
  iconv -f UTF-8 -t WINDOWS-1251 "$sources/$file" >"$project/$file"
done

# chmcmd records the topic of a help context as the project folder's full path followed by the
# topic's name, and HTML Help looks for exactly that name inside the help file. So the topics also
# go into the file under that path; the contents and the index use the short names.
inner=${project#/}
mkdir -p "$project/$inner"
cp "$sources"/*.htm "$sources"/*.css "$project/$inner"/
listed=$(cd "$project" && find "$inner" -type f | sort)
awk -v listed="$listed" '{ print } /^\[FILES\]/ { print listed }' "$project/setup.hhp" >"$project/setup.hhp.new"
mv "$project/setup.hhp.new" "$project/setup.hhp"

if ! (cd "$project" && chmcmd --no-html-scan "$project/setup.hhp") >"$project/chmcmd.log" 2>&1 ||
  grep -q -E '^(Error|Warning)' "$project/chmcmd.log"; then
  cat "$project/chmcmd.log" >&2
  exit 1
fi
cp "$project/setup.chm" "$output"
