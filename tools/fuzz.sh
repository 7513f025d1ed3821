#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang++ in build-fuzz and runs them.
#   bash tools/fuzz.sh                  every target for a short fixed number of inputs (CI)
#   bash tools/fuzz.sh NAME [SECONDS]   one target (exchange, decoders, settings, codepage) for
#                                       SECONDS (600 unless given); the inputs it finds are
#                                       kept in build-fuzz/corpus/NAME, a fault's input in
#                                       build-fuzz/faults/
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(exchange decoders settings codepage)
if [ $# -gt 0 ] && [[ ! " ${targets[*]} " == *" $1 "* ]]; then
  echo "usage: $0 [${targets[*]// /|} [SECONDS]]" >&2
  exit 2
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DZORVAT_FUZZ=ON -DZORVAT_BUILD_UI=OFF -DZORVAT_BUILD_BENCH=OFF -DZORVAT_WERROR=ON >/dev/null
cmake --build build-fuzz --target zorvat_fuzz -j "$(nproc)"
mkdir -p build-fuzz/faults

# run NAME NEW-INPUTS-FOLDER OPTIONS...: the seeds of fuzz/corpus/NAME are read, never written.
run() {
  local name=$1 found=$2
  shift 2
  mkdir -p "$found"
  "build-fuzz/fuzz/fuzz_$name" "$@" -artifact_prefix="build-fuzz/faults/$name-" \
      "$found" "fuzz/corpus/$name"
}

if [ $# -gt 0 ]; then
  run "$1" "build-fuzz/corpus/$1" -max_total_time="${2:-600}" -print_final_stats=1
  exit
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for name in "${targets[@]}"; do
  if ! run "$name" "$scratch/$name" -runs=20000 -seed=1 >"$scratch/$name.log" 2>&1; then
    tail -n 60 "$scratch/$name.log"
    echo "fuzz_$name found a fault; its input is in build-fuzz/faults/" >&2
    exit 1
  fi
  echo "fuzz_$name: 20000 inputs, no fault"
done
