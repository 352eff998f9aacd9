#!/usr/bin/env bash
# Configures and builds Olvaren in build/ (or the folder given as $1) with
# warnings treated as errors. Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
shift || true
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLVAREN_WERROR=ON "$@" >/dev/null
cmake --build "$build_dir" --parallel
