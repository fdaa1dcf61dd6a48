#!/usr/bin/env bash
# Installs Zoraz into a per-user prefix (default ~/.local) and registers every server in the
# user's registry store: the installation folder, the module list, then each server.
# It builds in ./build only what it installs (the zoraz_product target: no test suites or
# benchmarks), so a first run does not compile every test before the window shows, and a tree
# that scripts/test.sh has built has nothing left to build.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${1:-$HOME/.local}
bash scripts/install-deps.sh
bash scripts/build.sh zoraz_product
cmake --install build --prefix "$prefix" >/dev/null
folder="$prefix/lib/zoraz"
"$folder/zoraz-register" --install-folder "$folder"
servers=()
for so in "$folder"/*.so; do
  case "$(basename "$so")" in lib*) ;; *) servers+=("$so") ;; esac
done
"$folder/zoraz-register" "${servers[@]}"
# A first selection of modules (timer, speech and the reminders), so reminders work from the
# first start; a selection the user has made already is kept.
"$folder/zoraz" --remember-household-modules
