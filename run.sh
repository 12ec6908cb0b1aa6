#!/usr/bin/env bash
# Installs what is missing, builds (Release) and opens the window.
# With arguments, runs the command line instead: ./run.sh gb2312 --out Font_
# The first run installs the program's packages (scripts/bootstrap) and configures the build;
# later runs only let the build catch up with the sources (ninja re-runs CMake by itself when a
# CMakeLists changed), so a command on a current build starts at once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$here/build
stamp=$build/.run-sh-ready
if [[ ! -f $stamp || ! -f $build/build.ninja || $here/scripts/bootstrap -nt $stamp ||
      $here/run.sh -nt $stamp ]]; then
  "$here/scripts/bootstrap"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTESSARINE_BUILD_TESTS=OFF -DTESSARINE_BUILD_BENCH=OFF >/dev/null
  touch "$stamp"
fi
# The build's own words go to stderr, but for ninja's note that there was nothing to do.
quiet() { grep -v -e '^ninja: no work to do\.$' -e '^ninja: Entering directory' >&2 || true; }
if (($# == 0)); then
  ninja -C "$build" 2>&1 | quiet
  exec "$build/bin/tessarine"
fi
ninja -C "$build" tessarine-cli 2>&1 | quiet
exec "$build/bin/tessarine-cli" "$@"
