#!/usr/bin/env bash
# Installs the Debian packages the game builds with, when they are missing (clang, its sanitizer
# and fuzzer runtimes and llvm's symbolizer for the checked tree; valgrind for tools/profile.sh).
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libopenal-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri libegl1 libegl-mesa0
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev llvm valgrind)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
