#!/usr/bin/env bash
# Installs what is missing, then runs three stages (see docs/testing.md):
#   1. debug  - Debug build, warnings as errors, every test;
#   2. asan   - the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer:
#               any report, leaks included, fails the run;
#   3. fuzz   - every libFuzzer target for a short, bounded time.
# TESSARINE_STAGES="debug asan" (any subset, in any order) runs only the stages named.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc)
stages=${TESSARINE_STAGES:-debug asan fuzz}
fuzz_seconds=${TESSARINE_FUZZ_SECONDS:-20}

timings=()
stage_start() {
  echo "=== test.sh: $1 ==="
  stage_name=$1
  stage_began=$SECONDS
}
stage_end() {
  timings+=("$(printf '%-8s %4d s' "$stage_name" $((SECONDS - stage_began)))")
}
wants() { [[ " $stages " == *" $1 "* ]]; }

stage_start bootstrap
"$here/scripts/bootstrap" --tests
stage_end

export QT_QPA_PLATFORM=offscreen

if wants debug; then
  stage_start debug
  cmake -S "$here" -B "$here/build-debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSARINE_WERROR=ON
  cmake --build "$here/build-debug"
  ctest --test-dir "$here/build-debug" --output-on-failure --parallel "$jobs"
  stage_end
fi

if wants asan; then
  stage_start asan
  # -fno-sanitize-recover=all is set by TESSARINE_SANITIZE: the first report ends the program.
  # allocator_may_return_null lets the "library too large" paths see a failed allocation as
  # the program would without ASan. The slow unwind gives leak stacks that pass through
  # fontconfig and Qt their function names, which the narrow suppressions in tests/lsan.supp
  # match on. Warnings are left to the debug stage: -O1 makes GCC emit extra, mostly false,
  # flow warnings (-Wclobbered, -Wmaybe-uninitialized) that would only make this stage fragile.
  export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:abort_on_error=0:fast_unwind_on_malloc=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$here/tests/lsan.supp:print_suppressions=0
  cmake -S "$here" -B "$here/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" -DTESSARINE_SANITIZE=ON -DTESSARINE_BUILD_BENCH=OFF
  cmake --build "$here/build-asan"
  ctest --test-dir "$here/build-asan" --output-on-failure --parallel "$jobs"
  unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
  stage_end
fi

if wants fuzz; then
  stage_start fuzz
  fuzz_dir=$here/build-fuzz
  cmake -S "$here" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
    -DCMAKE_CXX_COMPILER=clang++ -DTESSARINE_FUZZ=ON -DTESSARINE_BUILD_UI=OFF \
    -DTESSARINE_BUILD_BENCH=OFF -DTESSARINE_BUILD_TESTS=ON
  targets=(fuzz_parsers fuzz_pipeline fuzz_names fuzz_inspect fuzz_export_readers)
  cmake --build "$fuzz_dir" --target "${targets[@]}"
  passed=0
  failed=0
  for target in "${targets[@]}"; do
    # New inputs go to the build folder's corpus; the committed seeds are only read.
    mkdir -p "$fuzz_dir/corpus/$target" "$fuzz_dir/crashes/$target"
    if ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:abort_on_error=0 \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$fuzz_dir/bin/$target" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
      -artifact_prefix="$fuzz_dir/crashes/$target/" \
      "$fuzz_dir/corpus/$target" "$here/tests/fuzz/corpus/$target" \
      >"$fuzz_dir/$target.log" 2>&1; then
      passed=$((passed + 1))
      echo "fuzz: $target: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$fuzz_dir/$target.log" | tail -n 1)"
    else
      failed=$((failed + 1))
      tail -n 60 "$fuzz_dir/$target.log"
      echo "fuzz: $target FAILED; reproduce with: $fuzz_dir/bin/$target" \
        "$fuzz_dir/crashes/$target/<crash file>" >&2
    fi
  done
  stage_end
  echo "fuzz: $passed passed, $failed failed"
  ((failed == 0)) || exit 1
fi

echo "=== test.sh: stage times ==="
printf '%s\n' "${timings[@]}"
