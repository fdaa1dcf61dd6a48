#!/usr/bin/env bash
# Compares the CPU time of 10 s of preview plus capture at 640 × 480, 30 frames per second,
# made through the video module (zorazctl capture) with the same pipeline run by
# gst-launch-1.0. Uses the virtual camera and microphone, a private registry and temporary
# folder; never fails the build. Usage: benchmarks/media/capture_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export ZORAZ_REGISTRY_DIR=$work/registry ZORAZ_VIRTUAL_DEVICES=1 ZORAZ_REAL_DEVICES=0
export ZORAZ_VIRTUAL_CAMERA_SIZE=640x480 TMPDIR=$work XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=offscreen
mkdir -p "$ZORAZ_REGISTRY_DIR"
# The installation's registry: the module list key, the kernel and the video module, with the
# frame rate forced to 30 as the settings page would.
cat > "$ZORAZ_REGISTRY_DIR/machine.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Korvane\Zoraz Modules]

[HKEY_LOCAL_MACHINE\Software\Korvane\Zoraz Video]
"UseFrameRate"=dword:00000001
"FrameRate"=dword:00051615
REG
"$build/bin/zoraz-register" "$build/bin/Hubcore.so" "$build/bin/Lensor.so" > /dev/null

cpu() {  # user+system seconds of a command and its children
    /usr/bin/time -f "%U %S" -o "$work/time" "$@" > /dev/null 2>&1 || true
    awk '{ printf "%.2f", $1 + $2 }' "$work/time"
}

lensor=$(cpu "$build/bin/zorazctl" capture --seconds "$seconds" "$work/lensor.avi")

pipeline() {
    timeout -k 5 -s INT "$seconds" gst-launch-1.0 -e \
        videotestsrc is-live=true pattern=ball ! video/x-raw,format=I420,width=640,height=480 ! videorate \
        ! video/x-raw,framerate=30/1 ! tee name=t \
        t. ! queue leaky=2 max-size-buffers=0 max-size-bytes=67108864 max-size-time=2000000000 ! valve \
        ! videoconvert ! mux. \
        t. ! queue leaky=2 max-size-buffers=2 ! valve ! videoconvert ! video/x-raw,format=BGRx ! videoconvert \
        ! fakesink sync=false \
        audiotestsrc is-live=true wave=sine freq=440 volume=0.2 samplesperbuffer=441 \
        ! audio/x-raw,format=S16LE,rate=22050,channels=1 ! queue leaky=2 max-size-time=1000000000 ! valve \
        ! volume ! audioconvert ! mux. \
        avimux name=mux ! filesink location="$work/launch.avi"
    # The module's copy is flushed to disk before it replaces the user's file: do the same.
    cp "$work/launch.avi" "$work/launch-copy.avi"
    sync "$work/launch-copy.avi"
}
export -f pipeline
export seconds work
launch=$(cpu bash -c pipeline)

printf 'CPU seconds for %s s of preview and capture at 640x480, 30 fps:\n' "$seconds"
printf '  zorazctl capture (Lensor)  %s\n' "$lensor"
printf '  gst-launch-1.0 + cp + sync %s\n' "$launch"
awk -v a="$lensor" -v b="$launch" 'BEGIN { printf "  ratio                      %.2f (goal: at most 1.15)\n", a / b }'
ls -l "$work/lensor.avi" "$work/launch.avi" | awk '{ print "  " $5 " bytes  " $9 }'
