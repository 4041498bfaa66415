#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# velmoro-cli keeps the network libraries out of learn, generate and dump: neither its needed
# libraries (ldd, all of them, not only its own NEEDED entries) nor the mappings of a running
# generate and learn (/proc/PID/maps) name libcurl, SQLite, c-ares or libidn2, while
# velmoro-cli-net, which runs whois, check and find, links all four.
# Usage: offline-commands-load-no-network-library.sh VELMORO_CLI VELMORO_CLI_NET
set -euo pipefail
cli=$1 helper=$2
libraries='libcurl|libsqlite3|libcares|libidn2'
faults=0
fault() { echo "FAULT: $*"; faults=$((faults + 1)); }

if grep -E "$libraries" <<<"$(ldd "$cli")"; then fault "velmoro-cli needs the libraries above"; fi
helper_libraries=$(ldd "$helper")
for library in ${libraries//|/ }; do
  grep -q "$library" <<<"$helper_libraries" || fault "velmoro-cli-net does not link $library"
done

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/pipe"

# Each command waits at the pipe (generate writing into it, learn reading from it, this script
# holding the other end) while its mappings are read, once the loader has mapped libc and with it
# every library the program needs.
exec 3<>"$work/pipe"
mapped_while() {
  local what=$1
  shift
  "$@" &
  pid=$!
  local maps=
  for _ in $(seq 200); do
    if [ "$(readlink "/proc/$pid/exe")" = "$(readlink -f "$cli")" ]; then
      maps=$(cat "/proc/$pid/maps")
      grep -q '/libc\.so' <<<"$maps" && break
    fi
    sleep 0.05
  done
  grep -q '/libc\.so' <<<"$maps" || fault "$what: its mappings could not be read"
  if grep -E "$libraries" <<<"$maps"; then fault "$what mapped the libraries above"; fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}
mapped_while generate sh -c 'exec "$0" generate --count 2000000000 >"$1"' "$cli" "$work/pipe"
mapped_while learn "$cli" learn --output "$work/out.VMDic" "$work/pipe"

[ "$faults" = 0 ] || exit 1
echo "velmoro-cli loads none of libcurl, SQLite, c-ares and libidn2; velmoro-cli-net links them"
