#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the real velmoro binary under Xvfb with a real window manager (openbox) on a 1280x1000
# screen, at twice the scale and at 144 dpi; checks that the main window's frame offers a close
# box only and no resizing, as the form's does, and that the Find and Shortlist windows, Help and
# About each open with their frames within the screen. Every window is opened by keyboard.
# Usage: frame-and-screen.sh VELMORO_BINARY
set -euo pipefail
binary=$1
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=fresh-home.sh
source "$here/fresh-home.sh"

xvfb-run -a -s "-screen 0 1280x1000x24" bash -c '
  set -euo pipefail
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  trap "kill $wm 2>/dev/null || true" EXIT
  /usr/bin/python3 "$2/x11window.py" wm 20
  for setting in QT_SCALE_FACTOR=2 QT_FONT_DPI=144; do
    echo "$setting:"
    env "$setting" "$1" -platform xcb &
    app=$!
    /usr/bin/python3 "$2/x11window.py" wait Velmoro 30
    /usr/bin/python3 "$2/x11window.py" fixedframe Velmoro
    /usr/bin/python3 "$2/x11window.py" onscreen Velmoro
    /usr/bin/python3 "$2/x11window.py" keys Velmoro ctrl+f
    /usr/bin/python3 "$2/x11window.py" onscreen "Find free names"
    /usr/bin/python3 "$2/x11window.py" keys "Find free names" ctrl+b
    /usr/bin/python3 "$2/x11window.py" onscreen Shortlist
    /usr/bin/python3 "$2/x11window.py" keys Shortlist F1
    /usr/bin/python3 "$2/x11window.py" onscreen "Velmoro help"
    /usr/bin/python3 "$2/x11window.py" keys "Velmoro help" Escape
    /usr/bin/python3 "$2/x11window.py" gone "Velmoro help" 10
    /usr/bin/python3 "$2/x11window.py" keys Velmoro alt+h a
    /usr/bin/python3 "$2/x11window.py" onscreen "About Velmoro"
    /usr/bin/python3 "$2/x11window.py" keys "About Velmoro" Escape
    /usr/bin/python3 "$2/x11window.py" gone "About Velmoro" 10
    /usr/bin/python3 "$2/x11window.py" closed Velmoro 30 >/dev/null
    wait $app
  done
' frame-and-screen "$binary" "$here"
echo "the main window has the form's frame; every window fits the screen at scale 2 and 144 dpi"
