# Shared set-up of the whole-process benchmarks: sourced by bench/<name>/run.sh [BUILD_DIR].
# Gives $source_dir, $build, $qlhost, $runs, a scratch $work (removed at exit), $input (a photo
# enlarged to 6000 x 4000, flat RGB, 8 bits, no compression), $image_bytes and measure().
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

# Real image content, so the filters take their usual paths.
input=$work/photo.tif
image_bytes=$((6000 * 4000 * 3))
vips resize "$source_dir/samples/photos/astronaut.png" "$work/big.v" 11.71875 --vscale 7.8125
vips extract_band "$work/big.v" "$work/rgb.v" 0 --n 3
vips tiffsave "$work/rgb.v" "$input" --compression none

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

# Median wall seconds and largest peak RSS (KiB) of a filter run and its peer's, `runs` rounds with
# the two interleaved so that both see the same machine load: prints "filter_s filter_kib peer_s
# peer_kib". Each command is one string, run by bash -c.
measure_interleaved() {
  local filter=$1 peer=$2 ft=() pt=() fpeak=0 ppeak=0 t r
  for ((round = 0; round < runs; round++)); do
    read -r t r < <(runs=1 measure bash -c "$filter"); ft+=("$t"); ((r > fpeak)) && fpeak=$r
    read -r t r < <(runs=1 measure bash -c "$peer"); pt+=("$t"); ((r > ppeak)) && ppeak=$r
  done
  median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
  echo "$(median "${ft[@]}") $fpeak $(median "${pt[@]}") $ppeak"
}
