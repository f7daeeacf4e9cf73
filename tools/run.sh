#!/usr/bin/env bash
# Installs what is missing, builds the program and the sample data set (edition 5; built once, and
# again only when its builder changes) and starts Talvora on it. Arguments go to the program.
#   tools/run.sh [program arguments]     (build folder: $TALVORA_BUILD, default build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALVORA_BUILD:-$root/build}
"$root/tools/ensure-packages.sh"

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/talvora-ccache}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The data set lies in the build folder, the parent of bin/, where the program looks first.
cmake --build "$build" --target Talvora sampledata
exec "$build/bin/Talvora" "$@"
