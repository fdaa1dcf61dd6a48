#!/usr/bin/env bash
# Configures (once) and builds the tree with two jobs.
#   scripts/build.sh                       everything, tests and benchmarks included, in ./build
#   scripts/build.sh FOLDER [OPTION...]    in FOLDER, configured with the given CMake options
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build}
shift || true
if [ ! -f "$folder/build.ninja" ]; then
  cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
fi
cmake --build "$folder" -j2
