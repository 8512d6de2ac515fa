#!/usr/bin/env bash
# Renders the screenshot gallery into docs/screenshots/ (540 x 960 PNGs) from autoplay runs: each
# level from above, the first five levels' start and the middle of their first race, plus a park,
# a fail and a win. The frames and
# seeds were picked from the runs' reports (`--report`): the same seed plays the same every time,
# so the pictures only change when the game does.
#
# Usage: tools/screenshots.sh [BINARY]   (default build/lastspot; set LASTSPOT_SHOTS to write elsewhere)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/lastspot}
out=${LASTSPOT_SHOTS:-docs/screenshots}
[ -x "$bin" ] || { echo "screenshots.sh: no game binary at $bin (build first, or name one)" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME LEVEL FRAMES SEED: template LEVEL (0-based) from a fresh data directory, the picture
# at the end of FRAMES frames.
shot() {
    local name=$1 level=$2 frames=$3 seed=$4
    "$bin" --autoplay --only-level "$level" --levels 3 --seed "$seed" --frames "$frames" \
        --window 540x960 --screenshot "$out/$name.png" \
        --data-dir "$work/$name" --report "$work/$name.json" >"$work/$name.log" 2>&1 ||
        { echo "screenshots.sh: $name failed:" >&2; cat "$work/$name.log" >&2; exit 1; }
    echo "$out/$name.png"
}

# Level K's first race (seed 1) lasts 365, 751, 762, 788 and 1301 frames; the race shot is taken
# on the way to the first row of spots.
race=(180 220 230 230 250)
for k in 0 1 2 3 4; do
    shot "level$((k + 1))-start" "$k" 25 1
    shot "level$((k + 1))-race" "$k" "${race[k]}" 1
done
# Every level from straight above (--overview), a moment after it loads, the cars on the grid.
levels=$(grep -o '"levels/Level[0-9]*"' content/assets/LevelManager.json | wc -l)
for ((k = 0; k < levels; k++)); do
    "$bin" --autoplay --only-level "$k" --levels 1 --seed 1 --frames 20 --overview \
        --window 540x960 --screenshot "$out/level$((k + 1))-overview.png" \
        --data-dir "$work/overview$k" --report "$work/overview$k.json" >"$work/overview$k.log" 2>&1 ||
        { echo "screenshots.sh: level$((k + 1))-overview failed:" >&2; cat "$work/overview$k.log" >&2; exit 1; }
    echo "$out/level$((k + 1))-overview.png"
done
shot park 4 420 1   # the first row of Level 5: parked, the next section ahead
shot fail 3 785 1   # Level 4, second section: the opponents take the row
shot win 0 355 1    # Level 1: the last spot of the row, the winning turn

# The shop (at both sizes) and the win screen's podium: the display test opens the shop through
# the shop button and raises a win, and writes its pictures where LASTSPOT_SHOTS says.
LASTSPOT_SHOTS="$out" xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$(dirname "$bin")/tests/test_display" \
    --gtest_filter='DisplayTest.TheShopShowsTheCarLookedAtAndTheWinScreenItsPodium' >"$work/shop.log" 2>&1 ||
    { echo "screenshots.sh: the shop pictures failed:" >&2; cat "$work/shop.log" >&2; exit 1; }
echo "$out/shop-540x960.png $out/shop-1080x1920.png $out/podium.png"
# The screens around the race: the tutorial hint before the first touch, the settings panel (its
# button tapped through the pointer path halfway through), a parking pop-up (Level 1's park, band
# 0) and the developer overlay.
screen() {
    local name=$1; shift
    "$bin" --window 540x960 --screenshot "$out/$name.png" --data-dir "$work/$name" "$@" >"$work/$name.log" 2>&1 ||
        { echo "screenshots.sh: $name failed:" >&2; cat "$work/$name.log" >&2; exit 1; }
    echo "$out/$name.png"
}
screen tutorial --frames 60
screen settings --frames 120 --press MenuCanvas/GamePanel/SettingsButton
screen popup --autoplay --only-level 0 --levels 3 --seed 1 --frames 380 --report "$work/popup.json"
screen debugger --autoplay --only-level 0 --levels 3 --seed 1 --frames 200 --report "$work/debugger.json" --debug-overlay
# The win screen's coin shower (Level 2, seed 1: the podium up, the coins bursting out on their
# way to the counter). The batch run stays on a win screen until its NEXT can be pressed.
"$bin" --autoplay --only-level 1 --levels 3 --seed 1 --frames 870 \
    --window 540x960 --screenshot "$out/win-reward.png" \
    --data-dir "$work/win-reward" --report "$work/win-reward.json" >"$work/win-reward.log" 2>&1 ||
    { echo "screenshots.sh: win-reward failed:" >&2; cat "$work/win-reward.log" >&2; exit 1; }
echo "$out/win-reward.png"
# The leaderboard halfway through a climb after a won level, drawn by the display test that
# presses NEXT.
tests=$(dirname "$bin")/tests/test_display
if [ -x "$tests" ] && command -v xvfb-run >/dev/null; then
    LASTSPOT_SHOTS="$out" xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$tests" \
        --gtest_filter='*TheLeaderBoardMidClimb*' >"$work/leaderboard.log" 2>&1 ||
        { echo "screenshots.sh: leaderboard-climb failed:" >&2; cat "$work/leaderboard.log" >&2; exit 1; }
    echo "$out/leaderboard-climb.png"
else
    echo "screenshots.sh: leaderboard-climb skipped (needs $tests and xvfb-run)" >&2
fi
