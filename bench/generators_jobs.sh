#!/usr/bin/env bash
# The generators on one thread against the default (one per processor, at most 8):
#   gb2312   the GB2312 hanzi (rows B0 to F7) in gray4 from Droid Sans Fallback at height 29
#   unicode  the CJK block 4E00 to 9FFF from Noto Sans CJK SC Bold in a 64 x 64 cell
# each run RUNS times with --jobs 1 and without --jobs, taking turns (default 3); medians are
# printed with the load average before and after, and the two runs' libraries are compared.
#
#   bench/generators_jobs.sh CLI [RUNS]
#
# CLI is a Release build of tessarine-cli. Needs fonts-droid-fallback and fonts-noto-cjk.
set -euo pipefail

cli=$(readlink -f "${1:?tessarine-cli path}")
runs=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A cases=(
  [gb2312]="gb2312 --font 'Droid Sans Fallback' --height 29 --cell 32x32 --format gray4 --start B0A1 --end F7FE --replace"
  [unicode]="unicode --font 'Noto Sans CJK SC' --height 56 --cell 64x64 --start 4E00 --end 9FFF --replace"
)

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
seconds() {  # seconds DIR ARGS...: runs the command in DIR, prints its wall time
  local dir=$1
  shift
  local start end
  start=$(date +%s.%N)
  (cd "$dir" && eval "\"$cli\" $*" >/dev/null 2>&1)
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

echo "before: $(uptime)"
for name in gb2312 unicode; do
  mkdir -p "$work/one" "$work/all"
  one=() all=()
  for ((i = 0; i < runs; i++)); do
    one+=("$(seconds "$work/one" "${cases[$name]} --out L --jobs 1")")
    all+=("$(seconds "$work/all" "${cases[$name]} --out L")")
  done
  same=identical
  cmp -s "$work/one/L.bin" "$work/all/L.bin" || same=DIFFERENT
  printf '%-8s --jobs 1: %6.2f s   default: %6.2f s   libraries %s\n' "$name" \
    "$(printf '%s\n' "${one[@]}" | median)" "$(printf '%s\n' "${all[@]}" | median)" "$same"
  rm -rf "$work/one" "$work/all"
done
echo "after:  $(uptime)"
echo "processors: $(nproc)"
