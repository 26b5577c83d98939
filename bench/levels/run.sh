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

source "$(dirname "$0")/../common.sh"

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
