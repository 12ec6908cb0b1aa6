#!/usr/bin/env bash
# Installs what is missing, builds (Release) and opens the window.
# With arguments, runs the command line instead: ./run.sh gb2312 --out Font_
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/bootstrap"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" >&2
if (($# == 0)); then
  if [[ -x "$here/build/bin/tessarine" ]]; then
    exec "$here/build/bin/tessarine"
  fi
  exec "$here/build/bin/tessarine-cli" --help
fi
exec "$here/build/bin/tessarine-cli" "$@"
