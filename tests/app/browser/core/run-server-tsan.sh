#!/usr/bin/env bash
# Builds the page server's tests with ThreadSanitizer and runs the ones where CanServe runs on
# another thread while the accept thread serves. By hand only: ThreadSanitizer cannot share a
# build with the other sanitizers. Usage: run-server-tsan.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../../.." && pwd)
out=${1:-$root/build-server-tsan}
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_C_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$out" --target browser_tests
QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  "$out/tests/browser_tests" \
  --gtest_filter='*CanServeOnAnotherThread*:*AbReports*:*IdleSilent*:*ServersStopPromptly*:*Curl*'
