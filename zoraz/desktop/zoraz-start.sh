#!/usr/bin/env bash
# zoraz-start: starts the Zoraz control window. When no robot is attached it first starts the
# robot simulator zoraz-sim and stops it again when the window closes. Without a display it
# says so and runs the demo script against a simulator instead, printing what the robot did.
#
#   zoraz-start          the control window (or the demo when there is no display)
#   zoraz-start --demo   the demo only, always against a private simulator
set -euo pipefail

here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
robot_class='{6427A340-DEE1-40C8-A119-3AB8BC9F9D58}'
state_dir=${XDG_STATE_HOME:-$HOME/.local/state}/zoraz
sim_pid=""
scratch=""

# shellcheck disable=SC2317  # called by the EXIT trap
stop_sim() {
  if [ -n "$sim_pid" ] && kill -0 "$sim_pid" 2>/dev/null; then
    kill -TERM "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  sim_pid=""
  if [ -n "$scratch" ]; then
    rm -rf "$scratch"
    scratch=""
  fi
}
trap stop_sim EXIT
trap 'exit 130' INT TERM

device_root() {
  if [ -n "${ZORAZ_DEVICE_ROOT:-}" ]; then
    echo "$ZORAZ_DEVICE_ROOT"
  elif [ -n "${XDG_RUNTIME_DIR:-}" ]; then
    echo "$XDG_RUNTIME_DIR/zoraz/devices"
  else
    echo "/tmp/zoraz-$(id -u)/devices"
  fi
}

# True when a robot (real or a simulator already running) answers on its device node.
robot_present() {
  local node rc
  for node in "$(device_root)/$robot_class"/*/ZORAZ; do
    [ -e "$node" ] || continue
    rc=0
    "$here/zorazctl" status >/dev/null 2>&1 || rc=$?
    # 69: nothing could be opened. Any other answer means a robot is there, even a silent one.
    [ "$rc" -ne 69 ] && return 0
  done
  return 1
}

# Starts zoraz-sim in the background with its printout in $1; waits until its node is up.
start_sim() {
  local log=$1
  shift
  mkdir -p "$(dirname "$log")"
  "$here/zoraz-sim" --device-root "$(device_root)" "$@" >"$log" 2>&1 &
  sim_pid=$!
  local node
  node="$(device_root)/$robot_class/sim0/ZORAZ"
  for _ in $(seq 1 100); do
    [ -S "$node" ] && return 0
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "zoraz-start: the robot simulator did not start; its output:" >&2
  cat "$log" >&2
  return 1
}

has_display() {
  [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]
}

no_camera() {
  ! compgen -G "/dev/video*" >/dev/null
}

run_demo() {
  # A private device root: the demo never moves a real robot.
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/zoraz-demo-XXXXXX")
  export ZORAZ_DEVICE_ROOT="$scratch/devices"
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    mkdir -m 700 "$scratch/runtime"
    export XDG_RUNTIME_DIR="$scratch/runtime"
  fi
  local log="$scratch/zoraz-sim.log"
  start_sim "$log" --state standby --init-ms 1000 --confirm-ms 100
  echo "Switching the simulated robot on..."
  "$here/zorazctl" power on --timeout 10
  echo
  echo "Running the demo script $here/demo/demo.rbt:"
  local status=0
  "$here/zorazctl" run "$here/demo/demo.rbt" || status=$?
  echo
  echo "What the robot did (as the simulator received it):"
  sed 's/^/  /' "$log"
  return $status
}

if [ "${1:-}" = "--demo" ]; then
  run_demo
  exit $?
fi

if ! has_display; then
  echo "No display is available (DISPLAY and WAYLAND_DISPLAY are not set), so the Zoraz control"
  echo "window cannot open. Running the demo script against the robot simulator instead."
  echo
  run_demo
  exit $?
fi

# Without a camera the video module shows its test pattern camera.
if [ -z "${ZORAZ_VIRTUAL_DEVICES:-}" ] && no_camera; then
  export ZORAZ_VIRTUAL_DEVICES=1
fi

if robot_present; then
  echo "A robot is attached at $(device_root)."
else
  log="$state_dir/zoraz-sim.log"
  start_sim "$log"
  echo "No robot is attached: the robot simulator stands in for it (its printout: $log)."
fi
status=0
"$here/zoraz" "$@" || status=$?
exit $status
