#!/usr/bin/env python3
"""The include check on a small fixture tree with deliberately wrong includes."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "tools", "check-layers.py")
FIXTURE = os.path.join(HERE, "check-layers-fixture")


def run(root):
    p = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def drop_lines(path, text):
    with open(path, encoding="utf-8") as f:
        lines = [l for l in f if text not in l]
    with open(path, "w", encoding="utf-8") as f:
        f.writelines(lines)


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="check-layers-")
        self.root = os.path.join(self.tmp, "tree")
        shutil.copytree(FIXTURE, self.root)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def write(self, relative, text):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def test_each_wrong_include_is_named_with_its_file_line_and_both_layers(self):
        rc, out = run(self.root)
        self.assertEqual(rc, 1, out)
        for expected in (
            'src/base/Base.cpp:3: base (layer 0) includes "top/Top.h" of top (layer 2), which base does not build on',
            'src/right/Right.cpp:4: right (layer 1) includes "left/Left.h" of left (layer 1), which right does not build on',
            'tests/left/LeftTest.cpp:4: left (layer 1) includes "top/Top.h" of top (layer 2), which left does not build on',
        ):
            self.assertIn(expected, out)
        # Includes of the unit itself, of units below it (top reaches base through left) and of
        # files beside it are fine.
        self.assertEqual(out.count(" does not build on"), 3, out)

    def test_the_tree_passes_once_the_wrong_includes_are_gone(self):
        drop_lines(os.path.join(self.root, "src/base/Base.cpp"), "top/Top.h")
        drop_lines(os.path.join(self.root, "src/right/Right.cpp"), "left/Left.h")
        drop_lines(os.path.join(self.root, "tests/left/LeftTest.cpp"), "top/Top.h")
        rc, out = run(self.root)
        self.assertEqual(rc, 0, out)

    def test_a_source_folder_outside_the_table_fails(self):
        drop_lines(os.path.join(self.root, "src/base/Base.cpp"), "top/Top.h")
        self.write("src/stray/Stray.cpp", '#include "base/Base.h"\n')
        rc, out = run(self.root)
        self.assertEqual(rc, 1, out)
        self.assertIn("src/stray: folder is in no layer", out)

    def test_a_table_that_could_hold_a_cycle_is_refused(self):
        cases = {
            "a use of a unit listed below": ("library a b src/a\nlibrary b - src/b\n", "is not listed above it"),
            "a unit using itself": ("library a a src/a\n", "uses itself"),
            "a unit listed twice": ("library a - src/a\nlibrary a - src/b\n", "is listed twice"),
            "a folder in two units": ("library a - src/a\nlibrary b a src/a\n", "belongs to both a and b"),
            "a missing column": ("library a src/a\n", "expected 'kind name uses folders'"),
            "an unknown kind": ("plugin a - src/a\n", "unknown kind 'plugin'"),
        }
        for name, (table, message) in cases.items():
            with self.subTest(name):
                self.write("src/layers.txt", table)
                rc, out = run(self.root)
                self.assertEqual(rc, 2, out)
                self.assertIn(message, out)

if __name__ == "__main__":
    unittest.main()
