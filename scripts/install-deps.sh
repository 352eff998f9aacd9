#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Olvaren needs.
# As root it installs what is missing (quietly, idempotently); otherwise it
# prints the exact apt-get line to run and fails if anything is missing.
# With --windows it installs instead what the Windows cross build and its
# check need (scripts/windows-check.sh): MinGW-w64 for 32-bit Windows and
# wine32, for which the i386 architecture is added to dpkg.
# R and the packages that build and check the R package r/olvaren are
# among the packages of the ordinary set-up, and so is ReadStat, through which
# `olvaren convert` reads SPSS, Stata and SAS files, and toml++ and nlohmann-json,
# with which `olvaren study` reads its study file.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6test6 libgl-dev
  xvfb xauth
  clang libclang-rt-14-dev clang-tidy clang-format
  chromium
  r-base-core
  r-base-dev r-cran-cpp11 r-cran-testthat r-cran-knitr r-cran-rmarkdown r-cran-mice r-cran-rpart
  python3-dev python3-venv pybind11-dev python3-pybind11
  python3-numpy python3-pandas python3-pytest python3-sklearn python3-matplotlib
  libreadstat-dev
  libtomlplusplus-dev nlohmann-json3-dev
)
foreign_architecture=""
if [ "${1:-}" = "--windows" ]; then
  packages=(cmake ninja-build g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386)
  foreign_architecture=i386
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  if [ -n "$foreign_architecture" ] &&
    ! dpkg --print-foreign-architectures | grep -qx "$foreign_architecture"; then
    dpkg --add-architecture "$foreign_architecture"
  fi
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "Olvaren needs these packages; run as root:" >&2
  if [ -n "$foreign_architecture" ]; then
    echo "  dpkg --add-architecture $foreign_architecture && apt-get update" >&2
  fi
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
