#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the .deb that scripts/package made: its name, files and control fields, a Depends field
# naming the package of every library the binaries link, binaries that run from the unpacked
# package and carry nothing of the build folder, and lintian without errors (its other findings
# are printed).
# Usage: debian-package.sh RELEASE_BUILD_DIR APP_ID VERSION SOURCE_DIR
set -euo pipefail
build=$1 app_id=$2 version=$3 source=$4
here=$(cd "$(dirname "$0")" && pwd)

deb=$build/velmoro_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAULT: no $deb:"; ls "$build"; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
faults=0
fault() { echo "FAULT: $*"; faults=$((faults + 1)); }

expected=$(grep -v '^#' "$here/installed-files" | sed "s/APP_ID/$app_id/" | sort)
packed=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\.||' | sort)
if [ "$expected" != "$packed" ]; then
  fault "the package's files differ from installed-files (< expected, > packed):"
  diff <(echo "$expected") <(echo "$packed") || true
fi

dpkg-deb --field "$deb" Package Version Architecture Maintainer Section Priority Homepage Depends
for field in Maintainer Section Priority Description; do
  [ -n "$(dpkg-deb --field "$deb" "$field")" ] || fault "the package has no $field"
done
dpkg-deb --field "$deb" Description | sed -n 2p | grep -q . || fault "no long description"

dpkg-deb -x "$deb" "$root"
changelog_version=$(zcat "$root/usr/share/doc/velmoro/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$version" ] ||
  fault "packaging/changelog's latest entry is $changelog_version, the package $version"

# Every shared library the binaries need comes from a package that Depends names.
depends=$(dpkg-deb --field "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/[ :(].*//')
for library in $(readelf -d "$root"/usr/bin/* "$root"/usr/libexec/velmoro/* | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u); do
  # Several packages may hold a library of that name (libc6 and libc6-i386 both have libm.so.6):
  # one of them in Depends is enough.
  packages=$(dpkg-query -S "*/$library" 2>/dev/null | cut -d: -f1 | tr ',' '\n' | sed 's/^ *//' | sort -u)
  [ -n "$packages" ] || { fault "no installed package has $library"; continue; }
  grep -qxF -f <(echo "$packages") <<<"$depends" ||
    fault "Depends lacks any of $(echo $packages) (for $library)"
done
for package in libqt6widgets6 libqt6keychain1; do
  grep -qx "$package" <<<"$depends" || fault "Depends lacks $package"
done

answer=$("$root/usr/bin/velmoro-cli" --version)
[ "$answer" = "velmoro-cli $version" ] || fault "the unpacked velmoro-cli --version said '$answer'"
words=$("$root/usr/bin/velmoro-cli" generate --count 3 --clock 1 | wc -l)
[ "$words" = 3 ] || fault "the unpacked velmoro-cli generated $words words, not 3"
grep -q -- --rdap-base <<<"$("$root/usr/bin/velmoro-cli" check --help)" ||
  fault "the unpacked velmoro-cli check --help does not reach velmoro-cli-net"

for binary in "$root"/usr/bin/* "$root"/usr/libexec/velmoro/*; do
  file -b "$binary" | grep -q ', stripped' || fault "$binary is not stripped"
  if readelf -d "$binary" | grep -E 'R(UN)?PATH'; then fault "$binary has a library search path"; fi
done
for folder in "$(cd "$source" && pwd -P)" "$(cd "$build" && pwd -P)"; do
  if grep -rlF "$folder" "$root"; then fault "the files above name $folder"; fi
done

# lintian must find no error; its warnings and notes are listed for the record.
report=$(lintian --tag-display-limit 0 --display-info --pedantic --fail-on error "$deb" 2>&1) ||
  fault "lintian found errors or failed"
echo "lintian findings:"
grep -v '^running with root privileges' <<<"$report" || echo "none"

[ "$faults" = 0 ] || exit 1
echo "$(basename "$deb"): $(wc -l <<<"$packed") files, dependencies complete, lintian without errors"
