#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Sharpness` with blur only and with the contrast-peak
# method, at blurSize 19 (effective sigma 2), against `qlhost apply Brightness`, `vips sharpen
# --sigma 2` and ImageMagick's `-unsharp 0x2`, on the same 6000 x 4000 RGB 8-bit uncompressed TIFF
# as the Brightness benchmark, and the contrast-peak method on 8 threads against 1.
#
#   bench/sharpness/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time, vips and ImageMagick (Debian: time, libvips-tools, imagemagick).
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness \
  "Sharpness-blur" "Sharpness --set Meth=enum:ShMt.ShM4 --set Blur=19" \
  "Sharpness-peak" "Sharpness --set Meth=enum:ShMt.ShM1 --set Blur=19" \
  "Sharpness-peak, 8 threads" "Sharpness --set Meth=enum:ShMt.ShM1 --set Blur=19 --threads 8" \
  "Sharpness-peak, 1 thread" "Sharpness --set Meth=enum:ShMt.ShM1 --set Blur=19 --threads 1" \
  "vips sharpen --sigma 2" "@vips sharpen IN OUT --sigma 2" \
  "ImageMagick -unsharp 0x2" "@$(command -v convert-im6.q16 || command -v convert) IN -unsharp 0x2 OUT"
echo "targets: Sharpness-peak within 1.2x of vips sharpen and at least 5x faster than ImageMagick; on 8 threads"
echo "at least 5x faster than on 1"
