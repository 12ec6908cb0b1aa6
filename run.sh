#!/usr/bin/env bash
# Installs what is missing, builds (Release) and opens the window.
# With arguments, runs the command line instead: ./run.sh gb2312 --out Font_
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/bootstrap"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTESSARINE_BUILD_TESTS=OFF -DTESSARINE_BUILD_BENCH=OFF >/dev/null
if (($# == 0)); then
  cmake --build "$here/build" >&2
  exec "$here/build/bin/tessarine"
fi
cmake --build "$here/build" --target tessarine-cli >&2
exec "$here/build/bin/tessarine-cli" "$@"
