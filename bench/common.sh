# Shared set-up of the whole-process benchmarks: sourced by bench/<name>/run.sh [BUILD_DIR].
# Gives $source_dir, $build, $qlhost, $runs, a scratch $work (removed at exit), $input (a photo
# enlarged to 6000 x 4000, flat RGB, 8 bits, no compression), $image_bytes, make_photo(),
# measure_once(), median() and against_brightness().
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

# One run of the command: wall seconds, CPU seconds (user + system) and peak RSS (KiB). The disk
# is flushed first, untimed: a tool that leaves its output unflushed (vips does) would otherwise
# hand its write-back to whichever run comes next, and that run's own fsync would wait for it.
measure_once() {
  local log=$work/time.log
  sync
  /usr/bin/time -v "$@" 2>"$log" >/dev/null
  awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (k = 1; k <= n; k++) s = s * 60 + t[k]; w = s}
              /User time/ {u = $2} /System time/ {y = $2} /Maximum resident set size/ {r = $2}
              END {print w, u + y, r}' "$log"
}

# The median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# against_brightness LABEL "PLUGIN SETTINGS..." [LABEL "PLUGIN SETTINGS..." ...]: each command
# (or, written "@TOOL ARGS...", a peer tool's command with IN and OUT for the images)
# against Brightness at its own benchmark's settings, taking turns over `runs` rounds so that a
# change in the machine's load reaches them alike; prints each one's median wall and CPU seconds,
# its largest peak and its wall-time ratio to Brightness (target at most 2).
against_brightness() {
  local -a labels=(Brightness) commands=("Brightness --set BrtP=40 --set Pres=80 --set Lite=20")
  while (($# >= 2)); do
    labels+=("$1")
    commands+=("$2")
    shift 2
  done
  local -a walls cpus peaks
  local round k w c r
  for ((round = 0; round < runs; round++)); do
    for k in "${!labels[@]}"; do
      if [[ ${commands[$k]} == @* ]]; then
        # A peer tool's own command line, IN and OUT standing for the two images.
        local -a peer
        read -r -a peer <<<"${commands[$k]#@}"
        peer=("${peer[@]/#IN/$input}")
        peer=("${peer[@]/#OUT/$work/peer.tif}")
        read -r w c r < <(measure_once "${peer[@]}")
      else
        # shellcheck disable=SC2086 # the settings split into words on purpose
        read -r w c r < <(measure_once "$qlhost" apply ${commands[$k]} "$input" -o "$work/out.tif")
      fi
      walls[k]+="$w "
      cpus[k]+="$c "
      if ((r > ${peaks[k]:-0})); then peaks[k]=$r; fi
    done
  done
  printf 'image: 6000 x 4000 RGB 8-bit uncompressed TIFF; medians of %d interleaved rounds\n' "$runs"
  local reference
  # shellcheck disable=SC2086
  reference=$(median ${walls[0]})
  for k in "${!labels[@]}"; do
    # shellcheck disable=SC2086
    awk -v label="${labels[$k]}" -v w="$(median ${walls[$k]})" -v c="$(median ${cpus[$k]})" -v r="${peaks[$k]}" \
        -v b="$reference" 'BEGIN {printf "%-26s %.2f s wall, %.2f s CPU, peak %.1f MiB, %.2fx Brightness\n",
                                   label ":", w, c, r / 1024, w / b}'
  done
  echo "target: within 2x of Brightness"
}
