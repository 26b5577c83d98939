#!/usr/bin/env bash
# Byte-for-byte comparison of two builds' Contourink outputs: every edge method with every clean-up,
# the output colours and the transparent background, over RGB, RGBA, 16-bit RGB, CMYK, grey and
# Lab images with odd sizes; prints each differing case and ends non-zero when any differs.
#
#   bench/contourink/compare-outputs.sh REFERENCE_BUILD CANDIDATE_BUILD [RUN_OPTIONS...]
#
# RUN_OPTIONS (each one string) replace the layouts compared, e.g. "--threads 1 --tile 9000x9000"
# for a reference that only one tile and one thread make exact. Needs vips (libvips-tools).
set -euo pipefail

reference=${1:?reference build directory}
candidate=${2:?candidate build directory}
shift 2
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state

# shellcheck source=bench/compare-inputs.sh
source "$(dirname "$0")/../compare-inputs.sh"
make_compare_inputs "$work" "$source_dir"

edges=("--set Edge=enum:ShMt.ShM0 --set NFlt=20 --set Thrh=220"
       "--set Edge=enum:ShMt.ShM0 --set NFlt=4 --set Thrh=250"
       "--set Edge=enum:ShMt.ShM1 --set Widt=3 --set Dirc=60 --set Thrh=215"
       "--set Edge=enum:ShMt.ShM1 --set Widt=1 --set Dirc=170 --set Thrh=225"
       "--set Edge=enum:ShMt.ShM2 --set Widt=2 --set Thrh=210"
       "--set Edge=enum:ShMt.ShM2 --set Widt=5 --set Thrh=230")
cleanups=(CLM4 CLM2 CLM3 CLM1 CLM5)
looks=("" "--set BlWt=enum:OtCl.ShM4 --set FClR=200 --set FClG=30 --set FClB=10 --set BClR=240 --set BClG=235 --set BClB=200"
       "--set Tran=true")
modes=("" "--mode cmyk" "--mode rgb" "--mode duotone")
if (($# > 0)); then runs=("$@"); else
  runs=("--threads 1" "--threads 3 --tile 64x37" "--threads 8 --tile 1000x17" "--threads 15" "--threads 6 --tile 100x300")
fi

run() { # build output args...
  local build=$1 out=$2
  shift 2
  QL_PLUGIN_PATH=$build/plug-ins "$build/Host/qlhost" apply Contourink "$@" -o "$out" >/dev/null 2>&1 || echo "failed" >"$out"
}

cases=0 differ=0 refused=0
for input in "${inputs[@]}"; do
  for edge in "${edges[@]}"; do
    for cleanup in "${cleanups[@]}"; do
      for look in "${looks[@]}"; do
        for mode in "${modes[@]}"; do
          # Every look and mode with the first run only; every run with the plain look.
          for options in "${runs[@]}"; do
            # shellcheck disable=SC2086 # the settings and options split into words on purpose
            run "$reference" "$work/a.tif" "$input" $edge --set CLnM=enum:Clen.$cleanup $look $mode $options
            # shellcheck disable=SC2086
            run "$candidate" "$work/b.tif" "$input" $edge --set CLnM=enum:Clen.$cleanup $look $mode $options
            cases=$((cases + 1))
            [[ $(head -c 6 "$work/a.tif" | tr -d '\0') == failed ]] && refused=$((refused + 1))
            if ! cmp -s "$work/a.tif" "$work/b.tif"; then
              differ=$((differ + 1))
              echo "differs: $(basename "$input") $edge CLnM=$cleanup $look $mode $options"
            fi
            [[ -z $look && -z $mode ]] || break
          done
        done
      done
    done
  done
done
echo "$cases cases, $differ differ ($refused refused by both builds, e.g. a mode the input cannot take)"
((differ == 0))
