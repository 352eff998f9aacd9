#!/usr/bin/env bash
# Assembles the R package r/olvaren with the engines' and the workflow steps'
# sources in a staging folder (default build-r/), builds its tarball and runs
# R CMD check on it. The package's src/ cannot reach outside its folder in a
# tarball, so the sources are copied into src/vendor of the staged copy; the
# repository's r/olvaren is left as it is.
#
#   bash r/build.sh [staging-folder] [--no-check]
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$repo/build-r}"
check=1
[ "${2:-}" = "--no-check" ] && check=0
if ! command -v R >/dev/null; then
  echo "r/build.sh: R is not installed (bash scripts/install-deps.sh installs it as root)" >&2
  exit 1
fi
mkdir -p "$out"
out="$(cd "$out" && pwd)"
rm -rf "$out/olvaren" "$out/olvaren.Rcheck" "$out"/olvaren_*.tar.gz
mkdir -p "$out/olvaren"
(cd "$repo/r/olvaren" && tar --exclude=./src/vendor --exclude='*.o' --exclude='*.so' \
  --exclude=./src/Makevars -cf - .) | (cd "$out/olvaren" && tar -xf -)
sh "$repo/r/olvaren/tools/copy-sources.sh" "$repo" "$out/olvaren/src/vendor"
cd "$out"
MAKEFLAGS="-j${OLVAREN_R_JOBS:-4}" R CMD build olvaren
tarball="$(ls olvaren_*.tar.gz)"
echo "built $out/$tarball"
if [ "$check" -eq 1 ]; then
  # No LaTeX on the machine: the PDF manual is left out; the HTML help is checked.
  [ -x "$repo/build/bin/olvaren" ] && export OLVAREN_CLI="$repo/build/bin/olvaren"
  MAKEFLAGS="-j${OLVAREN_R_JOBS:-4}" _R_CHECK_FORCE_SUGGESTS_=true \
    R CMD check --no-manual "$tarball"
fi
