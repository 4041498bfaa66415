#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks that the layers point down, dictionary <- whois <- availability <- (cli, app): a file
includes headers of its own folder and of the folders below it only, so the window includes
nothing of the command line's folder. In src/app no two files include each other, and only the
form (Unit1) and the window around it (MainWindow, main) include the form's own headers: the
other windows take what they use through a small context.

Usage: layers.py SOURCE_ROOT
"""
import pathlib
import re
import sys

BELOW = {
    "dictionary": set(),
    "whois": {"dictionary"},
    "availability": {"whois", "dictionary"},
    "cli": {"availability", "whois", "dictionary"},
    "app": {"availability", "whois", "dictionary"},
}
FORM_HEADERS = {"ui_Unit1.h", "Unit1.h", "MainWindow.h"}
FORM_UNITS = {"Unit1", "MainWindow", "main"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def main():
    src = pathlib.Path(sys.argv[1]) / "src"
    folder_of = {}
    for folder in BELOW:
        for header in (src / folder).glob("*.h"):
            folder_of[header.name] = folder
    faults = []
    unit_includes = {}  # src/app: unit (file name without suffix) -> units its files include
    for folder in BELOW:
        for path in sorted((src / folder).glob("*.[ch]*")):
            for header in INCLUDE.findall(path.read_text(encoding="utf-8")):
                owner = folder_of.get(header)
                if owner is not None and owner != folder and owner not in BELOW[folder]:
                    faults.append(f"src/{folder}/{path.name} includes {header} of src/{owner}")
                if folder != "app":
                    continue
                if header in FORM_HEADERS and path.stem not in FORM_UNITS:
                    faults.append(f"src/app/{path.name} includes the form's {header}")
                if owner == "app" and pathlib.Path(header).stem != path.stem:
                    unit_includes.setdefault(path.stem, set()).add(pathlib.Path(header).stem)
    for unit, included in sorted(unit_includes.items()):
        for other in sorted(included):
            if unit < other and unit in unit_includes.get(other, set()):
                faults.append(f"src/app: {unit} and {other} include each other")
    if faults:
        sys.exit("\n".join(faults))
    print("layers point down; no two files of src/app include each other")


if __name__ == "__main__":
    main()
