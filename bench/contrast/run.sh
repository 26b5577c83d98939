#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Contrast` against `qlhost apply Brightness` on the same
# 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark. Contrast runs twice: its
# colour path (every hue contrast on, the heaviest per-pixel work) and its colour-range path.
# Prints each run's best wall time and peak memory over RUNS runs, and the ratios to Brightness.
#
#   bench/contrast/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

colour=(--set GenC=40 --set BWCo=30 --set ShBW=140 --set WhPt=20 --set BlPt=-10 --set WrmC=30 --set CldC=-20
        --set RedC=15 --set YelC=10 --set GrnC=-10 --set SatC=120 --set UnSC=80 --set Lite=90)
ranged=("${colour[@]}" --set Colr=true --set FrCl=100 --set ToCl=160)

read -r b_time b_rss < <(measure "$qlhost" apply Brightness --set BrtP=40 --set Pres=80 --set Lite=20 \
                           "$input" -o "$work/brightness.tif")
read -r c_time c_rss < <(measure "$qlhost" apply Contrast "${colour[@]}" "$input" -o "$work/contrast.tif")
read -r r_time r_rss < <(measure "$qlhost" apply Contrast "${ranged[@]}" "$input" -o "$work/ranged.tif")

awk -v bt="$b_time" -v br="$b_rss" -v ct="$c_time" -v cr="$c_rss" -v rt="$r_time" -v rr="$r_rss" 'BEGIN {
  printf "image: 6000 x 4000 RGB 8-bit uncompressed TIFF\n"
  printf "qlhost apply Brightness:            %.2f s, peak %.1f MiB\n", bt, br / 1024
  printf "qlhost apply Contrast, colour:      %.2f s, peak %.1f MiB\n", ct, cr / 1024
  printf "qlhost apply Contrast, colour range: %.2f s, peak %.1f MiB\n", rt, rr / 1024
  printf "time ratio Contrast / Brightness: colour %.2f, colour range %.2f (target at most 2)\n", ct / bt, rt / bt
}'
