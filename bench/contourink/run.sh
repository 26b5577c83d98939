#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Contourink` with all-around edges of width 2 and run-end
# trimming, and at its defaults (the Laplacian without a clean-up, set explicitly: the runs share
# their last-used values), against `vips sobel` and `qlhost apply Brightness`, on the same
# 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark. Target: both settings
# within 1.5 times `vips sobel`'s wall time.
#
#   bench/contourink/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness \
  "Contourink" "Contourink --set Edge=enum:ShMt.ShM2 --set Widt=2 --set Thrh=210 --set CLnM=enum:Clen.CLM3" \
  "Contourink-defaults" "Contourink --set Edge=enum:ShMt.ShM0 --set NFlt=20 --set Thrh=220 --set CLnM=enum:Clen.CLM4" \
  "vips-sobel" "@vips sobel IN OUT"
echo "target: Contourink within 1.5x of vips sobel"
