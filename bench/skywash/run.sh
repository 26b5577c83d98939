#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Skywash` against `qlhost apply Brightness` on the same
# 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark, with both colours on, a
# diagonal gradient, tone zones and both saturation weights moved (every step of the pixel loop runs).
#
#   bench/skywash/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness "Skywash" "Skywash --set Gl01=30 --set CLR1=250 --set CLG1=180 --set CLB1=120 --set UC02=true --set CLR2=90 --set CLG3=140 --set CLB4=250 --set Lite=20 --set Dark=-20 --set Satu=60"
