#!/usr/bin/env bash
# Times `olvaren convert` on an SPSS file of 1,000,000 records and 20 numeric
# variables (two of them labelled, one with a user-missing code) against R's
# haven reading the same file, alone and followed by write.csv. Prints the
# median of the runs of each, in seconds. Needs Rscript with haven (Debian:
# r-cran-haven), which this script does not install.
#
#   bash bench/convert_bench.sh [build-dir] [runs]     (defaults: build, 5)
#
# The file is made once in the build folder (bench-convert/), then reused.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-5}"
olvaren="$build/bin/olvaren"
work="$build/bench-convert"
[ -x "$olvaren" ] || { echo "convert_bench: no $olvaren; build first" >&2; exit 1; }
if ! Rscript -e 'library(haven)' >/dev/null 2>&1; then
  echo "convert_bench: Rscript with haven is needed (Debian: r-cran-haven)" >&2
  exit 1
fi
mkdir -p "$work"
source_file="$work/survey.sav"
if [ ! -f "$source_file" ]; then
  Rscript -e '
    suppressPackageStartupMessages(library(haven))
    set.seed(1)
    n <- 1e6
    data <- as.data.frame(lapply(1:18, function(j) round(rnorm(n, 100 * j, 10 * j), 2)))
    names(data) <- sprintf("income_component_%02d", 1:18)
    data$region <- labelled(sample(1:5, n, TRUE), c(North = 1, East = 2, South = 3,
                                                    West = 4, Centre = 5))
    data$satisfaction <- labelled_spss(sample(c(1:5, 9), n, TRUE),
                                       c(low = 1, high = 5, refused = 9), na_values = 9)
    write_sav(data, commandArgs(TRUE)[1])' "$source_file"
fi

# The median of the wall-clock seconds of runs of a command.
median_of() {
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

olvaren_median=$(median_of "$olvaren" convert "$source_file" "$work/olvaren.csv" --force)
read_median=$(median_of Rscript -e 'invisible(haven::read_sav(commandArgs(TRUE)[1]))' \
  "$source_file")
write_median=$(median_of Rscript -e \
  'write.csv(haven::read_sav(commandArgs(TRUE)[1]), commandArgs(TRUE)[2], row.names = FALSE)' \
  "$source_file" "$work/haven.csv")
echo "1,000,000 x 20 SPSS file, median of $runs runs (seconds, wall clock):"
echo "  olvaren convert (data, options and labels files)  $olvaren_median"
echo "  haven::read_sav alone (R started included)         $read_median"
echo "  haven::read_sav + write.csv                        $write_median"
