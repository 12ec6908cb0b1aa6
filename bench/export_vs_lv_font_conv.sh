#!/usr/bin/env bash
# End to end: the GB2312 hanzi (B0A1 to F7FE) from Droid Sans Fallback at 29 pixels, 4 bits per
# pixel, timed three ways, with the file sizes:
#   export    tessarine-cli export --to lvgl-bin --bpp 4 --code-page gb2312 --start B0A1 --end F7FE
#   lv        lv_font_conv --format bin --bpp 4 --no-compress of the same characters
#   gray4     tessarine-cli gb2312 --format gray4 of the same rows (the fixed-cell library)
# Targets: export at least 30 x faster than lv, its file at most 3 % larger; export at most
# 1.5 x the gray4 time.
#
#   bench/export_vs_lv_font_conv.sh CLI [LV_FONT_CONV] [RUNS]
#
# CLI is a Release build of tessarine-cli; LV_FONT_CONV defaults to the bootstrap's install
# (/opt/lv_font_conv). Each command runs once to warm up, then RUNS times (default 5); the
# median wall time is printed.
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

# Median wall time in seconds of `runs` runs of the command named by $1 (an array's name).
median() {
  local -n cmd=$1
  local times=() start end
  "${cmd[@]}" >/dev/null 2>&1  # warm-up
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s.%N)
    "${cmd[@]}" >/dev/null 2>&1
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

t_export=$(median export_cmd)
t_lv=$(median lv_cmd)
t_gray4=$(median gray4_cmd)
s_export=$(stat -c %s "$work/export.bin")
s_lv=$(stat -c %s "$work/lv.bin")
s_gray4=$(stat -c %s "$work/gray4.bin")

printf 'export --to lvgl-bin  %8.3f s  %10d bytes\n' "$t_export" "$s_export"
printf 'lv_font_conv bin      %8.3f s  %10d bytes\n' "$t_lv" "$s_lv"
printf 'gb2312 gray4          %8.3f s  %10d bytes\n' "$t_gray4" "$s_gray4"
echo "speed-up over lv_font_conv: $(echo "scale=1; $t_lv / $t_export" | bc) x (target >= 30)"
echo "file size against lv_font_conv: $(echo "scale=2; 100 * ($s_export - $s_lv) / $s_lv" | bc) % (target <= 3)"
echo "export time / gray4 time: $(echo "scale=2; $t_export / $t_gray4" | bc) (target <= 1.5)"
