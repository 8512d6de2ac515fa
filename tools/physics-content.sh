#!/usr/bin/env bash
# physics-content.sh OUT JSON: a copy of content/ in OUT whose project settings run the physics
# with the given "physics" object, for measuring a choice without touching the real content.
#   tools/physics-content.sh /tmp/fast '{"refreshStandingBounds": false, "directSphereBox": true}'
#   tools/profile-physics.sh build/lastspot 4 1 /tmp/fast
#   build/lastspot --content /tmp/fast --headless --autoplay --only-level 4 --levels 50 --seed 1 --report r.json
#   LASTSPOT_CONTENT_DIR=/tmp/fast build/lastspot_bench --benchmark_filter=LevelFrameAgainstFloor/4/
set -euo pipefail
out=$1
settings=$2
root=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$out"
cp -r "$root/content" "$out"
python3 - "$out/project.json" "$settings" <<'PY'
import json, sys
path, settings = sys.argv[1], json.loads(sys.argv[2])
project = json.load(open(path))
project["physics"] = settings
with open(path, "w") as f:
    json.dump(project, f, indent=2)
    f.write("\n")
PY
