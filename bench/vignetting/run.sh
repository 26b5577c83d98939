#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Vignetting` (darkened edges with the dither and the
# corner term: a square root, a cosine and a draw for every pixel) against `qlhost apply
# Brightness` and ImageMagick's `-vignette 0x200` on the same 6000 x 4000 RGB 8-bit uncompressed TIFF.
#
#   bench/vignetting/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time, vips and ImageMagick (Debian: time, libvips-tools, imagemagick).
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness "Vignetting" "Vignetting --set DarE=60 --set LowE=30" \
  "ImageMagick -vignette 0x200" "@$(command -v convert-im6.q16 || command -v convert) IN -vignette 0x200 OUT"
echo "targets: Vignetting within 2x of Brightness and at least 3x faster than ImageMagick"
