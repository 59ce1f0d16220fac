#!/usr/bin/env python3
"""CODE-MAP.md names every source file of the program under its folder's heading, and nothing
that is not there; no folder of the program holds more than a dozen .cpp files of its own
(python3 tests/code_map_test.py SOURCE_DIR)."""

import pathlib
import re
import sys

ROOTS = ("calc", "console", "platform")
SOURCE_SUFFIXES = {".cpp", ".h", ".py"}
ROOM_LIMIT = 12


def mapped(text):
    """The files the map names, as folder/name, from its '## folder/' sections."""
    names, folder = set(), None
    for line in text.splitlines():
        heading = re.match(r"## (\S+)/$", line)
        if heading:
            folder = heading.group(1) if heading.group(1).split("/")[0] in ROOTS else None
        elif folder and line.startswith("- "):
            entry = line.split(":", 1)[0]
            names.update(f"{folder}/{name}" for name in re.findall(r"`([^`/]+)`", entry))
    return names


def sources(top):
    return {
        path.relative_to(top).as_posix()
        for root in ROOTS
        for path in (top / root).rglob("*")
        if path.suffix in SOURCE_SUFFIXES and "__pycache__" not in path.parts
    }


def main():
    top = pathlib.Path(sys.argv[1])
    named = mapped((top / "CODE-MAP.md").read_text(encoding="utf-8"))
    present = sources(top)
    status = 0
    for path in sorted(present - named):
        print(f"CODE-MAP.md does not name {path}")
        status = 1
    for path in sorted(named - present):
        print(f"CODE-MAP.md names {path}, which is not there")
        status = 1
    rooms = {}
    for path in present:
        folder, _, name = path.rpartition("/")
        if name.endswith(".cpp"):
            rooms[folder] = rooms.get(folder, 0) + 1
    for folder, count in sorted(rooms.items()):
        if count > ROOM_LIMIT:
            print(f"{folder}/ holds {count} .cpp files, more than {ROOM_LIMIT}: give it rooms")
            status = 1
    if status == 0:
        print(f"ok: {len(present)} files")
    return status


if __name__ == "__main__":
    sys.exit(main())
