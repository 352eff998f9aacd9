#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the desktop program
# Olvaren_evaluation when a display is available; otherwise the whole example
# evaluation through the command-line tool, ending with the path of its report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  reason="there is no display (DISPLAY and WAYLAND_DISPLAY are not set)"
elif [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
  reason="QT_QPA_PLATFORM=offscreen shows no windows"
else
  exec build/bin/Olvaren_evaluation
fi
echo "Olvaren_evaluation not started: $reason." >&2
echo "Running the example evaluation through the command-line tool instead." >&2
out_dir="${OLVAREN_OUT:-$PWD/build/example-output}"
build/bin/olvaren run examples/true_data.txt examples/perturbed_data.txt \
  examples/final_data.txt --out "$out_dir"
