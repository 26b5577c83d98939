#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Silvermote` with both grains at their defaults against
# `qlhost apply Brightness`, on the same 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness
# benchmark. The strips run one after another; within a strip each grain field is synthesised on
# a thread of its own and the pixels are moved in bands of rows, one per processor.
#
#   bench/silvermote/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness "Silvermote" "Silvermote --set P001=60 --set P008=40 --seed 7"
