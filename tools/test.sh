#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test; builds the browser version and
# runs its tests under node and in headless Chromium (tools/web.sh --test); then builds a second tree with
# clang, AddressSanitizer and UndefinedBehaviorSanitizer (build-san) and runs there every test, a
# 100-level autoplay and each fuzz target briefly over its seed corpus. Any sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
start=$SECONDS
stage() { echo "== $* ($((SECONDS - start))s)"; }

stage "gcc build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLASTSPOT_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
# Cheap and early: a fault in the authored content is named here, file, object and field, before
# the tests that would trip over it.
stage "content check"
build/lastspot --validate --content content
stage "gcc tests"
ctest --test-dir build --output-on-failure -j"$(nproc)"

# The browser build (em++), its engine-layer and core tests under node and the page in headless
# Chromium; a failure stops the command here.
stage "browser build and tests"
tools/web.sh --test

# -O1: builds much faster than -O2 and still runs the tests and the autoplay quickly.
stage "sanitizer build"
CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" \
  -DLASTSPOT_WERROR=ON -DLASTSPOT_SANITIZE=ON -DLASTSPOT_FUZZ=ON -DLASTSPOT_BENCH=OFF >/dev/null
cmake --build build-san -j"$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lastspot-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The checks under the sanitizers all run, whatever fails first; the command fails at the end.
failed=()

stage "autoplay under the sanitizers"
mkdir "$scratch/data"
if ! build-san/lastspot --headless --autoplay --levels 100 --seed 1 --data-dir "$scratch/data" \
  --report "$scratch/report.json" >"$scratch/autoplay.log" 2>&1 ||
  grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$scratch/autoplay.log"; then
  tail -n 60 "$scratch/autoplay.log"
  failed+=("the 100-level autoplay under the sanitizers (log above)")
fi

# A fixed seed and number of runs: the same short amount of work on every run.
stage "fuzz targets over their seed corpora"
source tools/fuzz-seeds.sh
for bin in build-san/fuzz/fuzz_*; do
  name=${bin##*/fuzz_}
  dict=fuzz/$name.dict
  [ -f "$dict" ] || dict=fuzz/json.dict
  work=$scratch/fuzz/$name
  mkdir -p "$work/corpus" "$work/found"
  seeds=()
  read -ra seeds <<<"$(seed_dirs "$name")"
  if "$bin" -seed=1 -runs="${LASTSPOT_FUZZ_RUNS:-2000}" -timeout=10 -dict="$dict" \
    -artifact_prefix="$work/found/" "$work/corpus" "${seeds[@]}" >"$work/log" 2>&1; then
    echo "fuzz_$name: $(grep -oE '^Done [0-9]+ runs in [0-9]+ second\(s\)' "$work/log" || echo done)"
  else
    grep -E '^(==[0-9]+==|SUMMARY|terminate|  what|.*runtime error|fuzz check)' "$work/log" | head -n 20
    for f in "$work"/found/*; do
      [ -f "$f" ] && echo "fuzz_$name input (base64): $(base64 -w0 "$f")"
    done
    failed+=("fuzz_$name (input above; replay it with $bin FILE)")
  fi
done

# Last, so that the command ends with ctest's summary.
stage "tests under the sanitizers"
ctest --test-dir build-san --output-on-failure -j"$(nproc)" || failed+=("the tests under the sanitizers")
if ((${#failed[@]})); then
  printf 'FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
