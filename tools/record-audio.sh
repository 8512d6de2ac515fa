#!/usr/bin/env bash
# Listens without speakers: plays the game in its window, in real time, for FRAMES frames with
# OpenAL Soft's wave writer as the sound device, so everything the game mixes lands in a WAV file.
#
#   tools/record-audio.sh [OUT.wav] [FRAMES] [-- more lastspot options]
#
# OUT.wav defaults to build/lastspot-audio.wav, FRAMES to 900 (15 s at 60 frames a second). The
# game runs on a fresh data directory, so the recording starts where a first start does.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/lastspot-audio.wav}
frames=${2:-900}
shift $(($# < 2 ? $# : 2))
[ "${1:-}" = "--" ] && shift
if [ ! -x build/lastspot ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j4 --target lastspot
fi
mkdir -p "$(dirname "$out")"
out=$(realpath -m "$out")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lastspot-record.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# The wave writer takes its file from the OpenAL Soft configuration; ALSOFT_CONF points at ours.
cat >"$scratch/alsoft.conf" <<CONF
[general]
drivers = wave
[wave]
file = $out
CONF
rm -f "$out"
# The game plays in its window; without a display, in one on a virtual X server.
run=()
[ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null && run=(xvfb-run -a)
ALSOFT_CONF="$scratch/alsoft.conf" ALSOFT_DRIVERS=wave \
  "${run[@]}" build/lastspot --frames "$frames" --data-dir "$scratch/data" "$@"
if [ ! -s "$out" ]; then
  echo "record-audio: no sound was written to $out" >&2
  exit 1
fi
echo "record-audio: $(stat -c %s "$out") bytes in $out"
