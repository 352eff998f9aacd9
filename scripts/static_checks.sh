#!/usr/bin/env bash
# The static checks, each run whatever the others find, failing at the end if
# any failed:
#   1. every tracked .cpp and .h as clang-format leaves it (scripts/check_format.sh);
#   2. a clang build of the whole tree (desktop programs, tests and benchmarks)
#      with warnings as errors, in build-clang (or the folder given as $1);
#   3. clang-tidy with the root's .clang-tidy over every source file of that
#      build, and over the fuzz targets with the compile commands of a fuzz
#      configuration (configured only, not built).
# Installs what is missing first (clang, clang-tidy and clang-format among it).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build-clang}"
fuzz_commands="$build_dir/fuzz-commands"
jobs="$(nproc)"
sources="^$PWD/(engine|workflow|cli|app|programs|tests|bench|examples|fuzz|python)/"

bash scripts/install-deps.sh

failed=()

echo "static checks: format"
bash scripts/check_format.sh || failed+=(format)

echo "static checks: clang build with warnings as errors in $build_dir"
mkdir -p "$build_dir"
# Qt 6 is required by the desktop programs, so a configuration without it fails here.
if ! CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOLVAREN_WERROR=ON >"$build_dir/configure.log" 2>&1; then
  cat "$build_dir/configure.log" >&2
  failed+=("clang build")
elif ! grep -q '^CMAKE_CXX_COMPILER:FILEPATH=.*clang++' "$build_dir/CMakeCache.txt"; then
  echo "$build_dir was configured with another compiler; remove it" >&2
  failed+=("clang build")
elif ! cmake --build "$build_dir" --parallel "$jobs" >"$build_dir/build.log" 2>&1; then
  # Each failed step with what the compiler said, up to the next step ninja starts.
  sed -n '/^FAILED:/,/^\[[0-9]*\/[0-9]*\]/p' "$build_dir/build.log" | head -n 80 >&2
  failed+=("clang build")
fi

echo "static checks: clang-tidy"
tidy_ok=true
if [ -f "$build_dir/compile_commands.json" ]; then
  run-clang-tidy -p "$build_dir" -j "$jobs" -quiet "$sources" >"$build_dir/clang-tidy.log" 2>&1 ||
    tidy_ok=false
else
  tidy_ok=false
fi
if CC=clang CXX=clang++ cmake -S . -B "$fuzz_commands" -G Ninja -DOLVAREN_BUILD_FUZZ=ON \
    -DOLVAREN_BUILD_TESTS=OFF -DOLVAREN_BUILD_BENCH=OFF -DOLVAREN_BUILD_APP=OFF \
    >/dev/null 2>&1; then
  run-clang-tidy -p "$fuzz_commands" -j "$jobs" -quiet "^$PWD/fuzz/" \
    >>"$build_dir/clang-tidy.log" 2>&1 || tidy_ok=false
else
  tidy_ok=false
fi
if [ "$tidy_ok" = false ]; then
  # The findings, without the colour codes, each with the lines clang-tidy shows under it.
  sed -E 's/\x1b\[[0-9;]*m//g' "$build_dir/clang-tidy.log" |
    grep -E -A3 '^/.*: (error|warning):' | head -n 200 >&2 || true
  echo "clang-tidy: the whole log is $build_dir/clang-tidy.log" >&2
  failed+=(clang-tidy)
fi

if [ "${#failed[@]}" -gt 0 ]; then
  echo "static checks failed: ${failed[*]}" >&2
  exit 1
fi
echo "static checks passed"
