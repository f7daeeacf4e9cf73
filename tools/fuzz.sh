#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs each for a while. Not part of the default test run.
#   tools/fuzz.sh [seconds-per-target] [target...]     (default: 60 seconds, every target)
# TALVORA_FUZZ_BUILD chooses the build folder (default: build-fuzz).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=${TALVORA_FUZZ_BUILD:-$root/build-fuzz}
"$root/tools/ensure-packages.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVORA_FUZZ=ON -DTALVORA_TESTS=OFF -DTALVORA_BENCH=OFF >/dev/null
cmake --build "$build"
targets=("$@")
if ((${#targets[@]} == 0)); then
  mapfile -t targets < <(find "$build/fuzz" -maxdepth 1 -type f -executable -name 'fuzz_*' -printf '%f\n' | sort)
fi
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  mkdir -p "$corpus"
  seeds=()
  [[ -d "$root/fuzz/seeds/$t" ]] && seeds=("$root/fuzz/seeds/$t")
  echo "== $t for ${seconds}s"
  QT_QPA_PLATFORM=offscreen "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    "$corpus" "${seeds[@]}"
done
