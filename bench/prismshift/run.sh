#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Prismshift` (two channels shifted, one either way, and
# all three sharpened: both passes of the lateral correction and the kernel for every pixel, on
# padded tiles transformed side by side, one per worker) against `qlhost apply Brightness` on the
# same 6000 x 4000 RGB 8-bit uncompressed TIFF.
#
#   bench/prismshift/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools).
set -euo pipefail

source "$(dirname "$0")/../common.sh"

uptime
against_brightness "Prismshift" "Prismshift --set RdCy=300 --set BlYl=-250 --set ShRd=350 --set ShGr=200 --set ShBl=380"
echo "target: Prismshift within 2x of Brightness"
uptime
