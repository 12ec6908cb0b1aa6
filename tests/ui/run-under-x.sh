#!/usr/bin/env bash
# Runs a window test program on a real X server: a 1024 x 768 Xvfb of its own with the openbox
# window manager, so that dialogs are framed, placed and sized as on a small desktop screen.
#   run-under-x.sh PROGRAM [ARGS...]
set -euo pipefail

for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "run-under-x: $tool is not installed" >&2; exit 1; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
[[ -s $work/display ]] || { echo "run-under-x: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
HOME=$work openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1  # openbox takes the screen before the first window maps
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work
"$@"
