#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Umbrafix` against `qlhost apply Brightness` on the same
# 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark, with the five zones and both
# ranges on (the range-limited loop, with its hue and brightness tests, runs on every pixel).
#
#   bench/umbrafix/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness "Umbrafix" "Umbrafix --set Blck=70 --set MidT=30 --set Dark=40 --set UseB=true --set FrBR=10 --set ToBR=220 --set ColU=true --set FrCl=900 --set ToCl=400"
