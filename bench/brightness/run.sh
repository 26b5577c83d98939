#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Brightness` against libvips doing a point operation on
# the same uncompressed RGB TIFF, side by side in one run: `vips linear` at 8 bits, `vips invert`
# at 16, each at 6, 24 and 96 megapixels. The two tools take turns RUNS times (at least 5); the
# table gives the median wall time, the median CPU time (user + system), the largest peak memory
# and the ratios to vips.
#
#   bench/brightness/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# BASELINE=OTHER_BUILD_DIR adds that build's qlhost to the turns (e.g. the landed main's), so a
# change is measured against its predecessor in the same run.
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools).
set -euo pipefail

RUNS=${RUNS:-7}
source "$(dirname "$0")/../common.sh"
((runs >= 5)) || runs=5

sizes=("3000 2000" "6000 4000" "12000 8000")
settings=(--set BrtP=40 --set Pres=80 --set Lite=20)

baseline=${BASELINE:-}
printf '%-22s %9s %9s %9s %9s %9s %9s %7s %7s' image "ql wall" "vips wall" "ql CPU" "vips CPU" \
  "ql MiB" "vips MiB" "wall x" "CPU x"
[[ -n $baseline ]] && printf ' %9s %9s' "base wall" "base CPU"
printf '\n'
for depth in 8 16; do
  for size in "${sizes[@]}"; do
    read -r width height <<<"$size"
    photo=$work/in-$depth.tif
    make_photo "$width" "$height" "$depth" "$photo"
    if ((depth == 8)); then peer=(vips linear "$photo" "$work/vips.tif" "1.4 1.4 1.4" "10 10 10" --uchar)
    else peer=(vips invert "$photo" "$work/vips.tif"); fi
    ql_wall=() ql_cpu=() vips_wall=() vips_cpu=() base_wall=(0) base_cpu=(0) ql_rss=0 vips_rss=0
    [[ -n $baseline ]] && base_wall=() base_cpu=()
    for ((i = 0; i < runs; i++)); do
      if [[ -n $baseline ]]; then
        read -r w c r < <(QL_PLUGIN_PATH=$baseline/plug-ins measure_once "$baseline/Host/qlhost" apply Brightness \
                            "${settings[@]}" "$photo" -o "$work/base.tif")
        base_wall+=("$w") base_cpu+=("$c")
      fi
      read -r w c r < <(measure_once "$qlhost" apply Brightness "${settings[@]}" "$photo" -o "$work/ql.tif")
      ql_wall+=("$w") ql_cpu+=("$c")
      ((r > ql_rss)) && ql_rss=$r
      read -r w c r < <(measure_once "${peer[@]}")
      vips_wall+=("$w") vips_cpu+=("$c")
      ((r > vips_rss)) && vips_rss=$r
    done
    awk -v name="$((width * height / 1000000)) MP $depth-bit (${peer[1]})" \
        -v qw="$(median "${ql_wall[@]}")" -v vw="$(median "${vips_wall[@]}")" \
        -v qc="$(median "${ql_cpu[@]}")" -v vc="$(median "${vips_cpu[@]}")" -v qr="$ql_rss" -v vr="$vips_rss" \
        -v bw="$(median "${base_wall[@]}")" -v bc="$(median "${base_cpu[@]}")" \
        -v bytes="$((width * height * 3 * depth / 8))" 'BEGIN {
      printf "%-22s %8.2fs %8.2fs %8.2fs %8.2fs %9.0f %9.0f %6.2fx %6.2fx", name, qw, vw, qc, vc, qr / 1024,
             vr / 1024, qw / vw, qc / vc
      if (bw > 0) printf " %8.2fs %8.2fs", bw, bc
      printf "  (ql peak %.2fx the image)\n", qr * 1024 / bytes
    }'
    rm -f "$photo" "$work/ql.tif" "$work/vips.tif" "$work/base.tif"
  done
done
echo "median of $runs interleaved runs each; targets: wall at most 1.2x, CPU at most 2x, peak at most 2.5x the image"
