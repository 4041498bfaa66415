#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the real velmoro binary under Xvfb with a fresh home, no session bus, one of Qt's own
# options and a Dictionary file to load; checks its window, opens and closes the Find window
# through the menus by keyboard, closes the window the way a window manager's close box does, and
# checks that it ended within a second and wrote the settings on the way out.
# Usage: real-window.sh VELMORO_BINARY OUTPUT_PNG
set -euo pipefail
binary=$1
screenshot=$2
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=fresh-home.sh
source "$here/fresh-home.sh"

# One entry, ABC with weight 1, and an empty banner. Were "-platform xcb" taken for file names,
# "Error open file!" would show before the window.
dictionary="$home/one.VMDic"
printf '\0\0\0\0\1\0\0\0ABC\1\0\0\0\0\0\0\0' >"$dictionary"

xvfb-run -a -s "-screen 0 640x480x24" bash -c '
  set -euo pipefail
  "$1" -platform xcb "$4" &
  app=$!
  "$2/x11window.py" wait Velmoro 30
  size=$("$2/x11window.py" size Velmoro)
  # The form is 414x368; the menu bar adds its own height and nothing else.
  height=${size#414x}
  if [ "$height" = "$size" ] || (( height <= 368 || height > 368 + 40 )); then
    echo "first window is $size, not the 414x368 form with a menu bar"; kill $app; exit 1
  fi
  "$2/x11window.py" screenshot Velmoro "$3"
  # Domains (Alt+O), Find free names... (F); Escape closes it again.
  "$2/x11window.py" keys Velmoro alt+o f
  "$2/x11window.py" wait "Find free names" 10
  "$2/x11window.py" keys "Find free names" Escape
  "$2/x11window.py" gone "Find free names" 10
  # Help (Alt+H), About Velmoro (A), closed by Escape.
  "$2/x11window.py" keys Velmoro alt+h a
  "$2/x11window.py" wait "About Velmoro" 10
  "$2/x11window.py" keys "About Velmoro" Escape
  "$2/x11window.py" gone "About Velmoro" 10
  closed=$("$2/x11window.py" closed Velmoro 10)
  while kill -0 $app 2>/dev/null && (( ($(date +%s%N) - closed) < 5000000000 )); do sleep 0.02; done
  took=$(( ($(date +%s%N) - closed) / 1000000 ))
  if kill -0 $app 2>/dev/null; then echo "velmoro did not exit on close"; kill $app; exit 1; fi
  wait $app
  echo "ended $took ms after the close request"
  (( took < 1000 )) || { echo "that is not within a second"; exit 1; }
' real-window "$binary" "$here" "$screenshot" "$dictionary"

settings="$home/.config/Velmoro/LocalCfg.conf"
for line in 'Host=127.0.0.1' 'Port=1080' 'User=' 'Socks=0'; do
  grep -qx "$line" "$settings" || { echo "missing $line in $settings:"; cat "$settings"; exit 1; }
done
if grep -q Password "$settings"; then echo "the password reached the settings file"; exit 1; fi
echo "window opened as the 414x368 form with a menu bar, Find and About opened and closed by keyboard, closed through WM_DELETE_WINDOW, settings written"
