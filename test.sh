#!/usr/bin/env bash
# Installs what is missing, builds (Debug, warnings as errors) and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/bootstrap"
export QT_QPA_PLATFORM=offscreen

cmake -S "$here" -B "$here/build-debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSARINE_WERROR=ON
cmake --build "$here/build-debug"
ctest --test-dir "$here/build-debug" --output-on-failure
