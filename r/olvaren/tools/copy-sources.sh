#!/bin/sh
# Copies the engines' and the workflow steps' sources that the package compiles
# from the repository at $1 into the folder $2 (src/vendor), keeping the folder
# layout so that their includes hold. A file whose copy is already the same is
# left alone, so that an installation from the repository recompiles only what
# changed.
set -eu
repo="$1"
into="$2"
folders="engine/common engine/numeric engine/comparison engine/summary engine/evaluation
workflow/common workflow/summary workflow/comparison workflow/evaluation workflow/report
workflow/describe"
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
