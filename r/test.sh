#!/usr/bin/env bash
# Installs the R package r/olvaren into build/r-library (recompiling only the
# sources that changed) and runs its tests, with OLVAREN_CLI naming the
# command-line tool of the CMake build so that the package's evaluation is
# compared with `olvaren run`. Fails when R is not installed.
#
#   bash r/test.sh [build-dir]
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$repo/build}"
# The tests run in the package's folder, so the build folder is made absolute.
build="$(cd "$build" && pwd)"
if ! command -v Rscript >/dev/null; then
  echo "r/test.sh: R is not installed, so the R package's tests cannot run;" >&2
  echo "bash scripts/install-deps.sh (as root) installs it" >&2
  exit 1
fi
if [ ! -x "$build/bin/olvaren" ]; then
  echo "r/test.sh: $build/bin/olvaren is missing; build first (bash scripts/build.sh)" >&2
  exit 1
fi
library="$build/r-library"
mkdir -p "$library"
MAKEFLAGS="-j${OLVAREN_R_JOBS:-4}" R CMD INSTALL --no-docs --no-multiarch \
  --library="$library" "$repo/r/olvaren" >"$build/r-install.log" 2>&1 || {
  cat "$build/r-install.log" >&2
  exit 1
}
cd "$repo/r/olvaren/tests/testthat"
OLVAREN_CLI="$build/bin/olvaren" R_LIBS="$library" Rscript -e \
  'testthat::test_dir(".", package = "olvaren", load_package = "installed", stop_on_failure = TRUE)'
