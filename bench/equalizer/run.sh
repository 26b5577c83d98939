#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Equalizer` (its luminance scan included) against
# `qlhost apply Brightness` on the same 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness
# benchmark, with zone weights and a hue range on (the colour-range loop and the zone pass both run).
#
#   bench/equalizer/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness "Equalizer" "Equalizer --set Eqal=80 --set Dark=40 --set Colr=true --set FrCl=900 --set ToCl=300"
