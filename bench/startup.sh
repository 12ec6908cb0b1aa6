#!/usr/bin/env bash
# What starting the command line costs: the process alone, a one-character preview drawn from a
# font file, and the same preview by family name (which reads fontconfig's configuration and
# matches the family). A preview by family should cost little more than the process start.
#
#   bench/startup.sh CLI [RUNS]
#
# CLI is a Release build of tessarine-cli. Each command runs once to warm the caches, then the
# three take turns RUNS times (default 20); the median and the fastest wall time of each are
# printed in milliseconds, with the load average, which the figures depend on.
set -euo pipefail

cli=${1:?tessarine-cli path}
runs=${2:-20}
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[[ -f $font ]] || { echo "missing $font (Debian package fonts-dejavu-core)" >&2; exit 1; }

python3 - "$cli" "$font" "$runs" <<'PY'
import os, statistics, subprocess, sys, time

cli, font, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
commands = {
    "process start (--version)": [cli, "--version"],
    "preview by file": [cli, "preview", "--font-file", font, "--text", "A", "--ascii"],
    "preview by family": [cli, "preview", "--font", "DejaVu Sans", "--text", "A", "--ascii"],
}

def wall(argv):
    start = time.perf_counter()
    subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return (time.perf_counter() - start) * 1000

for argv in commands.values():
    wall(argv)
times = {name: [] for name in commands}
for _ in range(runs):
    for name, argv in commands.items():
        times[name].append(wall(argv))
print("load average: %.2f %.2f %.2f" % os.getloadavg())
for name, t in times.items():
    print("%-28s median %7.2f ms   fastest %7.2f ms" % (name, statistics.median(t), min(t)))
PY
