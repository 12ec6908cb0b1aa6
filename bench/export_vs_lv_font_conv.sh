#!/usr/bin/env bash
# End to end: the GB2312 hanzi (B0A1 to F7FE) from Droid Sans Fallback at 29 pixels, 4 bits per
# pixel, timed three ways, with the file sizes:
#   export    tessarine-cli export --to lvgl-bin --bpp 4 --code-page gb2312 --start B0A1 --end F7FE
#   lv        lv_font_conv --format bin --bpp 4 --no-compress of the same characters
#   gray4     tessarine-cli gb2312 --format gray4 of the same rows (the fixed-cell library)
# Targets: export and gray4 each at least 40 x faster than lv; the export's file at most 3 %
# larger; export at most 1.5 x the gray4 time.
#
#   bench/export_vs_lv_font_conv.sh CLI [LV_FONT_CONV] [RUNS]
#
# CLI is a Release build of tessarine-cli; LV_FONT_CONV defaults to the bootstrap's install
# (/opt/lv_font_conv). Each command runs once to warm up, then the three take turns RUNS times
# (default 5); the median wall time of each is printed.
set -euo pipefail

cli=${1:?tessarine-cli path}
lv=${2:-/opt/lv_font_conv/node_modules/.bin/lv_font_conv}
runs=${3:-5}
font=/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
[[ -f $font ]] || { echo "missing $font (Debian package fonts-droid-fallback)" >&2; exit 1; }
[[ -x $lv ]] || { echo "missing lv_font_conv at $lv (scripts/bootstrap installs it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The characters of rows B0 to F7, cells A1 to FE, that GB2312 assigns (6763 hanzi).
python3 - "$work/symbols.txt" <<'PY'
import sys
chars = []
for row in range(0xB0, 0xF8):
    for cell in range(0xA1, 0xFF):
        try:
            chars.append(bytes([row, cell]).decode("gb2312"))
        except UnicodeDecodeError:
            pass
open(sys.argv[1], "w", encoding="utf-8").write("".join(chars))
print(len(chars), "characters", file=sys.stderr)
PY

export_cmd=("$cli" export --to lvgl-bin --bpp 4 --font-file "$font" --height 29 --no-bold
  --code-page gb2312 --start B0A1 --end F7FE --out "$work/export")
lv_cmd=("$lv" --font "$font" --size 29 --bpp 4 --format bin --no-compress --no-kerning
  --symbols "$(cat "$work/symbols.txt")" -o "$work/lv.bin")
gray4_cmd=("$cli" gb2312 --font-file "$font" --height 29 --no-bold --format gray4
  --start B0A1 --end F7FE --out "$work/gray4" --replace)

# Wall time in seconds of one run of the command named by $1 (an array's name).
wall() {
  local -n cmd=$1
  local start end
  start=$(date +%s.%N)
  "${cmd[@]}" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

# The median of the numbers on standard input.
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Each command runs once to warm up; then the three take turns, so that a machine that is
# slower for a while slows all three alike.
for name in export_cmd lv_cmd gray4_cmd; do wall "$name" >/dev/null; done
times_export=() times_lv=() times_gray4=()
for ((i = 0; i < runs; i++)); do
  times_export+=("$(wall export_cmd)")
  times_lv+=("$(wall lv_cmd)")
  times_gray4+=("$(wall gray4_cmd)")
done
t_export=$(printf '%s\n' "${times_export[@]}" | median)
t_lv=$(printf '%s\n' "${times_lv[@]}" | median)
t_gray4=$(printf '%s\n' "${times_gray4[@]}" | median)
# lv_font_conv's default run also searches the font for kerning pairs, which takes most of its
# time; this font has none, so its file is the same. With WITH_KERNING=1 that run is timed too
# (three runs: it takes half a minute each).
if [[ ${WITH_KERNING:-0} == 1 ]]; then
  lv_kern_cmd=("${lv_cmd[@]}")
  for i in "${!lv_kern_cmd[@]}"; do
    [[ ${lv_kern_cmd[$i]} == --no-kerning ]] && unset 'lv_kern_cmd[$i]'
  done
  lv_kern_cmd=("${lv_kern_cmd[@]}")
  lv_kern_cmd[${#lv_kern_cmd[@]} - 1]="$work/lv_kern.bin"
  times_kern=()
  for ((i = 0; i < 3; i++)); do times_kern+=("$(wall lv_kern_cmd)"); done
  t_kern=$(printf '%s\n' "${times_kern[@]}" | median)
fi

s_export=$(stat -c %s "$work/export.bin")
s_lv=$(stat -c %s "$work/lv.bin")
s_gray4=$(stat -c %s "$work/gray4.bin")

printf 'export --to lvgl-bin  %8.3f s  %10d bytes\n' "$t_export" "$s_export"
printf 'lv_font_conv bin      %8.3f s  %10d bytes\n' "$t_lv" "$s_lv"
printf 'gb2312 gray4          %8.3f s  %10d bytes\n' "$t_gray4" "$s_gray4"
if [[ -n ${t_kern:-} ]]; then
  printf 'lv_font_conv, kerning  %8.3f s  %10d bytes\n' "$t_kern" "$(stat -c %s "$work/lv_kern.bin")"
  echo "speed-up over lv_font_conv's default run (kerning search): $(echo "scale=1; $t_kern / $t_export" | bc) x"
fi
echo "speed-up over lv_font_conv: export $(echo "scale=1; $t_lv / $t_export" | bc) x," \
  "gray4 $(echo "scale=1; $t_lv / $t_gray4" | bc) x (target >= 40 each)"
echo "file size against lv_font_conv: $(echo "scale=2; 100 * ($s_export - $s_lv) / $s_lv" | bc) % (target <= 3)"
echo "export time / gray4 time: $(echo "scale=2; $t_export / $t_gray4" | bc) (target <= 1.5)"
