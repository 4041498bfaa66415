#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks the platform seam: in src/dictionary and src/cli only the files of one system (those
whose names end in Posix or Windows, which CMake chooses) include the operating system's headers,
so that nothing else calls POSIX or Win32 and a port touches those files alone.

Usage: seam.py SOURCE_ROOT
"""
import pathlib
import re
import sys

FOLDERS = ("dictionary", "cli")
SYSTEM_HEADER = re.compile(
    r"^\s*#\s*include\s+<((?:unistd|fcntl|poll|signal|pthread|pty|termios|netdb|dirent|io|windows"
    r"|shellapi|winsock2|ws2tcpip)\.h|(?:sys|arpa|netinet)/[^>]+)>",
    re.MULTILINE,
)


def main():
    src = pathlib.Path(sys.argv[1]) / "src"
    faults = []
    for folder in FOLDERS:
        for path in sorted((src / folder).glob("*.[ch]*")):
            if path.stem.endswith(("Posix", "Windows")):
                continue
            for header in SYSTEM_HEADER.findall(path.read_text(encoding="utf-8")):
                faults.append(f"src/{folder}/{path.name} includes <{header}> outside the seam")
    if faults:
        sys.exit("\n".join(faults))
    print("only the files of one system call the system in src/dictionary and src/cli")


if __name__ == "__main__":
    main()
