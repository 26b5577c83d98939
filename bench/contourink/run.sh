#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Contourink` with all-around edges of width 2 and run-end
# trimming (the grown tiles, the overlapping bands and a clean-up pass), against `qlhost apply
# Brightness`, on the same 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark.
# The target is at most 3 times Brightness's wall time.
#
#   bench/contourink/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness \
  "Contourink" "Contourink --set Edge=enum:ShMt.ShM2 --set Widt=2 --set Thrh=210 --set CLnM=enum:Clen.CLM3" \
  "Contourink-laplacian" "Contourink --set Edge=enum:ShMt.ShM0 --set NFlt=20 --set Thrh=220 --set CLnM=enum:Clen.CLM4"
echo "target: Contourink within 3x of Brightness"
