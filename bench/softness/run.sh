#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Softness` at spread 5, full effect, against
# `vips gaussblur` at the same effective sigma (6.7) and against `qlhost apply Brightness`, on the
# same 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark, and on 8 threads against
# 1.
#
#   bench/softness/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness \
  "Softness" "Softness --set Sprd=5 --set EfPC=140" \
  "Softness, 8 threads" "Softness --set Sprd=5 --set EfPC=140 --threads 8" \
  "Softness, 1 thread" "Softness --set Sprd=5 --set EfPC=140 --threads 1" \
  "vips-gaussblur" "@vips gaussblur IN OUT 6.7"
echo "targets: Softness within 1.2x of vips-gaussblur; on 8 threads at least 5x faster than on 1"
