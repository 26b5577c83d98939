#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Levels` against `qlhost apply Brightness` on the same
# 6000 x 4000 RGB 8-bit uncompressed TIFF as bench/brightness/run.sh. Levels runs with all four
# blocks active (every per-pixel stage), Brightness at the settings of its own benchmark. Prints
# each filter's best wall time and peak memory over RUNS runs, and the ratio (target at most 2).
#
#   bench/levels/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=${1:-$source_dir/build}
qlhost=$build/Host/qlhost
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in "$qlhost" /usr/bin/time vips; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

export QL_PLUGIN_PATH=$build/plug-ins
export XDG_STATE_HOME=$work/state # no last-used values from the user's runs

# The input of the Brightness benchmark: a photo enlarged to 6000 x 4000, flat RGB, 8 bits.
input=$work/photo.tif
vips resize "$source_dir/samples/photos/astronaut.png" "$work/big.v" 11.71875 --vscale 7.8125
vips extract_band "$work/big.v" "$work/rgb.v" 0 --n 3
vips tiffsave "$work/rgb.v" "$input" --compression none

# Best wall seconds and largest peak RSS (KiB) of `runs` runs of the command.
measure() {
  local best="" peak=0 log=$work/time.log
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -v "$@" 2>"$log" >/dev/null
    local wall rss
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0;
                      for (k = 1; k <= n; k++) s = s * 60 + t[k]; print s}' "$log")
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
    if [[ -z $best ]] || awk -v a="$wall" -v b="$best" 'BEGIN {exit !(a < b)}'; then best=$wall; fi
    ((rss > peak)) && peak=$rss
  done
  echo "$best $peak"
}

read -r br_time br_rss < <(measure "$qlhost" apply Brightness --set BrtP=40 --set Pres=80 --set Lite=20 \
                             "$input" -o "$work/brightness.tif")
read -r lv_time lv_rss < <(measure "$qlhost" apply Levels --set RDar=12 --set RLit=20 --set RBal=110 \
                             --set GDar=8 --set GLit=15 --set GBal=140 --set BDar=10 --set BLit=25 \
                             --set BBal=120 --set LDar=6 --set LLit=10 --set LBal=135 \
                             "$input" -o "$work/levels.tif")
# The copy alone: Levels at its neutral defaults, the floor of any filter's whole process.
read -r nt_time nt_rss < <(measure "$qlhost" apply Levels --no-dialog "$input" -o "$work/neutral.tif")

awk -v bt="$br_time" -v br="$br_rss" -v lt="$lv_time" -v lr="$lv_rss" -v nt="$nt_time" -v nr="$nt_rss" 'BEGIN {
  printf "image: 6000 x 4000 RGB 8-bit uncompressed TIFF\n"
  printf "qlhost apply Brightness:        %.2f s, peak %.1f MiB\n", bt, br / 1024
  printf "qlhost apply Levels (4 blocks): %.2f s, peak %.1f MiB\n", lt, lr / 1024
  printf "qlhost apply Levels (neutral):  %.2f s, peak %.1f MiB\n", nt, nr / 1024
  printf "time ratio Levels / Brightness: %.2f (target at most 2)\n", lt / bt
}'
