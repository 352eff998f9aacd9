#!/usr/bin/env bash
# Times olvaren study on 3 methods x 10 replicates of 100,000 records x 20
# variables against the methods' own runs on the same perturbed files, which
# the study should take less than twice the time of: the suite's share (the
# perturbations, the evaluations, the tables and the report) is to stay small.
#
#   bash bench/study_bench.sh [BUILD_DIR] [REPEATS] [JOBS]
#
# The data come from a fixed seed; the methods are the example study's scripts
# (mean, median and nearest-neighbour hot deck). Each figure is the median of
# REPEATS runs (3), with JOBS runs at a time (4) in both the study and the
# methods' own runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
repeats="${2:-3}"
jobs="${3:-4}"
python=/usr/bin/python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$python" - "$work" <<'PY'
import sys
import numpy as np
folder = sys.argv[1]
rng = np.random.default_rng(20240)
n = 100_000
base = rng.normal(size=n)
columns, types = [np.arange(1, n + 1).astype(str)], [1]
for v in range(12):
    x = 50 + 10 * (0.6 * base + 0.8 * rng.normal(size=n))
    columns.append(np.char.mod("%.2f", x)); types.append(1)
for v in range(4):
    columns.append(np.clip(np.round(2.5 + base + rng.normal(size=n)), 1, 4).astype(int).astype(str)); types.append(2)
for v in range(4):
    columns.append(rng.integers(1, 6, size=n).astype(str)); types.append(3)
names = ["id"] + [f"v{i}" for i in range(1, len(columns))]
with open(f"{folder}/true.txt", "w") as f:
    f.write(",".join(names) + "\n")
    for row in zip(*columns):
        f.write(",".join(row) + "\n")
with open(f"{folder}/true_ss_opt.txt", "w") as f:
    f.write(f"// Options file\n//input File\ntrue.txt\n//Number of observations\n {n} \n"
            f"//Number of variables\n {len(names)} \n//Input delineator\n 2 \n"
            "//Not appllicable bound\n 0 \n//Header\n 1 \n//Use weights\n 0 \n"
            "//Results file\ntrue_sst.txt\n//Variable information\n")
    for name, kind in zip(names, types):
        f.write(f"//Variable <var>{name}<\\var>\n//Variable type\n {kind} \n")
        if kind != 1:
            codes = [1, 2, 3, 4] if kind == 2 else [1, 2, 3, 4, 5]
            f.write(f"//Categories\n {len(codes)} \n  " + " ".join(map(str, codes)) + "\n")
        f.write("//End of variable\n")
    f.write("//End of file\n")
PY

scripts="$root/examples/study"
cat >"$work/study.toml" <<TOML
true_data = "true.txt"
replicates = 10
[perturbation]
seed = 1
missing = 0.05
unit-100 = 0.005
misclassify = 0.01
[[methods]]
name = "mean"
command = ["$python", "$scripts/impute_mean.py", "{perturbed}", "{options}", "{final}"]
[[methods]]
name = "median"
command = ["$python", "$scripts/impute_mean.py", "--median", "{perturbed}", "{options}", "{final}"]
[[methods]]
name = "hotdeck"
command = ["$python", "$scripts/impute_hotdeck.py", "{perturbed}", "{options}", "{final}"]
TOML

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}

study_times=()
for ((i = 0; i < repeats; i++)); do
  study_times+=("$(seconds "$build/bin/olvaren" study "$work/study.toml" --out "$work/out" --jobs "$jobs")")
done

# The methods alone: the same 30 commands on the study's perturbed files, JOBS at a time.
: >"$work/commands"
for r in $(seq 1 10); do
  p="$work/out/replicates/rep$r/perturbed.txt"
  o="$work/true_ss_opt.txt"
  echo "$python $scripts/impute_mean.py $p $o $work/alone_mean_$r.txt" >>"$work/commands"
  echo "$python $scripts/impute_mean.py --median $p $o $work/alone_median_$r.txt" >>"$work/commands"
  echo "$python $scripts/impute_hotdeck.py $p $o $work/alone_hotdeck_$r.txt" >>"$work/commands"
done
method_times=()
for ((i = 0; i < repeats; i++)); do
  method_times+=("$(seconds xargs -P "$jobs" -L 1 env <"$work/commands")")
done

study="$(printf '%s\n' "${study_times[@]}" | median)"
methods="$(printf '%s\n' "${method_times[@]}" | median)"
in_study="$(awk -F, 'NR > 1 { s += $4 } END { printf "%.2f", s }' "$work/out/study_runs.csv")"
printf 'study of 3 methods x 10 replicates, 100000 records x 20 variables, %s jobs\n' "$jobs"
printf '  study (median of %s):          %8.2f s   (runs: %s)\n' "$repeats" "$study" "${study_times[*]}"
printf '  methods alone (median of %s):  %8.2f s   (runs: %s)\n' "$repeats" "$methods" "${method_times[*]}"
printf '  methods inside the study, summed over their runs: %.2f s\n' "$in_study"
printf '  ratio study / methods alone: %.2f (to stay below 2)\n' "$(awk -v a="$study" -v b="$methods" 'BEGIN { print a / b }')"
