#!/usr/bin/env bash
# Byte-for-byte comparison of two qlhost builds: every filter over a matrix of image modes, depths,
# transparency, targeted channels, thread counts, tile sizes and seeds; prints each differing case
# and ends non-zero when any differs.
#
#   bench/compare-outputs.sh REFERENCE_BUILD CANDIDATE_BUILD
#   ONLY="Sharpness Softness" bench/compare-outputs.sh ...   (those filters' settings alone)
#
# Both are build directories holding Host/qlhost and plug-ins/. Needs vips (libvips-tools).
set -euo pipefail

reference=${1:?reference build directory}
candidate=${2:?candidate build directory}
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state

# shellcheck source=bench/compare-inputs.sh
source "$(dirname "$0")/compare-inputs.sh"
make_compare_inputs "$work" "$source_dir"

settings=(
  "Brightness --set BrtP=40 --set Pres=80 --set Lite=20"
  "Brightness --set BrtP=-30 --set HsAP=60 --set GRDu=true"
  "Contrast --set GenC=40 --set WrmC=30 --set SatC=120 --set HsAP=40"
  "Exposure --set ExSt=100 --set Lite=20 --set SatP=20 --set Colr=true --set FrCl=90 --set ToCl=170"
  "Levels --set RDar=12 --set RLit=20 --set RBal=110 --set LDar=6 --set LBal=135"
  "Exposure --set ExSt=60 --set GRDu=true --set GRDi=30 --set GRDm=20 --set GRDc=60 --set GRDp=true"
  "Equalizer --set Eqal=80 --set Dark=40 --set GRDu=true --set GRDi=-45 --set GRDm=-30"
  "Tonefold --set ShEx=60 --set HiEx=40 --set GRDu=true --set GRDi=90 --set GRDp=true"
  "Phimark --set Gl04=true --set Gl06=true --set Bl07=4"
  "Saturation --set SatP=30 --set ColY=40"
  "Huemend --set CyRe=30 --set Brtt=20"
  "Umbrafix --set Blck=60 --set Grey=50"
  "Illumination --set Gl01=-90 --set Gl02=60"
  "Greycast --set Expr=60 --set Lite=50"
  "Posterizer --set ValD=5 --set HueD=4 --set Blak=true"
  "Vignetting --set LowE=60 --set Diff=0"
  "Haloclear --set DtF1=240 --set FrF1=0"
  "Prismshift --set RdCy=300 --set ShBl=200"
  "Monoforge --set RSns=40 --set Expo=20"
  "Sharpness --set Blur=19 --set Edge=250"
  "Sharpness --set Meth=enum:ShMt.ShM4 --set Blur=100"
  "Sharpness --set Meth=enum:ShMt.ShM1 --set Blur=30 --set LumO=true"
  "Transparency --set TrPC=40 --set MBgr=true"
  "Sepiacraft --set CyRd=18 --set YeBl=-30 --set PigW=100"
  "Skywash --set Gl01=-60 --set CLR1=240 --set CLG1=190 --set CLB1=140"
  "Softness --set EfPC=80 --set Sprd=3"
  "Softness --set EfPC=140 --set Sprd=40"
  "Contourink --set Edge=enum:ShMt.ShM2 --set Widt=2 --set Thrh=210"
  "Contourink --set Edge=enum:ShMt.ShM2 --set Widt=2 --set Thrh=225 --set CLnM=enum:Clen.CLM2"
  "Silvermote --set P001=60 --set P009=80"
  "Glasswarp --set BarV=30 --set PinH=20"
  "Antialias --set AmtP=70 --set Edge=85"
  "Antialias --set AmtP=90 --set Maxx=8 --set DblP=true"
  "Quietpix --set FltW=2 --set Effc=80"
  "Quietpix --set CUSP=true --set Clen=100"
)
if [[ -n ${ONLY:-} ]]; then
  kept=()
  for setting in "${settings[@]}"; do
    [[ " $ONLY " == *" ${setting%% *} "* ]] && kept+=("$setting")
  done
  settings=("${kept[@]}")
fi
# Noise follows the clock unless seeded, so every run takes a seed.
runs=("--threads 1 --seed 1" "--threads 3 --tile 64x37 --seed 2" "--threads 8 --tile 1000x17 --seed 3"
      "--threads 15 --seed 4" "--threads 6 --tile 100x300 --seed 7" "--seed 7")
# Each input takes the conversions and channel choices it can: the rest are refused alike.
modes=("" "--mode cmyk" "--mode rgb" "--channels G,B" "--channels R,A")

run() { # build output args...
  local build=$1 out=$2
  shift 2
  QL_PLUGIN_PATH=$build/plug-ins "$build/Host/qlhost" apply "$@" -o "$out" >/dev/null 2>&1 || echo "failed" >"$out"
}

cases=0 differ=0 refused=0
for input in "${inputs[@]}"; do
  for setting in "${settings[@]}"; do
    for mode in "${modes[@]}"; do
      for options in "${runs[@]}"; do
        # shellcheck disable=SC2086 # the settings and options split into words on purpose
        run "$reference" "$work/a.tif" ${setting%% *} "$input" ${setting#* } $mode $options
        # shellcheck disable=SC2086
        run "$candidate" "$work/b.tif" ${setting%% *} "$input" ${setting#* } $mode $options
        cases=$((cases + 1))
        [[ $(head -c 6 "$work/a.tif" | tr -d '\0') == failed ]] && refused=$((refused + 1))
        if ! cmp -s "$work/a.tif" "$work/b.tif"; then
          differ=$((differ + 1))
          echo "differs: $(basename "$input") $setting $mode $options"
        fi
      done
    done
  done
done
echo "$cases cases, $differ differ ($refused refused by both builds, e.g. a mode the input cannot take)"
((differ == 0))
