#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the release build (made by scripts/package) into a temporary DESTDIR and checks what a
# desktop expects of it: every file in its place, a CLI that runs from there, a desktop entry and
# AppStream metainfo that the validators pass without warnings, man pages groff reads without a
# warning, icons of the size their folder says, and the word list's notice as the README has it.
# Usage: install-tree.sh RELEASE_BUILD_DIR APP_ID VERSION SOURCE_DIR
set -euo pipefail
build=$1 app_id=$2 version=$3 source=$4
here=$(cd "$(dirname "$0")" && pwd)

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
faults=0
fault() { echo "FAULT: $*"; faults=$((faults + 1)); }

expected=$(grep -v '^#' "$here/installed-files" | sed "s/APP_ID/$app_id/" | sort)
actual=$(cd "$root" && find . ! -type d | sed 's|^\.||' | sort)
if [ "$expected" != "$actual" ]; then
  fault "installed files differ from installed-files (< expected, > installed):"
  diff <(echo "$expected") <(echo "$actual") || true
fi

answer=$("$root/usr/bin/velmoro-cli" --version)
[ "$answer" = "velmoro-cli $version" ] || fault "velmoro-cli --version said '$answer'"
words=$("$root/usr/bin/velmoro-cli" generate --count 3 --clock 1 | wc -l)
[ "$words" = 3 ] || fault "the installed velmoro-cli generated $words words, not 3"
# whois, check and find run in the helper, found from the installed velmoro-cli.
grep -q -- --rdap-base <<<"$("$root/usr/bin/velmoro-cli" check --help)" ||
  fault "the installed velmoro-cli check --help does not reach velmoro-cli-net"

desktop=$root/usr/share/applications/$app_id.desktop
report=$(desktop-file-validate "$desktop" 2>&1) || fault "desktop-file-validate failed"
echo "desktop-file-validate: ${report:-no output}"
[ -z "$report" ] || fault "desktop-file-validate reported something"
grep -qx 'Exec=velmoro %F' "$desktop" || fault "the desktop entry does not run velmoro %F"
grep -qx "Icon=$app_id" "$desktop" || fault "the desktop entry's icon is not $app_id"
mime_type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$root/usr/share/mime/packages/$app_id.xml")
grep -qx "MimeType=$mime_type;" "$desktop" || fault "the desktop entry does not open $mime_type"

report=$(appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" 2>&1) ||
  fault "appstreamcli validate failed"
echo "appstreamcli validate --no-net: $report"
if grep -E '^(E|W):' <<<"$report"; then fault "appstreamcli reported errors or warnings"; fi

for page in velmoro velmoro-cli; do
  report=$(zcat "$root/usr/share/man/man1/$page.1.gz" | groff -man -ww -z 2>&1)
  echo "groff -man -ww -z $page.1: ${report:-no output}"
  [ -z "$report" ] || fault "groff warned about $page.1"
done

for png in "$root"/usr/share/icons/hicolor/*x*/apps/*.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  file "$png" | grep -q "PNG image data, ${size/x/ x }," || fault "$png is not $size: $(file -b "$png")"
done

# The notice in the package docs says exactly what the README quotes.
notice_of() { tr -s ' \n' '  ' | sed 's/.*\(Copyright 2000-2011.*express or implied warranty\.\).*/\1/'; }
readme=$(sed -n '/^> /s/^> //p' "$source/README.md" | notice_of)
installed=$(notice_of <"$root/usr/share/doc/velmoro/word-list-notice")
[ -n "$readme" ] && [ "$readme" = "$installed" ] || fault "word-list-notice differs from the README"

[ "$faults" = 0 ] || exit 1
echo "installed $(wc -l <<<"$actual") files as expected; all checks passed"
