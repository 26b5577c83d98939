#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Saturation` against `qlhost apply Brightness` on the same
# 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark, plain and with per-hue amounts
# and both ranges on; then the plain run against ImageMagick's `convert -modulate 100,130` (a 30 %
# saturation raise) on the same file, interleaved in the same way.
#
#   bench/saturation/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time, vips (Debian: time, libvips-tools) and convert (imagemagick).
set -euo pipefail

source "$(dirname "$0")/../common.sh"

plain="Saturation --set SatP=30 --set SatM=enum:ShMt.ShM4"
against_brightness "Saturation" "$plain" \
                   "Saturation, hues and ranges" "$plain --set ColR=40 --set ColB=-30 --set EnhC=true --set UTrg=true
                      --set DkLm=20 --set LtLm=230 --set Colr=true --set FrCl=90 --set ToCl=170 --set Lite=70"

command -v convert >/dev/null || { echo "missing: convert (no ImageMagick comparison)" >&2; exit 0; }
declare -a q_walls=() m_walls=()
for ((round = 0; round < runs; round++)); do
  # shellcheck disable=SC2086 # the settings split into words on purpose
  read -r w _ _ < <(measure_once "$qlhost" apply $plain "$input" -o "$work/out.tif")
  q_walls+=("$w")
  read -r w _ _ < <(measure_once convert "$input" -modulate 100,130 "$work/convert.tif")
  m_walls+=("$w")
done
q=$(median "${q_walls[@]}")
m=$(median "${m_walls[@]}")
awk -v q="$q" -v m="$m" 'BEGIN {printf "Saturation %.2f s wall, convert -modulate 100,130 %.2f s: %.2fx faster (target at least 3x)\n",
                                q, m, m / q}'
