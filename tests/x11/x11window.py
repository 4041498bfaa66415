#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Finds a top-level X11 window by title, closes it as a window manager would, or saves a PNG of it.

    x11window.py wait TITLE [SECONDS]      wait until a window titled TITLE is mapped
    x11window.py close TITLE               send it WM_DELETE_WINDOW (the title bar's close box)
    x11window.py screenshot TITLE OUT.png  save its pixels as PNG
    x11window.py size TITLE                print its client size as WIDTHxHEIGHT
    x11window.py keys TITLE KEY...         focus it and type keys such as alt+o, f, Escape
    x11window.py gone TITLE [SECONDS]      wait until no window titled TITLE is mapped
    x11window.py closed TITLE [SECONDS]    close it, again each second, until it is gone, and
                                           print when the last request went (ns since the epoch):
                                           just after a modal dialog goes, its window may still
                                           be blocked and ignore the close box
    x11window.py started TITLE COMMAND...  run COMMAND, print the milliseconds until a window
                                           titled TITLE is mapped, then close it and wait
    x11window.py onscreen TITLE            check that it and its frame lie within the screen
    x11window.py fixedframe TITLE          check that its frame offers a close box only: no
                                           minimise or maximise, no resizing
    x11window.py wm [SECONDS]              wait until a window manager runs
"""
import subprocess
import struct
import sys
import time
import zlib

from Xlib import X, XK, display, protocol
from Xlib.ext import xtest


def find(d, title):
    def walk(window):
        try:
            name = window.get_wm_name()
            attributes = window.get_attributes()
        except Exception:
            return None
        if name == title and attributes.map_state == X.IsViewable:
            return window
        for child in window.query_tree().children:
            found = walk(child)
            if found is not None:
                return found
        return None

    return walk(d.screen().root)


def wait(d, title, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        window = find(d, title)
        if window is not None:
            return window
        time.sleep(0.1)
    sys.exit(f"no window titled {title!r} within {seconds} s")


def close(d, window):
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(
        window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    d.flush()


def keys(d, window, names):
    """Types each key, with modifiers written as ctrl+, alt+, shift+, into the window."""
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    d.sync()
    modifiers = {"ctrl": "Control_L", "alt": "Alt_L", "shift": "Shift_L"}
    for name in names:
        parts = name.split("+")
        held = [d.keysym_to_keycode(XK.string_to_keysym(modifiers[p])) for p in parts[:-1]]
        key = d.keysym_to_keycode(XK.string_to_keysym(parts[-1]))
        for code in held:
            xtest.fake_input(d, X.KeyPress, code)
        xtest.fake_input(d, X.KeyPress, key)
        xtest.fake_input(d, X.KeyRelease, key)
        for code in reversed(held):
            xtest.fake_input(d, X.KeyRelease, code)
        d.sync()
        time.sleep(0.3)


def gone(d, title, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if find(d, title) is None:
            return
        time.sleep(0.1)
    sys.exit(f"a window titled {title!r} is still there after {seconds} s")


def closed(d, title, seconds):
    """Prints the wall-clock nanoseconds of the request that closed it."""
    deadline = time.monotonic() + seconds
    asked = None
    while time.monotonic() < deadline:
        window = find(d, title)
        if window is None:
            if asked is not None:
                print(asked)
            return
        if asked is None or time.time_ns() - asked >= 1_000_000_000:
            close(d, window)
            asked = time.time_ns()
        time.sleep(0.02)
    sys.exit(f"a window titled {title!r} did not close in {seconds} s")


def started(d, title, command):
    begin = time.monotonic()
    process = subprocess.Popen(command)
    while True:
        window = find(d, title)
        if window is not None:
            break
        if process.poll() is not None or time.monotonic() - begin > 20:
            sys.exit(f"no window titled {title!r} from {command[0]}")
        time.sleep(0.002)
    print(f"{(time.monotonic() - begin) * 1000:.0f}")
    close(d, window)
    process.wait()


def frame_extents(d, window):
    """Left, right, top and bottom of the frame the window manager put around window."""
    extents = window.get_full_property(d.intern_atom("_NET_FRAME_EXTENTS"), X.AnyPropertyType)
    return list(extents.value) if extents is not None else [0, 0, 0, 0]


def onscreen(d, window, title):
    """The window with its frame within the screen, allowing the window manager a few seconds."""
    deadline = time.monotonic() + 5
    while True:
        geometry = window.get_geometry()
        origin = window.translate_coords(d.screen().root, 0, 0)
        left, right, top, bottom = frame_extents(d, window)
        x, y = -origin.x, -origin.y
        outer = (x - left, y - top, x + geometry.width + right, y + geometry.height + bottom)
        screen = (d.screen().width_in_pixels, d.screen().height_in_pixels)
        if outer[0] >= 0 and outer[1] >= 0 and outer[2] <= screen[0] and outer[3] <= screen[1]:
            print(f"{title}: {geometry.width}x{geometry.height} at {x},{y} in {screen[0]}x{screen[1]}")
            return
        if time.monotonic() > deadline:
            sys.exit(f"{title!r} with its frame spans {outer}, beyond the {screen} screen")
        time.sleep(0.1)


# Motif hints (Motif's MwmUtil.h): functions and decorations.
MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 1 << 3, 1 << 4, 1 << 5
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 1 << 5, 1 << 6


def fixedframe(d, window, title):
    faults = []
    motif = window.get_full_property(d.intern_atom("_MOTIF_WM_HINTS"), X.AnyPropertyType)
    if motif is None:
        faults.append("no Motif hints")
    else:
        flags, functions, decorations = motif.value[0], motif.value[1], motif.value[2]
        if not flags & 1 or functions & 1 or functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE):
            faults.append(f"Motif functions {functions:#x} allow minimise or maximise")
        if not functions & MWM_FUNC_CLOSE:
            faults.append("Motif functions have no close")
        if not flags & 2 or decorations & 1 or decorations & (MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE):
            faults.append(f"Motif decorations {decorations:#x} show minimise or maximise boxes")
    hints = window.get_wm_normal_hints()
    geometry = window.get_geometry()
    if (hints.min_width, hints.min_height) != (hints.max_width, hints.max_height) or (
            hints.min_width, hints.min_height) != (geometry.width, geometry.height):
        faults.append(f"size hints {hints.min_width}x{hints.min_height} to "
                      f"{hints.max_width}x{hints.max_height} for a {geometry.width}x{geometry.height} window")
    # What the window manager itself then allows.
    allowed = window.get_full_property(d.intern_atom("_NET_WM_ALLOWED_ACTIONS"), X.AnyPropertyType)
    if allowed is not None:
        actions = {d.get_atom_name(atom) for atom in allowed.value}
        for action in ("_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                       "_NET_WM_ACTION_RESIZE"):
            if action in actions:
                faults.append(f"the window manager allows {action}")
        if "_NET_WM_ACTION_CLOSE" not in actions:
            faults.append("the window manager allows no close")
    if faults:
        sys.exit(f"{title!r}: " + "; ".join(faults))
    print(f"{title}: a close box only, fixed at {geometry.width}x{geometry.height}")


def window_manager(d, seconds):
    deadline = time.monotonic() + seconds
    check = d.intern_atom("_NET_SUPPORTING_WM_CHECK")
    while time.monotonic() < deadline:
        if d.screen().root.get_full_property(check, X.AnyPropertyType) is not None:
            return
        time.sleep(0.1)
    sys.exit(f"no window manager within {seconds} s")


def write_png(path, width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def screenshot(d, window, path):
    root = d.screen().root
    geometry = window.get_geometry()
    origin = window.translate_coords(root, 0, 0)
    # Only the window's own pixels: a margin would show what lies behind it.
    x = max(0, -origin.x)
    y = max(0, -origin.y)
    width = min(geometry.width, d.screen().width_in_pixels - x)
    height = min(geometry.height, d.screen().height_in_pixels - y)
    image = root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
    data = image.data
    rows = []
    for row in range(height):
        line = data[row * width * 4:(row + 1) * width * 4]
        rows.append(b"".join(bytes((line[i + 2], line[i + 1], line[i]))
                             for i in range(0, len(line), 4)))
    write_png(path, width, height, rows)


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "wm":
        window_manager(display.Display(), float(sys.argv[2]) if len(sys.argv) > 2 else 20)
        return
    command, title = sys.argv[1], sys.argv[2]
    d = display.Display()
    if command == "wait":
        wait(d, title, float(sys.argv[3]) if len(sys.argv) > 3 else 20)
    elif command == "close":
        close(d, wait(d, title, 20))
    elif command == "closed":
        closed(d, title, float(sys.argv[3]) if len(sys.argv) > 3 else 20)
    elif command == "size":
        geometry = wait(d, title, 20).get_geometry()
        print(f"{geometry.width}x{geometry.height}")
    elif command == "keys":
        keys(d, wait(d, title, 20), sys.argv[3:])
    elif command == "gone":
        gone(d, title, float(sys.argv[3]) if len(sys.argv) > 3 else 20)
    elif command == "started":
        started(d, title, sys.argv[3:])
    elif command == "screenshot":
        screenshot(d, wait(d, title, 20), sys.argv[3])
    elif command == "onscreen":
        onscreen(d, wait(d, title, 20), title)
    elif command == "fixedframe":
        fixedframe(d, wait(d, title, 20), title)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
