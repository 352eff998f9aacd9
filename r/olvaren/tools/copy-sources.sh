#!/bin/sh
# Copies the engines' and the workflow steps' sources that the package compiles
# from the repository at $1 into the folder $2 (src/vendor), keeping the folder
# layout so that their includes hold. A file whose copy is already the same is
# left alone, so that an installation from the repository recompiles only what
# changed.
set -eu
repo="$1"
into="$2"
# Every engine folder and every folder of the workflow, so that a new folder of
# the workflow reaches the package without a change here.
folders="engine/common engine/numeric engine/comparison engine/summary engine/evaluation
$(cd "$repo" && for folder in workflow/*/; do
  # convert reads files through ReadStat, which the package does not link.
  [ "$folder" = workflow/convert/ ] || printf '%s ' "${folder%/}"
done)"
copy() {
  mkdir -p "$into/$(dirname "$1")"
  if ! cmp -s "$repo/$1" "$into/$1"; then cp "$repo/$1" "$into/$1"; fi
}
for folder in $folders; do
  for file in "$repo/$folder"/*.cpp "$repo/$folder"/*.h; do
    [ -f "$file" ] && copy "${file#"$repo"/}"
  done
done
for file in engine/engine_calls.cpp engine/engine_calls.h engine/engines.h \
  engine/in_process_engines.cpp engine/in_process_engines.h; do
  copy "$file"
done
