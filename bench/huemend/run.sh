#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Huemend` against `qlhost apply Brightness` on the same
# 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark, with pushes, hue shift,
# saturate and brighten (every correction step runs), and again with both ranges and the dither on.
#
#   bench/huemend/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

plain="Huemend --set CyRe=30 --set GrMa=-20 --set ShSp=15 --set Satt=30 --set Brtt=10 --set Unsa=40"
against_brightness "Huemend" "$plain" \
                   "Huemend, ranges and dither" "$plain --set UseB=true --set DkLm=20 --set LtLm=230 --set ColU=true
                      --set FrCl=90 --set ToCl=170 --set HsAP=30 --set Lite=70"
