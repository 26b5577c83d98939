#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Silvermote` with both grains at their defaults, on every
# core (as Brightness runs), on 8 threads and on one, against `qlhost apply Brightness`, on the
# same 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark. The strips run one
# after another; within a strip each grain field is made in chunks of columns, each generated
# without waiting for another and softened behind the chunk to its left, and the pixels are moved
# in small bands of rows that any thread takes, while the helpers make the next strip's grain.
#
#   bench/silvermote/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

uptime
against_brightness "Silvermote" "Silvermote --no-dialog --seed 7" \
  "Silvermote, 8 threads" "Silvermote --no-dialog --seed 7 --threads 8" \
  "Silvermote, 1 thread" "Silvermote --no-dialog --seed 7 --threads 1"
echo "target: Silvermote within 2.5x of Brightness, and on 8 threads at least 5x faster than on one"
uptime
