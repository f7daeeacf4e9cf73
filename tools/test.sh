#!/usr/bin/env bash
# Installs what is missing, builds every target and runs every test.
#   tools/test.sh [build-folder]     (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/tools/ensure-packages.sh"

werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/talvora-ccache}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORA_WERROR=$werror >/dev/null
cmake --build "$build"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
