#!/usr/bin/env bash
# Installs Zoraz into a per-user prefix (default ~/.local) and registers every server in the
# user's registry store: the installation folder, the module list, then each server.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${1:-$HOME/.local}
bash scripts/install-deps.sh
bash scripts/build.sh
cmake --install build --prefix "$prefix" >/dev/null
folder="$prefix/lib/zoraz"
"$folder/zoraz-register" --install-folder "$folder"
servers=()
for so in "$folder"/*.so; do
  case "$(basename "$so")" in lib*) ;; *) servers+=("$so") ;; esac
done
"$folder/zoraz-register" "${servers[@]}"
