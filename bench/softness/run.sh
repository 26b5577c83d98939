#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Softness` at spread 5, full effect, against
# `vips gaussblur` at the same effective sigma (6.7) and against `qlhost apply Brightness`, on the
# same 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark.
#
#   bench/softness/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness \
  "Softness" "Softness --set Sprd=5 --set EfPC=140" \
  "vips-gaussblur" "@vips gaussblur IN OUT 6.7"
echo "target: Softness within 1.0x of vips-gaussblur"
