#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Quietpix` at its defaults (edge-aware mean over a 3 x 3
# window) against `vips rank IN OUT 3 3 4`, a 3 x 3 median (the same window and a comparable amount
# of work per pixel), and against `qlhost apply Brightness`, on the same 6000 x 4000 RGB 8-bit
# uncompressed TIFF as the Brightness benchmark. Target: Quietpix within 2x of the median.
#
#   bench/quietpix/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness \
  "Quietpix" "Quietpix --no-dialog" \
  "vips-rank-3x3" "@vips rank IN OUT 3 3 4"
