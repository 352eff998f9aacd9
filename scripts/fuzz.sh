#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz (or $OLVAREN_FUZZ_BUILD)
# and runs each for a bounded time from its seed corpus fuzz/corpus/<target>/
# with the dictionary fuzz/formats.dict.
#   bash scripts/fuzz.sh [seconds per target, default 60] [target ...]
# New inputs collect in <build>/fuzz-corpus/<target>/, findings in
# <build>/fuzz-findings/<target>/; the script fails when a target finds one.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
build_dir="${OLVAREN_FUZZ_BUILD:-build-fuzz}"

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOLVAREN_WERROR=ON -DOLVAREN_BUILD_FUZZ=ON -DOLVAREN_BUILD_TESTS=OFF \
  -DOLVAREN_BUILD_BENCH=OFF -DOLVAREN_BUILD_APP=OFF >/dev/null
cmake --build "$build_dir" --parallel 4 >/dev/null

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for program in "$build_dir"/bin/*_fuzz; do
    targets+=("$(basename "$program")")
  done
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=()
for target in "${targets[@]}"; do
  corpus="$build_dir/fuzz-corpus/$target"
  findings="$build_dir/fuzz-findings/$target"
  mkdir -p "$corpus" "$findings" "fuzz/corpus/$target"
  log="$build_dir/fuzz-$target.log"
  echo "fuzzing $target for ${seconds}s"
  # A run of one input longer than 10 s is a hang; more than 2 GB of memory a finding.
  if ! "$build_dir/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -dict=fuzz/formats.dict -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
    failed+=("$target")
    tail -n 60 "$log"
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$log" | tail -n 2 || true
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "findings in: ${failed[*]} (inputs in $build_dir/fuzz-findings/)" >&2
  exit 1
fi
