#!/usr/bin/env bash
# End to end: the GB2312 hanzi (B0A1 to F7FE) from Droid Sans Fallback at 29 pixels, 4 bits per
# pixel, with tessarine-cli (--no-bold --format gray4) and with lv_font_conv
# (--bpp 4 --format bin --no-compress) converting the same characters from the same font.
#
#   bench/compare_lv_font_conv.sh CLI LV_FONT_CONV [RUNS]
#
# CLI is a Release build of tessarine-cli; LV_FONT_CONV the lv_font_conv script of an npm
# install made outside the repository (npm install lv_font_conv@1.5.3). Uses hyperfine when it
# is installed, otherwise times RUNS runs of each (default 5) with bash's time.
set -euo pipefail

cli=${1:?tessarine-cli path}
lv=${2:?lv_font_conv path}
runs=${3:-5}
font=/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
[[ -f $font ]] || { echo "missing $font (Debian package fonts-droid-fallback)" >&2; exit 1; }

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

tess_cmd="'$cli' gb2312 --font-file '$font' --height 29 --no-bold --format gray4 \
  --start B0A1 --end F7FE --out '$work/tess' --replace"
lv_cmd="'$lv' --font '$font' --size 29 --bpp 4 --format bin --no-compress \
  --symbols \"\$(cat '$work/symbols.txt')\" -o '$work/lv.bin'"

if command -v hyperfine >/dev/null; then
  hyperfine --warmup 1 --runs "$runs" -N "bash -c \"$tess_cmd >/dev/null 2>&1\"" \
    "bash -c \"$lv_cmd\""
else
  for name in tess lv; do
    cmd=${name}_cmd
    bash -c "${!cmd}" >/dev/null 2>&1  # warm-up
    for ((i = 1; i <= runs; i++)); do
      start=$(date +%s.%N)
      bash -c "${!cmd}" >/dev/null 2>&1
      end=$(date +%s.%N)
      echo "$name run $i: $(echo "$end - $start" | bc) s"
    done
  done
fi
ls -l "$work"/tess.bin "$work"/lv.bin
