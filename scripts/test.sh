#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (the Python package's too).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The Python package's module is built too, so that its tests (the ctest
# python_package) run; a missing pybind11 stops the configuration with its name.
bash scripts/build.sh build -DOLVAREN_BUILD_PYTHON=ON
if ! /usr/bin/python3 -c 'import numpy, pandas, pytest, sklearn, matplotlib' 2>/dev/null; then
  echo "The Python package's tests need numpy, pandas, pytest, scikit-learn and matplotlib" >&2
  echo "for /usr/bin/python3: run scripts/install-deps.sh as root" >&2
  exit 1
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
# The R package's tests, against the command-line tool just built.
bash r/test.sh build
