#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Registers Velmoro's MIME definitions in a temporary XDG_DATA_HOME and asks xdg-mime (through
# GIO) for the type of Dictionary files and of look-alikes: the name decides for *.VMDic, the
# banner length and the banner's start decide for files without that extension.
# Usage: dictionary-mime-type.sh VELMORO_CLI MIME_XML
set -euo pipefail
cli=$1 definitions=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CURRENT_DESKTOP=GNOME
mkdir -p "$XDG_DATA_HOME/mime/packages"
cp "$definitions" "$XDG_DATA_HOME/mime/packages/"
report=$(update-mime-database "$XDG_DATA_HOME/mime" 2>&1)
[ -z "$report" ] || { echo "FAULT: update-mime-database said: $report"; exit 1; }
dictionary_type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$definitions")

cd "$work"
printf 'Velmoro names names\n' >text.txt
"$cli" learn --output words.VMDic text.txt
cp words.VMDic saved-dictionary
cp text.txt notes.vmdic
banner=$'\n\rVelmoro 1.0 Dictionary, Velmoro team\n\r'
{ printf '\x28\x00\x00\x00'; printf '%s' "${banner/Velmoro/Velmorx}"; printf '\0\0\0\0'; } >other-banner
{ printf '\x29\x00\x00\x00'; printf '%s ' "$banner"; printf '\0\0\0\0'; } >other-length

faults=0
while read -r name expected; do
  [ "$expected" = DICTIONARY ] && expected=$dictionary_type
  actual=$(xdg-mime query filetype "$name")
  echo "$name: $actual"
  if [ "$expected" = OTHER ]; then
    [ "$actual" != "$dictionary_type" ] || { echo "FAULT: $name taken for a Dictionary"; faults=1; }
  else
    [ "$actual" = "$expected" ] || { echo "FAULT: $name should be $expected"; faults=1; }
  fi
done <<'EOF_CASES'
words.VMDic DICTIONARY
saved-dictionary DICTIONARY
notes.vmdic DICTIONARY
text.txt text/plain
other-banner OTHER
other-length OTHER
EOF_CASES
exit $faults
