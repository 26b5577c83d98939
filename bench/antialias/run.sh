#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Antialias` at its defaults, with the second pass, and at
# the top edge level (110: every pair of samples differs, so nearly every sample is a corner and
# is written), against `qlhost apply Brightness` on the same 6000 x 4000 RGB 8-bit uncompressed TIFF;
# then the top edge level on one thread against eight.
#
#   bench/antialias/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

uptime
edge110="Antialias --set AmtP=80 --set Maxx=6 --set Edge=110 --set Jags=70 --set DblP=false"
against_brightness \
  "Antialias" "Antialias --set AmtP=80 --set Maxx=6 --set Edge=70 --set Jags=70 --set DblP=false" \
  "Antialias, double pass" "Antialias --set AmtP=80 --set Maxx=6 --set Edge=70 --set Jags=70 --set DblP=true" \
  "Antialias, edge 110" "$edge110" \
  "edge 110, 1 thread" "$edge110 --threads 1" \
  "edge 110, 8 threads" "$edge110 --threads 8"
echo "target: Antialias within 3x of Brightness"
uptime
