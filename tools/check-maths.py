#!/usr/bin/env python3
"""Fails when simulation code calls the C library's elementary functions.

A seed gives the same race on the desktop and in the browser only while every sine, arctangent,
exponential and power the simulation takes comes from src/platform/math/Elementary.h (Mathf::Sin,
Mathf::Atan2, ...): the C libraries' versions differ between platforms in their last bits
(docs/web.md, "Same results as the desktop"). Sound and drawing-only code may use them: the folders
in ALLOWED. Names each call found, file and line.

Usage: check-maths.py [--root DIR]
"""

import argparse
import os
import re
import sys

FUNCTIONS = ("sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|asinh|acosh|atanh|exp|exp2|expm1|"
             "log|log2|log10|log1p|pow|hypot|cbrt|erf|erfc|tgamma|lgamma")
# std::sin( and ::sin(; of the bare C names, the float and long double ones (sinf(, atan2l() and
# those no member of ours is named after (log( may be a member's initializer, sin( is not).
BARE = "sin|cos|tan|asin|acos|atan|atan2|pow|hypot"
CALL = re.compile(r"\bstd::(?:" + FUNCTIONS + r")[fl]?\s*\(|(?<![\w.>])::(?:" + FUNCTIONS + r")[fl]?\s*\("
                  r"|(?<![\w.:>])(?:(?:" + FUNCTIONS + r")[fl]|" + BARE + r")\s*\(")
ALLOWED = ("src/audio/", "src/platform/audio/", "src/platform/render/", "src/platform/window/")
OWN = "src/platform/math/Elementary.h"


def strip_comments(line):
    return re.sub(r"//.*", "", line)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    root = ap.parse_args().root
    found = []
    for folder, _, files in os.walk(os.path.join(root, "src")):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if rel == OWN or rel.startswith(ALLOWED):
                continue
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    for m in CALL.finditer(strip_comments(line)):
                        found.append(f"{rel}:{number}: {m.group(0).rstrip('(').strip()} (use Mathf:: from "
                                     "platform/math/Elementary.h)")
    for line in found:
        print(line)
    if found:
        print(f"check-maths: {len(found)} call(s) of the C library's elementary functions in simulation code",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
