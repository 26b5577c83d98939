#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Levels` with all four blocks active against `qlhost apply
# Brightness` on the same 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark, and
# Levels at its neutral defaults: the copy alone, the floor of any filter's whole process.
#
#   bench/levels/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

against_brightness "Levels, 4 blocks" "Levels --set RDar=12 --set RLit=20 --set RBal=110 --set GDar=8 --set GLit=15
                      --set GBal=140 --set BDar=10 --set BLit=25 --set BBal=120 --set LDar=6 --set LLit=10 --set LBal=135" \
                   "Levels, neutral" "Levels --no-dialog"
