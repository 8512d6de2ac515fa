#!/usr/bin/env bash
# winrates.sh BIN [LEVELS] [RUNS] [OUT]: the bot's wins per level and seed, one level at a time
# (--only-level K, RUNS plays each, seeds 1 to 4), six runs at once; prints wins per seed and the
# four-seed mean in %.
#   tools/winrates.sh build/lastspot            # Level1..Level5, 50 plays a seed
#   tools/winrates.sh build/lastspot "0 1 2 3 4" 50 /tmp/rates
set -euo pipefail
bin=$(realpath "$1")
levels=${2:-"0 1 2 3 4"}
runs=${3:-50}
out=${4:-$(mktemp -d)}
mkdir -p "$out"
jobs=()
for k in $levels; do
    for s in 1 2 3 4; do jobs+=("$k $s"); done
done
printf '%s\n' "${jobs[@]}" | xargs -P 6 -L 1 bash -c '
    d=$(mktemp -d)
    "'"$bin"'" --headless --autoplay --only-level "$0" --levels '"$runs"' --seed "$1" --data-dir "$d" \
        --report "'"$out"'/L$0_s$1.json" >/dev/null 2>&1
    rm -rf "$d"'
python3 - "$out" "$levels" <<'PY'
import json, sys
out, levels = sys.argv[1], sys.argv[2].split()
for k in levels:
    wins = []
    for s in range(1, 5):
        r = json.load(open(f"{out}/L{k}_s{s}.json"))
        wins.append(sum(1 for l in r["levels"] if l["result"] == "win"))
        runs = len(r["levels"])
    print(f"Level{int(k) + 1}: " + " ".join(map(str, wins)) + f" ({100 * sum(wins) / (4 * runs):.1f}) of {runs}")
PY
