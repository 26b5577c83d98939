#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Haloclear` (both fringe definitions on, one over the
# reds and magentas with a low detail threshold, so the colour work runs for many pixels, and the
# tone weights) against `qlhost apply Brightness` on the same 6000 x 4000 RGB 8-bit uncompressed TIFF.
#
#   bench/haloclear/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools).
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness "Haloclear" "Haloclear --set DtF1=235 --set FrF1=0 --set ToF1=60 --set DtF2=235 --set Dark=70"
echo "target: Haloclear within 3x of Brightness"
