#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Sharpness` with the contrast-peak method (the default) and
# with blur only, at blurSize 19, against `qlhost apply Brightness` on the same 6000 x 4000 RGB 8-bit
# uncompressed TIFF as the Brightness benchmark.
#
#   bench/sharpness/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness \
  "Sharpness-blur" "Sharpness --set Meth=enum:ShMt.ShM4 --set Blur=19" \
  "Sharpness-peak" "Sharpness --set Meth=enum:ShMt.ShM1 --set Blur=19"
