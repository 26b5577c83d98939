#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Phimark` against `qlhost apply Brightness` on the same
# 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark, with every guide on and thick
# lines (each tile walks every guide and keeps what falls inside it).
#
#   bench/phimark/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness "Phimark" "Phimark --set Gl02=true --set Gl03=true --set Gl04=true --set Bl01=true \
--set Bl02=true --set Bl04=false --set Bl07=9 --set Bl08=30"
