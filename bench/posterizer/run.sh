#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Posterizer` (four tone levels and the default three hue
# sectors: the hue of every pixel is measured and snapped) against `qlhost apply Brightness` and
# ImageMagick's `-posterize 4` on the same 6000 x 4000 RGB 8-bit uncompressed TIFF.
#
#   bench/posterizer/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time, vips and ImageMagick (Debian: time, libvips-tools, imagemagick).
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness "Posterizer" "Posterizer --set ValD=4" \
  "ImageMagick -posterize 4" "@$(command -v convert-im6.q16 || command -v convert) IN -posterize 4 OUT"
echo "targets: Posterizer within 1.5x of Brightness and at least 3x faster than ImageMagick"
