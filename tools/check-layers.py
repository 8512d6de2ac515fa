#!/usr/bin/env python3
"""Fails when a file includes a header from a layer its unit does not build on.

The layer table (src/layers.txt) lists each unit, the units it uses and its folders. A unit may
include its own headers and those of the units it uses, directly or through them; nothing else of
ours. Files under tests/<folder> are held to the layer of the unit that owns src/<folder>, since
their test program links only that unit. Quoted includes are checked by their first path part
("audio/AudioManager.h" belongs to the unit owning src/audio); other includes are not ours.

Usage: check-layers.py [--root DIR] [--table FILE]
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
KINDS = ("library", "program")


class TableError(Exception):
    pass


class Unit:
    def __init__(self, kind, name, uses, folders, line):
        self.kind = kind
        self.name = name
        self.uses = uses
        self.folders = folders
        self.line = line
        self.level = 0
        self.below = set()  # every unit this one builds on, directly or not


def read_table(path):
    """Rows in order; a unit may use only units listed above it, so the table has no cycles."""
    units = {}
    order = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            text = raw.split("#", 1)[0].strip()
            if not text:
                continue
            parts = text.split()
            where = f"{path}:{number}"
            if len(parts) != 4:
                raise TableError(f"{where}: expected 'kind name uses folders', found {len(parts)} columns")
            kind, name, uses, folders = parts
            if kind not in KINDS:
                raise TableError(f"{where}: unknown kind '{kind}' (expected {' or '.join(KINDS)})")
            if name in units:
                raise TableError(f"{where}: unit '{name}' is listed twice")
            used = [] if uses == "-" else uses.split(",")
            unit = Unit(kind, name, used, folders.split(","), number)
            for u in used:
                if u == name:
                    raise TableError(f"{where}: unit '{name}' uses itself")
                if u not in units:
                    raise TableError(f"{where}: unit '{name}' uses '{u}', which is not listed above it")
                unit.below |= {u} | units[u].below
                unit.level = max(unit.level, units[u].level + 1)
            units[name] = unit
            order.append(unit)
    return order


def folder_keys(units):
    """Include prefix ("core") -> unit, from every src/ folder of the table."""
    keys = {}
    for unit in units:
        for folder in unit.folders:
            head, _, rest = folder.partition("/")
            if head == "src" and rest and "/" not in rest:
                if rest in keys:
                    raise TableError(f"folder src/{rest} belongs to both {keys[rest].name} and {unit.name}")
                keys[rest] = unit
    return keys


def source_files(root, folder):
    top = os.path.join(root, folder)
    for base, dirs, files in os.walk(top):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(base, name)


def scanned_folders(root, units, keys):
    """(folder, unit) pairs: each unit's own folders, and tests/<folder> for its src/ folders."""
    pairs = []
    for unit in units:
        for folder in unit.folders:
            pairs.append((folder, unit))
    for key, unit in keys.items():
        if os.path.isdir(os.path.join(root, "tests", key)):
            pairs.append((f"tests/{key}", unit))
    return pairs


def describe(unit):
    return f"{unit.name} (layer {unit.level})"


def check(root, table):
    units = read_table(table)
    keys = folder_keys(units)
    problems = []

    src = os.path.join(root, "src")
    if os.path.isdir(src):
        for entry in sorted(os.listdir(src)):
            if os.path.isdir(os.path.join(src, entry)) and entry not in keys:
                problems.append(f"src/{entry}: folder is in no layer of {os.path.relpath(table, root)}")

    files = 0
    for folder, unit in scanned_folders(root, units, keys):
        for path in source_files(root, folder):
            files += 1
            rel = os.path.relpath(path, root)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    target = keys.get(m.group(1).split("/", 1)[0])
                    if target is None or target is unit or target.name in unit.below:
                        continue
                    problems.append(f'{rel}:{number}: {describe(unit)} includes "{m.group(1)}" of '
                                    f"{describe(target)}, which {unit.name} does not build on")
    return files, problems


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here), help="the source tree (default: this repo)")
    parser.add_argument("--table", help="the layer table (default: ROOT/src/layers.txt)")
    args = parser.parse_args(argv)
    table = args.table or os.path.join(args.root, "src", "layers.txt")
    try:
        files, problems = check(args.root, table)
    except (TableError, OSError) as e:
        print(f"check-layers: {e}", file=sys.stderr)
        return 2
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"check-layers: {len(problems)} problem(s) in {files} files", file=sys.stderr)
        return 1
    print(f"check-layers: {files} files, every include stays in its layer or below")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
