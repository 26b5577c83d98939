#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Brightness` against `vips linear` on the same
# 6000 x 4000 RGB 8-bit uncompressed TIFF, side by side in one run. Prints each tool's best wall
# time and peak memory over RUNS runs, and the ratios the README reports.
#
#   bench/brightness/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools).
set -euo pipefail

source "$(dirname "$0")/../common.sh"

read -r ql_time ql_rss < <(measure "$qlhost" apply Brightness --set BrtP=40 --set Pres=80 --set Lite=20 \
                             "$input" -o "$work/ql.tif")
read -r vips_time vips_rss < <(measure vips linear "$input" "$work/vips.tif[compression=none]" \
                                 "1.4 1.4 1.4" "10 10 10" --uchar)
# A TIFF output keeps its input's compression (none here); the Deflate pair compares the same work.
read -r qld_time qld_rss < <(measure "$qlhost" apply Brightness --set BrtP=40 --set Pres=80 --set Lite=20 \
                               --compression deflate "$input" -o "$work/ql-deflate.tif")
read -r deflate_time deflate_rss < <(measure vips linear "$input" "$work/vips-deflate.tif[compression=deflate]" \
                                       "1.4 1.4 1.4" "10 10 10" --uchar)

awk -v qt="$ql_time" -v qr="$ql_rss" -v qdt="$qld_time" -v vt="$vips_time" -v vr="$vips_rss" -v dt="$deflate_time" \
    -v dr="$deflate_rss" -v img="$image_bytes" 'BEGIN {
  printf "image: 6000 x 4000 RGB 8-bit uncompressed TIFF, %.1f MiB\n", img / 1048576
  printf "qlhost apply Brightness: %.2f s, peak %.1f MiB (%.2fx the image)\n", qt, qr / 1024, qr * 1024 / img
  printf "vips linear:             %.2f s, peak %.1f MiB\n", vt, vr / 1024
  printf "qlhost, deflate output:  %.2f s\n", qdt
  printf "vips linear, deflate:    %.2f s, peak %.1f MiB\n", dt, dr / 1024
  printf "time ratio qlhost / vips: %.2f (target at most 1.5); both writing deflate: %.2f\n", qt / vt, qdt / dt
  printf "peak memory / image size: %.2f (target at most 2.5)\n", qr * 1024 / img
}'
