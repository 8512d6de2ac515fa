#!/usr/bin/env bash
# feel.sh [BUILD]: the driving figures (pace after 1.5 s, stop time and distance, how soon the
# heading and the path follow a right-angle turn), from the car test that guards them.
set -euo pipefail
build=${1:-build}
cmake --build "$build" -j4 --target test_car >/dev/null
"$build"/tests/test_car --gtest_filter='DrivingFeelTest.*' | grep -E 'driving feel|OK|FAILED'
