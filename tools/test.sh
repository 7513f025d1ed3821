#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in each configuration below: the
# normal build; link and model alone, without Qt (they must never need it); and a build with
# AddressSanitizer, UndefinedBehaviorSanitizer and the standard library's own checks (halting
# on the first report).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)

# Tests never touch the user's own settings.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
export QT_QPA_PLATFORM=offscreen

# build_and_test FOLDER CMAKE-OPTIONS...: configures, builds and runs the tests in FOLDER.
build_and_test() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DZORVAT_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

build_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo

build_and_test build-noui -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVAT_BUILD_UI=OFF -DZORVAT_BUILD_BENCH=OFF

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
build_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DZORVAT_SANITIZE=ON -DZORVAT_BUILD_BENCH=OFF

# The fuzz targets (clang++, build-fuzz), each for a short fixed number of inputs.
bash tools/fuzz.sh
