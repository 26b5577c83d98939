#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Tonefold` against `qlhost apply Brightness` at the
# settings of its own benchmark, on the 6000 x 4000 RGB 8-bit uncompressed TIFF of
# bench/brightness/run.sh, interleaved. Prints medians over RUNS rounds, peak memory and the ratio
# (target at most 2).
#
#   bench/tonefold/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

# Every tone step and the dither on, effect and saturation away from their plain values.
# Rounds interleaved, so both filters see the same machine load; medians of the wall times.
walls=() peer_walls=() rss=0 peer_rss=0
for ((round = 0; round < runs; round++)); do
  read -r wall _ peak < <(measure_once "$qlhost" apply Tonefold --set ShEx=60 --set HiEx=40 --set Offs=10 --set BlPt=8 --set ShDP=60 \
    --set OvEf=80 --set SatP=140 --set HsAP=50 "$input" -o "$work/tonefold.tif")
  walls+=("$wall"); ((peak > rss)) && rss=$peak
  read -r wall _ peak < <(measure_once "$qlhost" apply Brightness --set BrtP=40 --set Pres=80 --set Lite=20 "$input" -o "$work/brightness.tif")
  peer_walls+=("$wall"); ((peak > peer_rss)) && peer_rss=$peak
done
tf_time=$(median "${walls[@]}") tf_rss=$rss br_time=$(median "${peer_walls[@]}") br_rss=$peer_rss

awk -v tt="$tf_time" -v tr="$tf_rss" -v bt="$br_time" -v br="$br_rss" 'BEGIN {
  printf "image: 6000 x 4000 RGB 8-bit uncompressed TIFF\n"
  printf "qlhost apply Brightness: %.2f s, peak %.1f MiB\n", bt, br / 1024
  printf "qlhost apply Tonefold:   %.2f s, peak %.1f MiB\n", tt, tr / 1024
  printf "time ratio Tonefold / Brightness: %.2f (target at most 2)\n", tt / bt
}'
