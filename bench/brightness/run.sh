#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Brightness` against `vips linear` on the same
# 6000 x 4000 RGB 8-bit uncompressed TIFF, side by side in one run. Prints each tool's best wall
# time and peak memory over RUNS runs, and the ratios the README reports.
#
#   bench/brightness/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=${1:-$source_dir/build}
qlhost=$build/Host/qlhost
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in "$qlhost" /usr/bin/time vips; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

export QL_PLUGIN_PATH=$build/plug-ins
export XDG_STATE_HOME=$work/state # no last-used values from the user's runs

# A photo enlarged to 6000 x 4000: real image content, flat RGB, 8 bits, no compression.
input=$work/photo.tif
vips resize "$source_dir/samples/photos/astronaut.png" "$work/big.v" 11.71875 --vscale 7.8125
vips extract_band "$work/big.v" "$work/rgb.v" 0 --n 3
vips tiffsave "$work/rgb.v" "$input" --compression none
image_bytes=$((6000 * 4000 * 3))

# Best wall seconds and largest peak RSS (KiB) of `runs` runs of the command.
measure() {
  local best="" peak=0 log=$work/time.log
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -v "$@" 2>"$log" >/dev/null
    local wall rss
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0;
                      for (k = 1; k <= n; k++) s = s * 60 + t[k]; print s}' "$log")
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
    if [[ -z $best ]] || awk -v a="$wall" -v b="$best" 'BEGIN {exit !(a < b)}'; then best=$wall; fi
    ((rss > peak)) && peak=$rss
  done
  echo "$best $peak"
}

read -r ql_time ql_rss < <(measure "$qlhost" apply Brightness --set BrtP=40 --set Pres=80 --set Lite=20 \
                             "$input" -o "$work/ql.tif")
read -r vips_time vips_rss < <(measure vips linear "$input" "$work/vips.tif[compression=none]" \
                                 "1.4 1.4 1.4" "10 10 10" --uchar)
# A TIFF output keeps its input's compression (none here); the Deflate pair compares the same work.
read -r qld_time qld_rss < <(measure "$qlhost" apply Brightness --set BrtP=40 --set Pres=80 --set Lite=20 \
                               --compression deflate "$input" -o "$work/ql-deflate.tif")
read -r deflate_time deflate_rss < <(measure vips linear "$input" "$work/vips-deflate.tif[compression=deflate]" \
                                       "1.4 1.4 1.4" "10 10 10" --uchar)

awk -v qt="$ql_time" -v qr="$ql_rss" -v qdt="$qld_time" -v vt="$vips_time" -v vr="$vips_rss" -v dt="$deflate_time" \
    -v dr="$deflate_rss" -v img="$image_bytes" 'BEGIN {
  printf "image: 6000 x 4000 RGB 8-bit uncompressed TIFF, %.1f MiB\n", img / 1048576
  printf "qlhost apply Brightness: %.2f s, peak %.1f MiB (%.2fx the image)\n", qt, qr / 1024, qr * 1024 / img
  printf "vips linear:             %.2f s, peak %.1f MiB\n", vt, vr / 1024
  printf "qlhost, deflate output:  %.2f s\n", qdt
  printf "vips linear, deflate:    %.2f s, peak %.1f MiB\n", dt, dr / 1024
  printf "time ratio qlhost / vips: %.2f (target at most 1.5); both writing deflate: %.2f\n", qt / vt, qdt / dt
  printf "peak memory / image size: %.2f (target at most 2.5)\n", qr * 1024 / img
}'
