#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Tonefold` against `qlhost apply Brightness` on the same
# 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark, with every tone step and the
# dither on, effect and saturation away from their plain values.
#
#   bench/tonefold/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness "Tonefold" "Tonefold --set ShEx=60 --set HiEx=40 --set Offs=10 --set BlPt=8 --set ShDP=60 --set OvEf=80
                      --set SatP=140 --set HsAP=50"
