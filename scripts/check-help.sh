#!/usr/bin/env bash
# Fails, naming the page, when the help file does not lead from a wizard page's help context to
# that page's topic: every HelpContext that the configuration gives a page (0, no help, aside)
# must be in the help file's context map, lead to a topic inside the file, and that topic must say
# it is the page's (<meta name="wizard-page" content="wpXxx">).
#   check-help.sh <setup.chm> <params.xml>
set -euo pipefail
params=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/help.chm"
# Writes help.h and help.ali (lines "helpid<context>=<topic>") beside the file.
chmls extractalias "$work/help.chm" >/dev/null 2>&1
listing=$(chmls -p -n list "$work/help.chm" 2>/dev/null)

failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}
while read -r page context; do
  [ "$context" != 0 ] || continue
  topic=$(sed -n "s/^helpid$context=//p" "$work/help.ali" | tr -d '\r')
  if [ -z "$topic" ]; then
    fail "$page: the help file has no topic for context $context"
  elif ! grep -qxF -- "$topic" <<<"$listing"; then
    fail "$page: context $context leads to $topic, which the help file does not hold"
  else
    chmls extract "$work/help.chm" "$topic" "$work/topic.htm" >/dev/null 2>&1
    grep -qF "<meta name=\"wizard-page\" content=\"$page\">" "$work/topic.htm" ||
      fail "$page: context $context leads to $topic, the topic of another page"
  fi
done < <(grep -oE '<wp[A-Za-z]+ [^>]*HelpContext="[0-9]+"' "$params" |
  sed -E 's/^<(wp[A-Za-z]+) .*HelpContext="([0-9]+)"/\1 \2/')

if [ "$failures" -gt 0 ]; then
  echo "$failures page(s) without their help topic"
  exit 1
fi
echo "help: every page's context leads to its topic"
