#!/usr/bin/env bash
# Configures ./build (once) and builds it with two jobs.
#   scripts/build.sh            everything, test suites and benchmarks included
#   scripts/build.sh TARGET...  only these targets (and what they need)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build build -j2 "${targets[@]}"
