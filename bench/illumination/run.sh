#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Illumination` against `qlhost apply Brightness` on the
# same 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark, with all four amounts and
# the zone weights on (every relighting step and the weights pass run on every pixel).
#
#   bench/illumination/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness "Illumination" "Illumination --set Gl01=60 --set Gl02=80 --set Gl05=30 --set Gl06=20 --set Dark=70"
