#!/usr/bin/env bash
# profile-physics.sh [BIN] [LEVEL] [SEED] [CONTENT]
# Instructions per frame of a headless autoplay of one level (three plays), counted by callgrind:
# the whole frame and the physics step by part (inclusive costs, divided by the frames played).
#   tools/profile-physics.sh build/lastspot 4 1     # Level5, seed 1
#   tools/profile-physics.sh build/lastspot 4 1 /tmp/content   # another content tree (physics settings)
# Start-up is in the total too (a few per cent at three plays). Needs valgrind.
set -euo pipefail
bin=${1:-build/lastspot}
level=${2:-4}
seed=${3:-1}
content=()
[ -n "${4:-}" ] && content=(--content "$4")
out=$(mktemp -d)
valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" "$bin" "${content[@]}" --headless --autoplay --only-level "$level" \
    --levels 3 --seed "$seed" --data-dir "$out/data" --report "$out/r.json" >"$out/log.txt" 2>&1
callgrind_annotate --inclusive=yes --threshold=100 "$out/cg.out" >"$out/ann.txt"
python3 - "$out/ann.txt" "$out/r.json" <<'PY'
import json, re, sys
ann, report = sys.argv[1], sys.argv[2]
frames = sum(l["frames"] for l in json.load(open(report))["levels"])
cost = {}
total = 0
for line in open(ann):
    m = re.match(r"\s*([\d,]+)\s+(?:\([^)]*\)\s+)?(.*)$", line)
    if not m:
        continue
    n = int(m.group(1).replace(",", ""))
    name = m.group(2)
    if "PROGRAM TOTALS" in name:
        total = n
        continue
    name = re.sub(r"^[^:]*:", "", name, count=1)   # drop the file part
    name = re.sub(r"\s*\[[^\]]*\]\s*$", "", name)    # and the object file
    cost[name] = max(cost.get(name, 0), n)

def find(*keys):
    s = 0
    for k in keys:
        s += max([v for n, v in cost.items() if n.startswith(k)] or [0])
    return s

rows = [
    ("whole frame", total),
    ("PhysicsWorld::FixedStep", find("Platform::PhysicsWorld::FixedStep")),
    ("  Bullet step", find("btDiscreteDynamicsWorld::stepSimulation")),
    ("    solver", find("btDiscreteDynamicsWorld::solveConstraints")),
    ("      joint set-up", find("btGeneric6DofSpring2Constraint::getInfo2")),
    ("    narrowphase", find("btCollisionDispatcher::dispatchAllCollisionPairs")),
    ("      general convex pairs", find("btConvexConvexAlgorithm::processCollision")),
    ("    bounds and pairs", find("btCollisionWorld::updateAabbs", "btDbvtBroadphase::calculateOverlappingPairs")),
    ("ray casts", find("Platform::PhysicsWorld::Raycast(")),
    ("  general convex casts", find("btCollisionWorld::rayTestSingle(")),
]
print(f"frames {frames}")
for label, n in rows:
    print(f"{label:28s} {n / frames / 1000:9.1f}k instructions per frame")
PY
rm -rf "$out"
