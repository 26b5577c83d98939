#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Equalizer` (its luminance scan included) against
# `qlhost apply Brightness` at the settings of its own benchmark, on the 6000 x 4000 RGB 8-bit
# uncompressed TIFF of bench/brightness/run.sh, interleaved. Prints medians over RUNS rounds, peak
# memory and the ratio (target at most 2).
#
#   bench/equalizer/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

# Zone weights and a hue range on: the colour-range loop and the zone pass both run.
# Rounds interleaved, so both filters see the same machine load; medians of the wall times.
walls=() peer_walls=() rss=0 peer_rss=0
for ((round = 0; round < runs; round++)); do
  read -r wall _ peak < <(measure_once "$qlhost" apply Equalizer --set Eqal=80 --set Dark=40 --set Colr=true --set FrCl=900 --set ToCl=300 \
    "$input" -o "$work/equalizer.tif")
  walls+=("$wall"); ((peak > rss)) && rss=$peak
  read -r wall _ peak < <(measure_once "$qlhost" apply Brightness --set BrtP=40 --set Pres=80 --set Lite=20 "$input" -o "$work/brightness.tif")
  peer_walls+=("$wall"); ((peak > peer_rss)) && peer_rss=$peak
done
eq_time=$(median "${walls[@]}") eq_rss=$rss br_time=$(median "${peer_walls[@]}") br_rss=$peer_rss

awk -v et="$eq_time" -v er="$eq_rss" -v bt="$br_time" -v br="$br_rss" 'BEGIN {
  printf "image: 6000 x 4000 RGB 8-bit uncompressed TIFF\n"
  printf "qlhost apply Brightness: %.2f s, peak %.1f MiB\n", bt, br / 1024
  printf "qlhost apply Equalizer:  %.2f s, peak %.1f MiB\n", et, er / 1024
  printf "time ratio Equalizer / Brightness: %.2f (target at most 2)\n", et / bt
}'
