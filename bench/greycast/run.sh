#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Greycast` (its colour-balance scan included) against
# `qlhost apply Brightness` on the same 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness
# benchmark, with the automatic method from the lights, automatic exposure and the post pass on.
#
#   bench/greycast/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness "Greycast" "Greycast --set AtEx=true --set Expr=50 --set Offs=4 --set Lite=80"
