# SPDX-License-Identifier: MIT
# Sourced by the scripts that start the real window: a fresh home, settings and runtime folder,
# removed on exit, and no session bus.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
# The leak check at exit of the instrumented build takes about half a second of its own (and
# symbolizing libdbus's suppressed leak another second), which is not the program's time; the
# offscreen window tests check the same code for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
