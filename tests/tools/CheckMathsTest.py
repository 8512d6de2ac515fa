#!/usr/bin/env python3
"""The maths check on a small tree: calls it must name, and look-alikes it must leave alone."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-maths.py")


class CheckMathsTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="check-maths-")

    def tearDown(self):
        shutil.rmtree(self.root)

    def write(self, relative, text):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def run_check(self):
        p = subprocess.run([sys.executable, CHECK, "--root", self.root], capture_output=True, text=True)
        return p.returncode, p.stdout

    def test_names_every_kind_of_call_in_simulation_code(self):
        self.write("src/car/Drive.cpp", "float a(float x) {\n"
                   "  return std::sin(x) + atan2f(x, 1) + ::pow(x, 2) + hypot(x, x) + std::exp2 (x);\n}\n")
        code, out = self.run_check()
        self.assertEqual(code, 1)
        for call in ("std::sin", "atan2f", "::pow", "hypot", "std::exp2"):
            self.assertIn(f"src/car/Drive.cpp:2: {call} ", out)

    def test_leaves_our_functions_sound_drawing_comments_and_members_alone(self):
        self.write("src/car/Drive.cpp", "float a(float x) { return Mathf::Sin(x) + v.sin(x) + p->cos(x); }\n"
                   "// std::cos(x) only in a comment\n"
                   "struct L { L(int log) : log(log) {} int log; };\n")
        self.write("src/platform/render/Mesh.cpp", "float b(float x) { return std::sin(x); }\n")
        self.write("src/platform/audio/Tone.cpp", "float c(float x) { return std::pow(x, 2.0f); }\n")
        self.write("src/platform/math/Elementary.h", "double d(double x) { return std::sqrt(std::log(x)); }\n")
        self.assertEqual(self.run_check(), (0, ""))


if __name__ == "__main__":
    unittest.main()
