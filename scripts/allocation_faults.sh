#!/usr/bin/env bash
# Builds the engine tests in the fault-injection build (every engine allocation
# can be made to fail; the tests' OLVAREN_ALLOCATION_FAULTS cases run) under
# AddressSanitizer and UndefinedBehaviorSanitizer in build-faults (or the
# folder given as $1), and runs them with leak checking.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build-faults}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLVAREN_WERROR=ON \
  -DOLVAREN_ALLOCATION_FAULTS=ON -DOLVAREN_SANITIZE=ON -DOLVAREN_BUILD_APP=OFF \
  -DOLVAREN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" --parallel 4 >/dev/null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 600
