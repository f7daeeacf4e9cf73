#!/usr/bin/env bash
# Installs what is missing, builds every target and runs every test; then builds the tests of the
# readers of outside files and of the platform layer with AddressSanitizer and
# UndefinedBehaviorSanitizer in a folder of their own and runs them.
#   tools/test.sh [build-folder]     (default: build; the sanitizer build goes to <build-folder>-sanitize)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
sanitize_build=$build-sanitize
# The test programs the sanitizer build makes and runs (their tests carry the program's name as label).
sanitize_tests=(
  address_tests
  attributelist_tests
  browser_tests
  browserpages_tests
  cutter_tests
  data_tests
  draw_tests
  drawaddons_tests
  drawclipboard_tests
  drawpage_tests
  elevation_tests
  engine_tests
  formats_tests
  gpx_tests
  kml_tests
  manylayers_tests
  nmea32_tests
  nmea_tests
  nmeaparser_tests
  overlay_tests
  ovl_tests
  platform_tests
  qnt_tests
  shape_tests
  topicpages_tests
  topinfo_tests
  topinfolayer_tests
  trails_tests
  vectordata_tests
  vectorlines_tests
)
"$root/tools/ensure-packages.sh"

werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/talvora-ccache}
export QT_QPA_PLATFORM=offscreen
status=0

echo "== Build and tests"
# No debug information in the test build and only line tables in the sanitizer build: with full
# debug information the two builds need many gigabytes of disk and link far slower.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DTALVORA_WERROR=$werror >/dev/null
cmake --build "$build"
(cd "$build" && ctest --output-on-failure -j "$(nproc)") || status=1

echo "== Sanitizer build and tests (AddressSanitizer, UndefinedBehaviorSanitizer): ${sanitize_tests[*]}"
cmake -S "$root" -B "$sanitize_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DTALVORA_SANITIZE=ON -DTALVORA_BENCH=OFF >/dev/null
cmake --build "$sanitize_build" --target "${sanitize_tests[@]}"
labels=$(IFS='|'; echo "^(${sanitize_tests[*]})\$")
(cd "$sanitize_build" &&
  ASAN_OPTIONS=halt_on_error=1:detect_stack_use_after_return=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    LSAN_OPTIONS=suppressions=$root/tools/lsan-suppressions.txt \
    ctest --output-on-failure -j "$(nproc)" -L "$labels") || status=1
exit $status
