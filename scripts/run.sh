#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the comparison of
# the bundled example files through the command-line tool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
out_dir="${OLVAREN_OUT:-$PWD/build/example-output}"
mkdir -p "$out_dir"
build/bin/olvaren compare examples/true_data.txt examples/perturbed_data.txt \
  --records 200 --vars 6 --delin comma --header --out "$out_dir/true_pert_res.txt"
