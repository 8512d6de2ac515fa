#!/usr/bin/env python3
"""Writes the map of the game's classes: every class and struct a header under src/ defines at
namespace scope, with its namespace, folder, library (from src/layers.txt) and test file.

A test file is tests/<folder>/<Class>Test.cpp beside the folder of the class. Test files named for
what they cover rather than for one class are listed after the table.

Usage: class-map.py [--root DIR] [--write | --check]
  (no option)  print the map
  --write      write it to docs/classes.md
  --check      fail when docs/classes.md is not what --write would write
"""

import argparse
import importlib.util
import os
import re
import sys

OUTPUT = os.path.join("docs", "classes.md")
HEADER_SUFFIXES = (".h", ".hpp")

# The start of a class or struct head at the current scope: "[enum] class [[attr]] Name". What
# follows (template arguments of a specialisation, "final", bases, then "{" or ";") is read by
# class_head_end.
CLASS_HEAD = re.compile(
    r"\b(?P<enum>enum\s+)?(?P<kind>class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?(?P<name>[A-Za-z_]\w*)"
)
AFTER_NAME = re.compile(r"\s*(?:final\b\s*)?(?::(?!:)[^;{}()]*)?(?P<end>[{;])")
NAMESPACE_HEAD = re.compile(r"\bnamespace\s+(?P<name>[A-Za-z_][\w:]*)?\s*\{")


def load_layers(root):
    """The layer table, read by the layer check itself so the two never disagree."""
    path = os.path.join(root, "tools", "check-layers.py")
    loader_info = importlib.util.spec_from_file_location("check_layers", path)
    module = importlib.util.module_from_spec(loader_info)
    loader_info.loader.exec_module(module)
    units = module.read_table(os.path.join(root, "src", "layers.txt"))
    return units, module.folder_keys(units)


