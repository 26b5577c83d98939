#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Exposure` against `qlhost apply Brightness` on the same
# 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark, plain and with both ranges on.
#
#   bench/exposure/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

plain="--set ExSt=100 --set Lite=20 --set SatP=20"
against_brightness "Exposure" "Exposure $plain" \
                   "Exposure, ranges on" "Exposure $plain --set Expr=false --set UTrg=true --set DkLm=20 --set LtLm=230
                      --set Targ=120 --set Colr=true --set FrCl=90 --set ToCl=170"
