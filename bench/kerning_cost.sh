#!/usr/bin/env bash
# What kerning costs an LVGL export: the GB2312 hanzi (B0A1 to F7FE) with ASCII (20 to 7E), from
# Droid Sans Fallback at 29 pixels, 4 bits per pixel, timed three ways:
#   kern      tessarine-cli export --to lvgl-bin (kerning kept, the default)
#   no-kern   the same with --no-kerning
#   lv        lv_font_conv's default run of the same characters (it kerns too)
# Targets: kerning at most 15 % of the export's time; the export with kerning at least 100 x
# faster than lv_font_conv's default run.
#
#   bench/kerning_cost.sh CLI [LV_FONT_CONV] [RUNS]
#
# CLI is a Release build of tessarine-cli; LV_FONT_CONV defaults to the bootstrap's install.
# Ours run RUNS times each, taking turns (default 7); lv_font_conv, which takes half a minute,
# three times. Medians are printed.
set -euo pipefail

cli=${1:?tessarine-cli path}
lv=${2:-/opt/lv_font_conv/node_modules/.bin/lv_font_conv}
runs=${3:-7}
font=/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
[[ -f $font ]] || { echo "missing $font (Debian package fonts-droid-fallback)" >&2; exit 1; }
[[ -x $lv ]] || { echo "missing lv_font_conv at $lv (scripts/bootstrap installs it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/symbols.txt" <<'PY'
import sys
chars = [chr(c) for c in range(0x20, 0x7F)]
for row in range(0xB0, 0xF8):
    for cell in range(0xA1, 0xFF):
        try:
            chars.append(bytes([row, cell]).decode("gb2312"))
        except UnicodeDecodeError:
            pass
open(sys.argv[1], "w", encoding="utf-8").write("".join(chars))
print(len(chars), "characters", file=sys.stderr)
PY

kern_cmd=("$cli" export --to lvgl-bin --bpp 4 --font-file "$font" --height 29 --no-bold
  --code-page gb2312 --start B0A1 --end F7FE --range 20-7E --out "$work/kern")
nokern_cmd=("${kern_cmd[@]}" --no-kerning)
nokern_cmd[${#kern_cmd[@]} - 1]="$work/nokern"
lv_cmd=("$lv" --font "$font" --size 29 --bpp 4 --format bin --no-compress
  --symbols "$(cat "$work/symbols.txt")" -o "$work/lv.bin")

wall() {
  local -n cmd=$1
  local start end
  start=$(date +%s.%N)
  "${cmd[@]}" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

for name in kern_cmd nokern_cmd; do wall "$name" >/dev/null; done
times_kern=() times_nokern=() times_lv=()
for ((i = 0; i < runs; i++)); do
  times_kern+=("$(wall kern_cmd)")
  times_nokern+=("$(wall nokern_cmd)")
done
for ((i = 0; i < 3; i++)); do times_lv+=("$(wall lv_cmd)"); done
t_kern=$(printf '%s\n' "${times_kern[@]}" | median)
t_nokern=$(printf '%s\n' "${times_nokern[@]}" | median)
t_lv=$(printf '%s\n' "${times_lv[@]}" | median)

"${kern_cmd[@]}" | grep '^Kerning' || true
printf 'export, kerning       %8.3f s  %10d bytes\n' "$t_kern" "$(stat -c %s "$work/kern.bin")"
printf 'export, --no-kerning  %8.3f s  %10d bytes\n' "$t_nokern" "$(stat -c %s "$work/nokern.bin")"
printf 'lv_font_conv default  %8.3f s  %10d bytes\n' "$t_lv" "$(stat -c %s "$work/lv.bin")"
echo "kerning's share of the export: $(echo "scale=1; 100 * ($t_kern - $t_nokern) / $t_kern" | bc) % (target <= 15)"
echo "speed-up over lv_font_conv's default run: $(echo "scale=1; $t_lv / $t_kern" | bc) x (target >= 100)"
