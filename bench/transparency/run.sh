#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Transparency` (Midtones with the foreground window on)
# against `qlhost apply Brightness`, both on the Brightness benchmark's 6000 x 4000 RGB 8-bit photo
# with a transparency channel added (the filter refuses flat images).
#
#   bench/transparency/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

vips bandjoin_const "$input" "$work/rgba.v" 255
vips tiffsave "$work/rgba.v" "$work/photo-alpha.tif" --compression none
rm -f "$work/rgba.v"
input=$work/photo-alpha.tif

against_brightness "Transparency" \
  "Transparency --set TMod=enum:ShMt.ShM3 --set TrPC=70 --set MFor=true --set Sprd=20"
