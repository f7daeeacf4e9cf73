#!/usr/bin/env bash
# Builds the page cache's two-thread test with ThreadSanitizer and runs it. By hand only:
# ThreadSanitizer cannot be mixed with the default build or the other sanitizers.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
out=${1:-/tmp/talvora-cache-tsan}
mkdir -p "$out"
g++ -std=c++20 -O1 -g -fsanitize=thread -fno-omit-frame-pointer \
  -I"$root" -I"$root/app" -I"$root/tools/qdbwriter" \
  "$root/tests/app/tables/QdbCacheThreadTest.cpp" \
  "$root"/app/tables/QDB{Cache,Fields,File,Records}.cpp \
  "$root/tools/qdbwriter/QdbTableWriter.cpp" \
  "$root/platform/Stream.cpp" "$root/platform/Numbers.cpp" \
  -lgtest -lgtest_main -pthread -o "$out/cache_tsan_test"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$out/cache_tsan_test"
