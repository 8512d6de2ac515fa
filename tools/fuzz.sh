#!/usr/bin/env bash
# Builds the fuzz targets (in build-san, with the sanitizers) and runs each for SECONDS, several at
# once. Each target works on a corpus outside the repo (its seeds, plus what an earlier run with the
# same LASTSPOT_FUZZ_OUT found); inputs that crash are saved there too and listed at the end. Exits
# non-zero when any target crashed.
#   tools/fuzz.sh SECONDS [NAME...]     (LASTSPOT_FUZZ_JOBS: targets at once, default: the cores)
#   LASTSPOT_FUZZ_OUT=DIR               (default: a new directory under $TMPDIR or /tmp)
#   LASTSPOT_FUZZ_WORKERS=N             (processes per target, default 1: a slow target on many cores)
set -euo pipefail
cd "$(dirname "$0")/.."
if (($# < 1)) || ! [[ $1 =~ ^[0-9]+$ ]] || (($1 < 1)); then
  echo "usage: tools/fuzz.sh SECONDS [NAME...]" >&2
  exit 2
fi
seconds=$1
shift
repo=$PWD
source tools/fuzz-seeds.sh

tools/setup.sh
CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" \
  -DLASTSPOT_WERROR=ON -DLASTSPOT_SANITIZE=ON -DLASTSPOT_FUZZ=ON -DLASTSPOT_BENCH=OFF >/dev/null
cmake --build build-san -j"$(nproc)" --target lastspot_fuzzers

names=("$@")
if ((${#names[@]} == 0)); then
  for f in fuzz/*Fuzz.cpp; do
    n=$(basename "$f" .cpp)
    names+=("${n%Fuzz}")
  done
fi
out=${LASTSPOT_FUZZ_OUT:-$(mktemp -d "${TMPDIR:-/tmp}/lastspot-fuzz.XXXXXX")}
mkdir -p "$out"
# The content targets read the authored files through links; a snapshot keeps a long campaign
# steady while the repo's content is being edited (a half-written file would stop every target).
if [ -z "${LASTSPOT_CONTENT_DIR:-}" ]; then
    rm -rf "$out/content"
    cp -r content "$out/content"
    export LASTSPOT_CONTENT_DIR="$out/content"
fi
jobs=${LASTSPOT_FUZZ_JOBS:-$(nproc)}
workers=${LASTSPOT_FUZZ_WORKERS:-1}
[[ $workers =~ ^[1-9][0-9]*$ ]] || { echo "tools/fuzz.sh: LASTSPOT_FUZZ_WORKERS must be a whole number above 0" >&2; exit 2; }
echo "Fuzzing ${names[*]} for ${seconds}s each, $jobs at once; corpora, crashes and logs in $out"

fuzz_one() {
  local name=$1 bin="$repo/build-san/fuzz/fuzz_$1"
  local dict="$repo/fuzz/$name.dict"
  [ -f "$dict" ] || dict="$repo/fuzz/json.dict"
  # A corpus already in $out (an earlier run's) is kept and grown: a long campaign may come in
  # several runs. Crashes are this run's own.
  rm -rf "$out/crashes/$name"
  mkdir -p "$out/corpus/$name" "$out/crashes/$name"
  local seeds=()
  read -ra seeds <<<"$(seed_dirs "$name")"
  ((${#seeds[@]})) && for s in "${seeds[@]}"; do cp -r "$s/." "$out/corpus/$name/"; done
  # One child process at a time that goes on after a crash, so one known fault does not hide the
  # rest of the run; every crashing input is kept.
  (cd "$out/crashes/$name" && "$bin" -fork="$workers" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -dict="$dict" \
    -artifact_prefix="$out/crashes/$name/" "$out/corpus/$name") >"$out/$name.log" 2>&1 || true
}
export -f fuzz_one seed_dirs
export repo out seconds workers
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzz_one {}'

status=0
for name in "${names[@]}"; do
  # The fork mode's last status line: "#<runs>: cov: ... time: <seconds>s job: ...".
  last=$(grep -E '^#[0-9]+: cov:' "$out/$name.log" | tail -1 || true)
  runs=$(sed -nE 's/^#([0-9]+):.*/\1/p' <<<"$last")
  took=$(sed -nE 's/.* time: ([0-9]+)s.*/\1/p' <<<"$last")
  rate=?
  [ -n "$runs" ] && [ -n "$took" ] && ((took > 0)) && rate=$((runs / took))
  found=$(find "$out/crashes/$name" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'oom-*' -o -name 'timeout-*' -o -name 'leak-*' \) | sort)
  count=$(grep -c . <<<"$found" || true)
  printf '%-10s %12s inputs %8s inputs/s  %s faulty input(s)\n' "$name" "${runs:-?}" "$rate" "$count"
  if [ -z "$last" ]; then
    echo "  no status line: see $out/$name.log"
    status=1
  fi
  if ((count > 0)); then
    status=1
    sed 's/^/  /' <<<"$found"
  fi
done
exit $status