def strip_code(text):
    """The text with comments, string and character literals and preprocessor lines blanked
    (newlines kept), so braces and keywords inside them do not count."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A directive runs to the end of the line, continued lines included.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if c == "/" and text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        if c == "R" and text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            if m:
                close = text.find(")" + m.group(1) + '"', i)
                close = n if close < 0 else close + len(m.group(1)) + 2
                out.append(" " + "\n" * text.count("\n", i, close))
                i = close
                continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(" ")
            i = j + 1
            continue
        out.append(c)
        if c == "\n":
            at_line_start = True
        elif not c.isspace():
            at_line_start = False
        i += 1
    return "".join(out)


def class_head_end(code, at):
    """Where a class head whose name ends at `at` ends, and whether a body follows ("{"); None
    when it is no head (a qualified name like "X::Impl", a template parameter "class T>")."""
    i = at
    while i < len(code) and code[i].isspace():
        i += 1
    if code.startswith("<", i):  # the arguments of a specialisation: "Traits<std::vector<T>>"
        depth = 0
        while i < len(code):
            if code[i] == "<":
                depth += 1
            elif code[i] == ">":
                depth -= 1
                if depth == 0:
                    i += 1
                    break
            elif code[i] in ";{}":
                return None
            i += 1
    m = AFTER_NAME.match(code, i)
    if not m:
        return None
    return m.end(), m.group("end") == "{"


def classes_in(text):
    """(name, namespace) of each class or struct defined at namespace scope, in file order."""
    code = strip_code(text)
    found = []
    scopes = []  # one entry per open brace: a namespace name, or None for anything else
    i = 0
    while i < len(code):
        c = code[i]
        if c == "}":
            if scopes:
                scopes.pop()
            i += 1
            continue
        if c == "{":
            scopes.append(None)
            i += 1
            continue
        at_namespace_scope = all(s is not None for s in scopes)
        if at_namespace_scope and code.startswith("namespace", i):
            m = NAMESPACE_HEAD.match(code, i)
            if m and (i == 0 or not (code[i - 1].isalnum() or code[i - 1] == "_")):
                scopes.append(m.group("name") or "(anonymous)")
                i = m.end()
                continue
        if at_namespace_scope and (code.startswith("class", i) or code.startswith("struct", i) or code.startswith("enum", i)):
            m = CLASS_HEAD.match(code, i)
            if m and (i == 0 or not (code[i - 1].isalnum() or code[i - 1] == "_")):
                head = class_head_end(code, m.end())
                if head:
                    end, has_body = head
                    if has_body and not m.group("enum"):
                        found.append((m.group("name"), "::".join(scopes)))
                    # The body (if any) is walked by the brace handling; skip only the head.
                    i = end - 1 if has_body else end
                    continue
                i = m.end()
                continue
        i += 1
    return found


def src_headers(root):
    top = os.path.join(root, "src")
    for base, dirs, files in os.walk(top):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(HEADER_SUFFIXES):
                yield os.path.join(base, name)


def build_map(root):
    units, keys = load_layers(root)
    order = {u.name: index for index, u in enumerate(units)}
    rows = []
    for path in src_headers(root):
        rel = os.path.relpath(path, root).replace(os.sep, "/")
        folder = os.path.dirname(rel)
        key = folder.split("/")[1] if folder.count("/") >= 1 else ""
        unit = keys.get(key)
        library = f"lastspot_{unit.name}" if unit else "(in no layer)"
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        seen = set()
        for name, namespace in classes_in(text):
            if (name, namespace) in seen:
                continue  # a specialisation of a template the header already defines
            seen.add((name, namespace))
            test = ""
            # Its own test file, else that of its header (AudioMixerGroup is tested with AudioMixer).
            for stem in (name, os.path.splitext(os.path.basename(rel))[0]):
                candidate = "tests/" + folder[len("src/"):] + "/" + stem + "Test.cpp"
                if os.path.isfile(os.path.join(root, candidate)):
                    test = candidate
                    break
            rows.append((order.get(unit.name, len(order)) if unit else len(order), folder, name, namespace,
                         os.path.basename(rel), library, test))
    rows.sort(key=lambda r: (r[0], r[1], r[2].lower(), r[4]))
    return rows


def tests_named_for_coverage(root):
    """Test files under tests/<folder>/ named neither for a class defined in src/<folder>/ nor for
    a header there (<Name>Test.cpp for src/<folder>/<Name>.h)."""
    defined = {}
    for path in src_headers(root):
        folder = os.path.dirname(os.path.relpath(path, os.path.join(root, "src"))).replace(os.sep, "/")
        names = defined.setdefault(folder, set())
        names.add(os.path.splitext(os.path.basename(path))[0])
        with open(path, encoding="utf-8", errors="replace") as f:
            for name, _ in classes_in(f.read()):
                names.add(name)
    out = []
    top = os.path.join(root, "tests")
    for base, dirs, files in os.walk(top):
        dirs.sort()
        folder = os.path.relpath(base, top).replace(os.sep, "/")
        if folder.split("/")[0] not in {f.split("/")[0] for f in defined}:
            continue  # not the tests of a source folder (tests/tools)
        for name in sorted(files):
            if not name.endswith("Test.cpp"):
                continue
            if name[: -len("Test.cpp")] not in defined.get(folder, set()):
                out.append(f"tests/{folder}/{name}")
    return out


def render(root):
    rows = build_map(root)
    lines = [
        "# Where each class lives",
        "",
        "Generated by `tools/class-map.py --write` from the headers under `src/` and the layer table",
        "`src/layers.txt`; do not edit by hand. Every class and struct a header defines at namespace",
        "scope, by library (lowest layer first), folder and name. The test column names",
        "`tests/<folder>/<Class>Test.cpp`, or else the test of the class's header",
        "(`tests/<folder>/<Header>Test.cpp`), where there is one.",
        "",
        "Namespaces do not follow the libraries; by namespace:",
        "",
        "| Namespace | Folders | Libraries |",
        "|---|---|---|",
    ]
    by_namespace = {}
    for order, folder, _, namespace, _, library, _ in rows:
        entry = by_namespace.setdefault(namespace or "(global)", ({}, {}))
        entry[0].setdefault(folder, None)
        entry[1].setdefault(library, order)
    for namespace in sorted(by_namespace, key=lambda n: (n == "(global)", n.lower())):
        folders, libraries = by_namespace[namespace]
        shown = f"`{namespace}`" if namespace != "(global)" else namespace
        lines.append(f"| {shown} | {', '.join(f'`{f}`' for f in sorted(folders))} | "
                     f"{', '.join(sorted(libraries, key=libraries.get))} |")
    lines += [
        "",
        "## Classes",
        "",
        "| Class | Namespace | Folder | Header | Library | Test |",
        "|---|---|---|---|---|---|",
    ]
    for _, folder, name, namespace, header, library, test in rows:
        ns = f"`{namespace}`" if namespace else "(global)"
        test_cell = f"`{test}`" if test else ""
        lines.append(f"| `{name}` | {ns} | `{folder}` | `{header}` | {library} | {test_cell} |")
    lines += [
        "",
        "## Test files named for what they cover",
        "",
        "Named neither for a class nor for a header of their folder: each covers several classes,",
        "or one behaviour across them, and is named for that.",
        "",
    ]
    lines += [f"- `{t}`" for t in tests_named_for_coverage(root)]
    lines.append("")
    return "\n".join(lines)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here), help="the source tree (default: this repo)")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--write", action="store_true", help=f"write {OUTPUT}")
    mode.add_argument("--check", action="store_true", help=f"fail when {OUTPUT} is out of date")
    args = parser.parse_args(argv)
    text = render(args.root)
    target = os.path.join(args.root, OUTPUT)
    if args.write:
        with open(target, "w", encoding="utf-8") as f:
            f.write(text)
        print(f"class-map: wrote {OUTPUT}")
        return 0
    if args.check:
        try:
            with open(target, encoding="utf-8") as f:
                current = f.read()
        except OSError:
            current = None
        if current != text:
            print(f"class-map: {OUTPUT} is out of date; run tools/class-map.py --write", file=sys.stderr)
            return 1
        print(f"class-map: {OUTPUT} is up to date")
        return 0
    sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
