#!/usr/bin/env bash
# Builds the fault-injection test (every engine allocation can be made to fail)
# under AddressSanitizer in build-faults (or the folder given as $1) and runs it
# with leak checking.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build-faults}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLVAREN_WERROR=ON \
  -DOLVAREN_ALLOCATION_FAULTS=ON -DOLVAREN_SANITIZE=ON -DOLVAREN_BUILD_APP=OFF \
  -DOLVAREN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" --parallel 4 --target allocation_faults_test >/dev/null
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build_dir/bin/allocation_faults_test"
