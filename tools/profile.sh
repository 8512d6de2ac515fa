#!/usr/bin/env bash
# Usage: tools/profile.sh [--level K] [--levels N] [--seed S] [--bin PATH] [--top T]
# Runs the bot on level template K (default 4, Level5) N times (default 3) under callgrind and
# prints the instructions of an average frame (Engine::Step, inclusive) and the functions that cost
# most per frame, by inclusive and by self cost. The raw profile stays in build/profile/ for
# callgrind_annotate or kcachegrind. Needs valgrind (tools/setup.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
level=4 levels=3 seed=1 bin=build/lastspot top=25
while [ $# -gt 0 ]; do
  case $1 in
    --level) level=$2; shift 2 ;;
    --levels) levels=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    --top) top=$2; shift 2 ;;
    *) sed -n '2,6p' "$0"; exit 2 ;;
  esac
done
command -v valgrind >/dev/null || { echo "profile.sh: valgrind is not installed (tools/setup.sh)"; exit 3; }
[ -x "$bin" ] || { echo "profile.sh: no $bin (cmake --build build -j4)"; exit 3; }
mkdir -p build/profile
out=build/profile/callgrind.level$level.out
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out" --compress-strings=no --compress-pos=no \
  "$bin" --headless --autoplay --only-level "$level" --levels "$levels" --seed "$seed" --data-dir "$data" \
  >/dev/null 2>build/profile/valgrind.level$level.log
python3 - "$out" "$top" "$level" <<'PY'
import re, sys, collections
path, top, level = sys.argv[1], int(sys.argv[2]), sys.argv[3]
# Self cost per function and inclusive cost per call edge, from the callgrind file.
self_cost = collections.Counter()
incl_calls = collections.Counter()   # callee -> inclusive cost over all its calls
ncalls = collections.Counter()
fn = None; cfn = None; pending_calls = None
for line in open(path):
    line = line.rstrip('\n')
    if line.startswith('fn='):
        fn = line[3:]; continue
    if line.startswith('cfn='):
        cfn = line[4:]; continue
    if line.startswith('calls='):
        pending_calls = int(line[6:].split()[0]); continue
    if line and (line[0].isdigit() or line[0] in '+-*'):
        parts = line.split()
        if len(parts) < 2: continue
        cost = int(parts[1])
        if pending_calls is not None:
            if cfn != fn:  # recursion would count twice
                incl_calls[cfn] += cost
            ncalls[cfn] += pending_calls
            pending_calls = None
        else:
            self_cost[fn] += cost
step = [k for k in ncalls if k.startswith('Platform::Engine::Step(')]
if not step:
    sys.exit('profile.sh: no Engine::Step in the profile')
frames = ncalls[step[0]]
per_frame = incl_calls[step[0]] / frames
print(f"level template {level}: {frames} frames, {per_frame/1000:,.0f}k instructions per frame (Engine::Step, inclusive)")
def short(n):
    n = re.sub(r'\(.*\)( const)?$', '', n)
    return n if len(n) < 90 else n[:87] + '...'
print(f"\ntop {top} by inclusive cost, k instructions per frame (calls per frame)")
for name, cost in incl_calls.most_common(top):
    print(f"{cost/frames/1000:10.1f}  {ncalls[name]/frames:8.1f}  {short(name)}")
print(f"\ntop {top} by self cost, k instructions per frame")
for name, cost in self_cost.most_common(top):
    print(f"{cost/frames/1000:10.1f}  {short(name)}")
PY
