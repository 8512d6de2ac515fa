#!/usr/bin/env bash
# profile-floor.sh [BUILD] [LEVEL]
# Instructions per step of the bare copy of a level's world (the floor of BM_LevelFrameAgainstFloor)
# and per frame of the game playing the level, over the same frames (a fixed count of them, one run
# of the bench), both counted by callgrind; their ratio is the bench's ratio without the noise of a
# shared machine. The whole program's frame (tools/profile-physics.sh) is printed beside them.
#   tools/profile-floor.sh build 4    # Level5
set -euo pipefail
build=${1:-build}
level=${2:-4}
bench=$build/lastspot_bench
out=$(mktemp -d)
"$(dirname "$0")"/profile-physics.sh "$build/lastspot" "$level" 1 >"$out/game.txt"
valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" "$bench" \
    --benchmark_filter="BM_LevelFrameAgainstFloorCounted/$level/" \
    --benchmark_format=json >"$out/bench.json" 2>"$out/log.txt"
callgrind_annotate --inclusive=yes --threshold=100 "$out/cg.out" >"$out/ann.txt"
python3 - "$out/ann.txt" "$out/bench.json" "$out/game.txt" <<'PY'
import json, re, sys
ann, bench, gametxt = sys.argv[1], sys.argv[2], sys.argv[3]
b = json.load(open(bench))["benchmarks"][0]
# The counters are averages over the run: frames is the count of timed frames.
frames = b["frames"]
cost = {}
for line in open(ann):
    m = re.match(r"\s*([\d,]+)\s+(?:\([^)]*\)\s+)?[^:]*:(.*?)\s*(\[[^\]]*\])?\s*$", line)
    if m:
        cost[m.group(2)] = max(cost.get(m.group(2), 0), int(m.group(1).replace(",", "")))
def find(key):
    return max([v for n, v in cost.items() if n.startswith(key)] or [0])
floor = find("Platform::PhysicsFloor::Step(")
rays = find("Platform::PhysicsFloor::GroundRays(")
frame = find("(anonymous namespace)::StepRaceFrame(")
whole = 0
for line in open(gametxt):
    if line.startswith("whole frame"):
        whole = 1000 * float(line.split()[2].rstrip("k"))
# The frames the floor replayed, the game's own frame (the bot's look and touch included) counted
# over the same frames: a like-for-like ratio. The whole program's frame (start-up, loading and
# result screens spread over the races) is shown for reference.
print(f"timed frames {frames:.0f}")
print(f"floor step        {floor / frames / 1000:8.1f}k instructions")
print(f"floor ground rays {rays / frames / 1000:8.1f}k instructions")
print(f"race frame        {frame / frames / 1000:8.1f}k instructions (the same frames)")
print(f"whole program     {whole / 1000:8.1f}k instructions a played frame (tools/profile-physics.sh, seed 1)")
print(f"ratio             {frame / floor:8.2f}")
print(f"ratio with rays   {frame / (floor + rays):8.2f}")
PY
rm -rf "$out"
