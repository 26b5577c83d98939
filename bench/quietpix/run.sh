#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Quietpix` at its defaults (edge-aware mean over a 3 x 3
# window) against `vips rank IN OUT 3 3 4`, a 3 x 3 median (the same window and a comparable amount
# of work per pixel), and against `qlhost apply Brightness`, on the same 6000 x 4000 RGB 8-bit
# uncompressed TIFF as the Brightness benchmark; then the scaling with the cores, at the defaults
# and with the speck clean-up at its strongest: one thread against eight. Targets: Quietpix within
# 2x of the median; eight threads at least 5x faster than one.
#
#   bench/quietpix/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

uptime
against_brightness \
  "Quietpix" "Quietpix --no-dialog" \
  "vips-rank-3x3" "@vips rank IN OUT 3 3 4" \
  "Quietpix, 1 thread" "Quietpix --no-dialog --threads 1" \
  "Quietpix, 8 threads" "Quietpix --no-dialog --threads 8" \
  "clean-up, 1 thread" "Quietpix --set CUSP=true --set Clen=100 --threads 1" \
  "clean-up, 8 threads" "Quietpix --set CUSP=true --set Clen=100 --threads 8"
echo "target: 8 threads at least 5x faster than 1"
uptime
