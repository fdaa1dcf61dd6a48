#!/usr/bin/env bash
# Runs Zoraz from a fresh checkout: installs what is missing, builds what it installs (no test
# suites), installs into a per-user prefix (default ~/.local, or $ZORAZ_PREFIX) with every
# server registered, then starts the control window through zoraz-start, which starts the robot
# simulator when no robot is attached (and stops it when the window closes) and, without a
# display, runs the demo script against the simulator instead.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${ZORAZ_PREFIX:-$HOME/.local}
bash scripts/install.sh "$prefix"
exec "$prefix/lib/zoraz/zoraz-start" "$@"
