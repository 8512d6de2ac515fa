#!/usr/bin/env bash
# Builds the browser version of the game into build-web/ and serves it on 127.0.0.1, printing the
# address (Ctrl+C stops the server). --build-only builds and stops there; --port N picks the port
# (default 8080, 0 for any free one); --test builds the browser's test programs too and runs them
# under node, then the page in headless Chromium. Installs what it needs, as the other tools do.
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
test=0
port=8080
while (($#)); do
  case "$1" in
    --build-only) build_only=1 ;;
    --test) test=1 ;;
    --port) port=${2:?--port needs a number}; shift ;;
    -h | --help) sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

tools/setup.sh
packages=(emscripten fonts-dejavu-core nlohmann-json3-dev libstb-dev googletest)
((test)) && packages+=(chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Any node of 18 or later serves; Debian's when there is none.
command -v node >/dev/null || missing+=(nodejs)
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The linker's JavaScript tools need the system's node modules.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DLASTSPOT_WERROR=ON -DLASTSPOT_BENCH=OFF \
  >/dev/null
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
cmake --build build-web --target lastspot -j"$jobs"

total=0
echo "Download, gzip-compressed as served:"
for f in index.html lastspot.js lastspot.wasm lastspot.data; do
  size=$(stat -c %s "build-web/site/$f.gz")
  total=$((total + size))
  printf '  %-14s %9d bytes (%d uncompressed)\n' "$f" "$size" "$(stat -c %s "build-web/site/$f")"
done
printf '  %-14s %9d bytes\n' total "$total"

if ((test)); then
  # The engine layer's and the core's test programs (the rest of the game's run natively only), and
  # the desktop's pinned autoplay, which must come out the same here.
  web_tests=(test_platform test_core test_same_race)
  cmake --build build-web --target "${web_tests[@]}" -j"$jobs"
  # puppeteer-core drives the system's Chromium (it downloads no browser of its own).
  mkdir -p build-web/npm
  cp tools/web/package.json tools/web/package-lock.json build-web/npm/
  (cd build-web/npm && npm ci --no-audit --no-fund --loglevel=error)
  names=$(IFS='|'; echo "${web_tests[*]}|web_page")
  ctest --test-dir build-web --output-on-failure --no-tests=error -R "^($names)\$"
  exit 0
fi
((build_only)) && exit 0
exec node tools/web/serve.js build-web/site "$port"
