#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Sepiacraft` against `qlhost apply Brightness` on the same
# 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark, toned through the filter
# colour with the tone weights, a picked colour and the graduated effect on (every step of the pass runs).
#
#   bench/sepiacraft/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness "Sepiacraft" "Sepiacraft --set CyRd=18 --set YeBl=-30 --set PigW=50 --set MulG=30 --set Lite=80 --set AdFl=true --set HuCr=384 --set Strn=60 --set AddP=true --set ClrR=200 --set GRDu=true --set GRDi=45"
