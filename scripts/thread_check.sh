#!/usr/bin/env bash
# Builds the concurrent-calls test under ThreadSanitizer in build-tsan (or the
# folder given as $1) and runs it: the exports called from eight threads at once
# must touch no shared state.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build-tsan}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLVAREN_WERROR=ON \
  -DOLVAREN_BUILD_APP=OFF -DOLVAREN_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
  >/dev/null
cmake --build "$build_dir" --parallel 4 --target concurrent_calls_test >/dev/null
TSAN_OPTIONS=halt_on_error=1 "$build_dir/bin/concurrent_calls_test"
