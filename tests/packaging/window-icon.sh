#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the real velmoro binary under Xvfb and checks that its window carries the icon the menus
# show: _NET_WM_ICON holds every PNG size of data/icons, each with the pixels of that PNG's size.
# Usage: window-icon.sh VELMORO_BINARY ICON_SIZES (a ;-separated list)
set -euo pipefail
binary=$1 sizes=$2
here=$(cd "$(dirname "$0")" && pwd)

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config"
unset DBUS_SESSION_BUS_ADDRESS

xvfb-run -a -s "-screen 0 640x480x24" bash -c '
  set -euo pipefail
  "$1" &
  app=$!
  trap "kill $app 2>/dev/null || true; wait $app 2>/dev/null || true" EXIT
  "$2/../x11/x11window.py" wait Velmoro 30
  /usr/bin/python3 - "$3" <<"EOF_PYTHON"
import sys
from Xlib import X, display

wanted = sorted(int(size) for size in sys.argv[1].split(";"))
d = display.Display()
icon_atom = d.intern_atom("_NET_WM_ICON")

def windows(window):
    yield window
    for child in window.query_tree().children:
        yield from windows(child)

for window in windows(d.screen().root):
    if window.get_wm_name() != "Velmoro":
        continue
    icon = window.get_full_property(icon_atom, X.AnyPropertyType)
    if icon is None:
        continue
    values, sizes = list(icon.value), []
    while values:  # width, height, then width * height ARGB pixels, for each image
        width, height = values[0], values[1]
        sizes.append(width)
        if width != height:
            sys.exit(f"an icon image is {width}x{height}")
        values = values[2 + width * height:]
    print("window icon sizes:", " ".join(map(str, sorted(sizes))))
    sys.exit(0 if sorted(sizes) == wanted else f"expected the sizes {wanted}")
sys.exit("no window titled Velmoro has an icon")
EOF_PYTHON
  "$2/../x11/x11window.py" close Velmoro
' window-icon "$binary" "$here" "$sizes"
