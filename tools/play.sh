#!/usr/bin/env bash
# Builds the game and plays it. Extra arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target lastspot -j"$(nproc)"
exec build/lastspot "$@"
