#!/usr/bin/env bash
# Usage: tools/soak.sh [N] [--seed S]   (default 1000 levels)
# Builds the soak program and plays N levels in one process: prints the peak resident memory and the
# event-bus listener counts, and fails when memory grows (more than 2 MB from level 100 to level N)
# or when the bus does not come back to the same listeners after every level.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target lastspot_soak -j"$(nproc)"
exec build/lastspot_soak "$@"
