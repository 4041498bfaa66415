#!/usr/bin/env bash
# Starts the real velmoro binary under Xvfb with a fresh home, checks its window, closes it the way
# a window manager's close box does, and checks that the settings were written on the way out.
# Usage: real-window.sh VELMORO_BINARY OUTPUT_PNG
set -euo pipefail
binary=$1
screenshot=$2
here=$(cd "$(dirname "$0")" && pwd)

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config"
unset DBUS_SESSION_BUS_ADDRESS

xvfb-run -a -s "-screen 0 640x480x24" bash -c '
  set -euo pipefail
  "$1" &
  app=$!
  "$2/x11window.py" wait Velmoro 30
  size=$("$2/x11window.py" size Velmoro)
  [ "$size" = 414x368 ] || { echo "window is $size, not 414x368"; kill $app; exit 1; }
  "$2/x11window.py" screenshot Velmoro "$3"
  "$2/x11window.py" close Velmoro
  for _ in $(seq 100); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
  if kill -0 $app 2>/dev/null; then echo "velmoro did not exit on close"; kill $app; exit 1; fi
  wait $app
' real-window "$binary" "$here" "$screenshot"

settings="$home/.config/Velmoro/LocalCfg.conf"
for line in 'Host=127.0.0.1' 'Port=1080' 'User=' 'Socks=0'; do
  grep -qx "$line" "$settings" || { echo "missing $line in $settings:"; cat "$settings"; exit 1; }
done
if grep -q Password "$settings"; then echo "the password reached the settings file"; exit 1; fi
echo "window opened at 414x368, closed through WM_DELETE_WINDOW, settings written"
