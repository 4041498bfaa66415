#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program inside a private D-Bus session with an unlocked GNOME keyring, so the
# password goes through a real Secret Service. Usage: with-keyring.sh PROGRAM [ARGS...]
set -euo pipefail

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# An empty unlock password would make the keyring ask through a prompt, so it gets a real one.
dbus-run-session -- bash -c '
  echo -n test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  VELMORO_TEST_KEYRING=1 "$@"
' keyring "$@"
