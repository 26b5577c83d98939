#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Glasswarp` with a symmetric barrel correction (zoom to
# fit on, the four expanding stages and the post filter) and with the separate strengths left
# contracting, against `qlhost apply Brightness` and ImageMagick's `-distort barrel "0.0 0.0 -0.05"`
# on the same 6000 x 4000 RGB 8-bit uncompressed TIFF.
#
#   bench/glasswarp/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time, vips and ImageMagick (Debian: time, libvips-tools, imagemagick).
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness \
  "Glasswarp symmetric" "Glasswarp --set DtTp=enum:RhMt.RhM1 --set BarP=-30 --set Samp=enum:ShMt.ShM2" \
  "Glasswarp contracting" "Glasswarp --set BarV=30 --set BarH=30 --set PinV=10 --set PinH=10 --set Z2Ft=false" \
  "ImageMagick barrel" "@$(command -v convert-im6.q16 || command -v convert) IN -distort barrel 0.0,0.0,-0.05 OUT"
echo "targets: Glasswarp at least 5x faster than ImageMagick, peak memory at most 3x the image ($((image_bytes / 1048576)) MiB)"
