# Shared set-up of the whole-process benchmarks: sourced by bench/<name>/run.sh [BUILD_DIR].
# Gives $source_dir, $build, $qlhost, $runs, a scratch $work (removed at exit), $input (a photo
# enlarged to 6000 x 4000, flat RGB, 8 bits, no compression), $image_bytes, make_photo(),
# measure(), measure_once() and median().
# Needs /usr/bin/time and vips (Debian: time, libvips-tools).

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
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

# make_photo WIDTH HEIGHT DEPTH FILE: the photo enlarged to WIDTH x HEIGHT, flat RGB, DEPTH (8 or
# 16) bits, uncompressed TIFF. Real image content, so the filters take their usual paths.
make_photo() {
  local photo=$source_dir/samples/photos/astronaut.png
  vips resize "$photo" "$work/big.v" "$(awk -v w="$1" 'BEGIN {printf "%.10g", w / 512}')" \
    --vscale "$(awk -v h="$2" 'BEGIN {printf "%.10g", h / 512}')"
  vips extract_band "$work/big.v" "$work/rgb.v" 0 --n 3
  if (($3 == 16)); then
    vips cast "$work/rgb.v" "$work/rgb16.v" ushort --shift
    vips tiffsave "$work/rgb16.v" "$4" --compression none
  else
    vips tiffsave "$work/rgb.v" "$4" --compression none
  fi
  rm -f "$work/big.v" "$work/rgb.v" "$work/rgb16.v"
}

input=$work/photo.tif
image_bytes=$((6000 * 4000 * 3))
make_photo 6000 4000 8 "$input"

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

# One run of the command: wall seconds, CPU seconds (user + system) and peak RSS (KiB).
measure_once() {
  local log=$work/time.log
  /usr/bin/time -v "$@" 2>"$log" >/dev/null
  awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (k = 1; k <= n; k++) s = s * 60 + t[k]; w = s}
              /User time/ {u = $2} /System time/ {y = $2} /Maximum resident set size/ {r = $2}
              END {print w, u + y, r}' "$log"
}

# The median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
