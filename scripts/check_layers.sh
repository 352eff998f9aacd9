#!/usr/bin/env bash
# Checks that the folders keep their layers: every #include "..." of a source
# file names a header of its own folder or of a folder the table below lets it
# use; the top-level CMakeLists defines no library or program of a subfolder;
# the forms link no engine library (they load ocomp_dll at run time); only the
# Qt rendering and the programs include Qt. Prints every breach and fails.
#
#   bash scripts/check_layers.sh [source-root]
#
# Exempt: tests/ (except tests/caller), fuzz/ and bench/. They test, fuzz and
# measure the modules of any layer through their own headers, internals
# included, and nothing includes them.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# Each folder and the folders (or single headers) it may include besides its
# own. A header belongs to the longest folder of the table that holds it.
layers='
engine/common
engine/numeric      engine/common
engine/comparison   engine/common engine/numeric
engine/summary      engine/common engine/numeric
engine/evaluation   engine/common engine/numeric
engine              engine/common engine/numeric engine/comparison engine/summary engine/evaluation
workflow/common     engine/common
workflow/summary    workflow/common engine/engines.h engine/common/codes.h engine/common/variable_name.h
workflow/comparison workflow/common engine/common/codes.h
workflow/evaluation workflow/common engine/common/codes.h
workflow/report     workflow/common workflow/evaluation workflow/perturb engine/common engine/evaluation
workflow/shape      engine/common
workflow/perturb    workflow/common workflow/summary workflow/shape engine/common
workflow/describe   workflow/common workflow/summary workflow/shape engine/common
workflow/failure    workflow/common workflow/summary workflow/comparison workflow/evaluation engine/common engine/evaluation
cli                 workflow/common workflow/summary workflow/comparison workflow/evaluation workflow/report workflow/shape workflow/describe workflow/failure workflow/convert workflow/perturb engine engine/common engine/numeric engine/comparison engine/summary engine/evaluation
workflow/convert    workflow/common workflow/summary engine/common
app/ui
app/shell           app/ui workflow/common workflow/convert workflow/shape/european_csv.h engine/ocomp_dll.h engine/engines.h
app/summary         app/ui app/shell workflow/common workflow/summary engine/ocomp_dll.h
app/comparison      app/ui app/shell workflow/common workflow/comparison engine/ocomp_dll.h
app/evaluation      app/ui app/shell workflow/common workflow/evaluation workflow/report/html_report.h engine/ocomp_dll.h
app/qt              app/ui
app/suite           app/ui app/shell app/summary app/comparison app/evaluation workflow/common workflow/summary workflow/comparison workflow/evaluation engine/ocomp_dll.h
programs            app/ui app/shell app/summary app/comparison app/evaluation app/qt app/suite workflow/common engine/ocomp_dll.h
examples
tests/caller        engine/ocomp_dll.h
r                   engine engine/common engine/evaluation workflow/common workflow/summary workflow/comparison workflow/evaluation workflow/report workflow/describe workflow/failure
python              workflow/common workflow/summary workflow/comparison workflow/evaluation workflow/report workflow/describe workflow/failure workflow/perturb engine engine/common engine/evaluation
'
exempt='tests fuzz bench'

sources="$(find . \( -path ./.git -o -path './build*' -o -path ./.cache -o -path ./r/olvaren/src/vendor \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | LC_ALL=C sort)"

breaches="$(
  {
    printf '%s\n' "$layers" | sed '/^[[:space:]]*$/d' | sed 's/^/L /'
    printf 'E %s\n' $exempt
    printf '%s\n' "$sources" | while IFS= read -r file; do
      grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
        sed 's/^\([0-9]*\):.*include[[:space:]]*"\([^"]*\)".*/\1 \2/' |
        sed "s|^|I $file |" || true
      printf 'F %s\n' "$file"
    done
  } | awk '
    # The folder of the table that holds path (longest first), or "".
    function layer_of(path,    best, name) {
      best = ""
      for (name in allowed)
        if (index(path, name "/") == 1 && length(name) > length(best)) best = name
      return best
    }
    function is_exempt(path,    name) {
      for (name in exempt_set) if (index(path, name "/") == 1) return 1
      return 0
    }
    $1 == "L" { allowed[$2] = " "; for (i = 3; i <= NF; i++) allowed[$2] = allowed[$2] $i " "; next }
    $1 == "E" { exempt_set[$2] = 1; next }
    $1 == "F" {
      if (!is_exempt($2) && layer_of($2) == "" && $2 ~ /\//)
        print $2 ": a folder the layer table does not know (add it to scripts/check_layers.sh)"
      next
    }
    $1 == "I" {
      file = $2; line = $3; target = $4
      from = layer_of(file)
      if (from == "" || is_exempt(file) && from != "tests/caller") next
      if (index(allowed[from], " " target " ")) next
      to = layer_of(target)
      if (to == from) next
      if (to != "" && index(allowed[from], " " to " ")) next
      print file ":" line ": " from " may not include " target
    }'
)"

# The top level has options and folders only; each folder defines its own targets.
top_targets="$(grep -nE '^[[:space:]]*add_(library|executable|custom_target)[[:space:]]*\(' CMakeLists.txt || true)"
if [ -n "$top_targets" ]; then
  breaches+=$'\n'"$(printf '%s\n' "$top_targets" | sed 's/^/CMakeLists.txt:/; s/$/  (define it in its folder)/')"
fi

# The forms reach the engines only through ocomp_dll, loaded at run time, so no
# build file of app/ links an engine library or the workflow folders over one.
# Three exceptions: the evaluation form writes the report of its results with
# the report's writer, which reads the results and differences files with the
# engines' readers and calls no engine; the shell converts a file of a
# statistics package picked in a tool's file list with the conversion, which
# reads through ReadStat, writes with the engines' common writers and calls no
# engine either; and the shell converts a semicolon file picked there with the
# shape's rewriting of such files (european_csv.h, its only header the shell
# includes), which reads and writes with the engines' common readers and writers
# and calls no engine.
app_links="$(grep -nE 'ocomp_(core|common|numeric|comparison|summary|evaluation)\b|olvaren_(report|shape|describe|workflow|convert)\b' \
  $(find app -name CMakeLists.txt) /dev/null |
  sed -E '/^app\/evaluation\/CMakeLists.txt:/s/olvaren_report//g' |
  sed -E '/^app\/shell\/CMakeLists.txt:/s/olvaren_(convert|shape)//g' |
  grep -E 'ocomp_(core|common|numeric|comparison|summary|evaluation)\b|olvaren_(report|shape|describe|workflow|convert)\b' || true)"
if [ -n "$app_links" ]; then
  breaches+=$'\n'"$(printf '%s\n' "$app_links" | sed 's/$/  (the forms call the engines through ocomp_dll)/')"
fi

# Qt stays in the rendering of the forms and the programs' main.
qt_includes="$(printf '%s\n' "$sources" | grep -vE '^(app/qt|programs|tests/qt)/' |
  xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' /dev/null || true)"
if [ -n "$qt_includes" ]; then
  breaches+=$'\n'"$(printf '%s\n' "$qt_includes" | sed 's/$/  (only app\/qt and programs\/ include Qt)/')"
fi

breaches="$(printf '%s\n' "$breaches" | sed '/^[[:space:]]*$/d')"
if [ -n "$breaches" ]; then
  printf '%s\n' "$breaches" >&2
  echo "check_layers: $(printf '%s\n' "$breaches" | wc -l) breach(es) of the layers" >&2
  exit 1
fi
echo "check_layers: $(printf '%s\n' "$sources" | wc -l) files keep their layers"
