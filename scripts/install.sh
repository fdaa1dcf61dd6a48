#!/usr/bin/env bash
# Installs Zoraz into a per-user prefix (default ~/.local) and registers every server in the
# user's registry store: the installation folder, the module list, then each server.
# It builds only what it installs, in a folder of its own (build-install, without the test suites
# and benchmarks), so a first run does not compile every test before the window shows.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${1:-$HOME/.local}
bash scripts/install-deps.sh
bash scripts/build.sh build-install -DZORAZ_BUILD_TESTS=OFF
cmake --install build-install --prefix "$prefix" >/dev/null
folder="$prefix/lib/zoraz"
"$folder/zoraz-register" --install-folder "$folder"
servers=()
for so in "$folder"/*.so; do
  case "$(basename "$so")" in lib*) ;; *) servers+=("$so") ;; esac
done
"$folder/zoraz-register" "${servers[@]}"
