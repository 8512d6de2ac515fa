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
shot park 4 420 1   # Level 5: the scramble for the first row of spots

# Pictures around a level's result, taken from where the result fell: a first run of the level
# at the picture's size (the bot's touches depend on the screen, so a run is only the same at the
# same size) reports the frame of the result and ends on the screens' way on, the board climbed
# or the fail screen; its picture is kept as it is.
probe() {  # NAME LEVEL SEED SIZE: prints "FRAMES RESULT"; the run's last picture in $work/NAME.png
    local name=$1 level=$2 seed=$3 size=$4
    rm -rf "${work:?}/$name"  # every probe from an empty data directory, as the picture's run
    "$bin" --autoplay --only-level "$level" --levels 1 --seed "$seed" --window "$size" \
        --screenshot "$work/$name.png" --data-dir "$work/$name" --report "$work/$name.json" >"$work/$name.log" 2>&1 ||
        { echo "screenshots.sh: $name failed:" >&2; cat "$work/$name.log" >&2; exit 1; }
    python3 -c 'import json, sys; l = json.load(open(sys.argv[1]))["levels"][0]; print(l["frames"], l["result"])' "$work/$name.json"
}
# The first seed from 1 up whose run of LEVEL at SIZE ends in RESULT, and its result's frame.
seed_with() {  # NAME LEVEL RESULT SIZE: prints "SEED FRAMES"
    local name=$1 level=$2 want=$3 size=$4 seed frames result
    for seed in 1 2 3 4 5 6 7 8 9 10 11 12; do
        read -r frames result < <(probe "$name" "$level" "$seed" "$size")
        if [ "$result" = "$want" ]; then echo "$seed $frames"; return; fi
    done
    echo "screenshots.sh: no seed of 12 ends level $((level + 1)) in a $want at $size" >&2
    exit 1
}
# A picture FRAMES frames into a run of LEVEL with SEED at SIZE.
at() {  # NAME LEVEL SEED SIZE FRAMES
    local name=$1 level=$2 seed=$3 size=$4 frames=$5
    "$bin" --autoplay --only-level "$level" --levels 1 --seed "$seed" --frames "$frames" --window "$size" \
        --screenshot "$out/$name.png" --data-dir "$work/$name" --report "$work/$name.json" >"$work/$name.log" 2>&1 ||
        { echo "screenshots.sh: $name failed:" >&2; cat "$work/$name.log" >&2; exit 1; }
    echo "$out/$name.png"
}
for size in 540x960 1080x1920; do
    tag=-$size
    [ "$size" = 540x960 ] && tag=
    # Level 1 won: the winning turn into the last spot, the pop-up that praises it, the win screen's
    # coin shower over the podium, and the leaderboard once it has climbed.
    read -r seed frames < <(seed_with "won$size" 0 win "$size")
    at "win$tag" 0 "$seed" "$size" $((frames - 8))
    at "popup$tag" 0 "$seed" "$size" $((frames + 12))
    at "win-reward$tag" 0 "$seed" "$size" $((frames + 66))
    cp "$work/won$size.png" "$out/leaderboard$tag.png"
    echo "$out/leaderboard$tag.png"
    # Level 4 lost: the fail screen with its RESTART.
    read -r seed frames < <(seed_with "lost$size" 3 fail "$size")
    cp "$work/lost$size.png" "$out/fail$tag.png"
    echo "$out/fail$tag.png"
done

# The shop (at both sizes) and the win screen's podium: the display test opens the shop through
# the shop button and raises a win, and writes its pictures where LASTSPOT_SHOTS says.
LASTSPOT_SHOTS="$out" xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$(dirname "$bin")/tests/test_display" \
    --gtest_filter='DisplayTest.TheShopShowsTheCarLookedAtAndTheWinScreenItsPodium' >"$work/shop.log" 2>&1 ||
    { echo "screenshots.sh: the shop pictures failed:" >&2; cat "$work/shop.log" >&2; exit 1; }
echo "$out/shop-540x960.png $out/shop-1080x1920.png $out/podium.png"
# The screens before the race: the tutorial hint before the first touch, the settings panel (its
# button tapped through the pointer path halfway through) and the developer overlay.
screen() {  # NAME SIZE ARGS...
    local name=$1 size=$2; shift 2
    "$bin" --window "$size" --screenshot "$out/$name.png" --data-dir "$work/$name" "$@" >"$work/$name.log" 2>&1 ||
        { echo "screenshots.sh: $name failed:" >&2; cat "$work/$name.log" >&2; exit 1; }
    echo "$out/$name.png"
}
for size in 540x960 1080x1920; do
    tag=-$size
    [ "$size" = 540x960 ] && tag=
    screen "tutorial$tag" "$size" --frames 60
    screen "settings$tag" "$size" --frames 120 --press MenuCanvas/GamePanel/SettingsButton
done
screen debugger 540x960 --autoplay --only-level 0 --levels 3 --seed 1 --frames 200 --report "$work/debugger.json" --debug-overlay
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
