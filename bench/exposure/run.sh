#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Exposure` against `qlhost apply Brightness` on the same
# 6000 x 4000 RGB 8-bit uncompressed TIFF as bench/brightness, side by side in one run. Prints each
# run's best wall time and peak memory over RUNS runs, and the ratio to Brightness (target at most 2).
#
#   bench/exposure/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools).
set -euo pipefail

source "$(dirname "$0")/../common.sh"

# The three commands take turns, so that a change in the machine's load reaches them alike; each
# keeps its best wall and CPU times and its largest peak.
names=(brightness exposure ranged)
commands=(
  "Brightness --set BrtP=40 --set Pres=80 --set Lite=20"
  "Exposure --set ExSt=100 --set Lite=20 --set SatP=20"
  "Exposure --set ExSt=100 --set Lite=20 --set SatP=20 --set Expr=false --set UTrg=true --set DkLm=20
   --set LtLm=230 --set Targ=120 --set Colr=true --set FrCl=90 --set ToCl=170"
)
declare -A wall cpu rss
for ((i = 0; i < runs; i++)); do
  for k in "${!names[@]}"; do
    # shellcheck disable=SC2086 # the settings split into words on purpose
    read -r w c r < <(measure_once "$qlhost" apply ${commands[$k]} "$input" -o "$work/out.tif")
    n=${names[$k]}
    if [[ -z ${wall[$n]:-} ]] || awk -v a="$w" -v b="${wall[$n]}" 'BEGIN {exit !(a < b)}'; then wall[$n]=$w; fi
    if [[ -z ${cpu[$n]:-} ]] || awk -v a="$c" -v b="${cpu[$n]}" 'BEGIN {exit !(a < b)}'; then cpu[$n]=$c; fi
    if ((r > ${rss[$n]:-0})); then rss[$n]=$r; fi
  done
done

awk -v bt="${wall[brightness]}" -v bc="${cpu[brightness]}" -v br="${rss[brightness]}" \
    -v et="${wall[exposure]}" -v ec="${cpu[exposure]}" -v er="${rss[exposure]}" \
    -v rt="${wall[ranged]}" -v rc="${cpu[ranged]}" -v rr="${rss[ranged]}" 'BEGIN {
  printf "image: 6000 x 4000 RGB 8-bit uncompressed TIFF; best of the runs\n"
  printf "qlhost apply Brightness:          %.2f s wall, %.2f s CPU, peak %.1f MiB\n", bt, bc, br / 1024
  printf "qlhost apply Exposure:            %.2f s wall, %.2f s CPU, peak %.1f MiB\n", et, ec, er / 1024
  printf "qlhost apply Exposure, ranges on: %.2f s wall, %.2f s CPU, peak %.1f MiB\n", rt, rc, rr / 1024
  printf "wall ratio Exposure / Brightness: %.2f, with ranges %.2f (target at most 2)\n", et / bt, rt / bt
  printf "CPU ratio Exposure / Brightness:  %.2f, with ranges %.2f\n", ec / bc, rc / bc
}'
