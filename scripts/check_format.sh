#!/usr/bin/env bash
# Checks that every tracked .cpp and .h file is as clang-format leaves it under
# the project's .clang-format, lists the files that differ and fails if any do.
#   bash scripts/check_format.sh           the check
#   bash scripts/check_format.sh --fix     formats those files in place
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format="${CLANG_FORMAT:-clang-format}"

mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
differ=()
for file in "${files[@]}"; do
  if ! "$clang_format" --dry-run -Werror "$file" >/dev/null 2>&1; then
    differ+=("$file")
  fi
done

if [ "${#differ[@]}" -eq 0 ]; then
  echo "format: all ${#files[@]} files as clang-format leaves them"
  exit 0
fi
if [ "${1:-}" = "--fix" ]; then
  "$clang_format" -i "${differ[@]}"
  echo "format: formatted ${#differ[@]} files"
  exit 0
fi
echo "format: ${#differ[@]} of ${#files[@]} files differ from .clang-format" \
  "(bash scripts/check_format.sh --fix formats them):" >&2
printf '  %s\n' "${differ[@]}" >&2
exit 1
