#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Prismshift` (all three channels shifted, two either way,
# and all three sharpened: both passes of the lateral correction and the kernel for every pixel,
# on padded tiles, one thread) against `qlhost apply Brightness` on the same 6000 x 4000 RGB 8-bit
# uncompressed TIFF.
#
#   bench/prismshift/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools).
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness "Prismshift" "Prismshift --set RdCy=250 --set GrMg=-120 --set BlYl=180 --set ShRd=200 --set ShGr=200 --set ShBl=200"
echo "target: Prismshift within 3x of Brightness"
