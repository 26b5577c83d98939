#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Contrast` against `qlhost apply Brightness` on the same
# 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark. Contrast runs twice: its
# colour path (every hue contrast on, the heaviest per-pixel work) and its colour-range path.
#
#   bench/contrast/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

colour="--set GenC=40 --set BWCo=30 --set ShBW=140 --set WhPt=20 --set BlPt=-10 --set WrmC=30 --set CldC=-20
        --set RedC=15 --set YelC=10 --set GrnC=-10 --set SatC=120 --set UnSC=80 --set Lite=90"
against_brightness "Contrast, colour" "Contrast $colour" \
                   "Contrast, colour range" "Contrast $colour --set Colr=true --set FrCl=100 --set ToCl=160"
