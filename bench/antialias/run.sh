#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Antialias` at its defaults, and with the second pass,
# against `qlhost apply Brightness` on the same 6000 x 4000 RGB 8-bit uncompressed TIFF.
#
#   bench/antialias/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness \
  "Antialias" "Antialias --set AmtP=80 --set Maxx=6 --set Edge=70 --set Jags=70 --set DblP=false" \
  "Antialias, double pass" "Antialias --set AmtP=80 --set Maxx=6 --set Edge=70 --set Jags=70 --set DblP=true"
echo "target: Antialias within 3x of Brightness"
