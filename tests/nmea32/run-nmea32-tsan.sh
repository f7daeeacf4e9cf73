#!/usr/bin/env bash
# Builds the GPS receiver stand-in's tests with ThreadSanitizer and runs them: the reader and
# playback threads against the calls of the GUI thread. By hand only: ThreadSanitizer cannot
# share a build with the other sanitizers. Usage: run-nmea32-tsan.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build-nmea32-tsan}
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORA_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_C_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$out" --target nmea32_tests
# The suppressions name the one report Qt's uninstrumented locks cause, with the reason.
QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 \
suppressions=$root/tests/nmea32/nmea32-tsan.supp" "$out/tests/nmea32_tests"
