#!/usr/bin/env bash
# Whole-process comparison: `qlhost apply Monoforge` against `qlhost apply Brightness` on the same
# 6000 x 4000 RGB 8-bit uncompressed TIFF as the Brightness benchmark, with the colour sensitivities,
# the filter, the tone steps and a zone on (every branch of the pixel chain runs); then one run side
# by side, at the defaults (the plain luminance), with ImageMagick's plain grey conversion of the
# same image.
#
#   bench/monoforge/run.sh [BUILD_DIR]     (a Release build holding Host/qlhost and plug-ins/)
#
# Needs /usr/bin/time and vips (Debian: time, libvips-tools) to make the input, and convert
# (imagemagick) for the last line.
set -euo pipefail

source "$(dirname "$0")/../common.sh"

settings="--set RSns=40 --set YSns=-30 --set AddF=true --set Colr=600 --set Strn=70 --set Cont=20"
settings+=" --set Expo=30 --set MGrd=35 --set Shad=20 --set High=20 --set Tone=20 --set UseA=true --set BrtA=30"
against_brightness "Monoforge" "Monoforge $settings"

if command -v convert >/dev/null; then
  read -r w c r < <(measure_once "$qlhost" apply Monoforge --set Tone=0 "$input" -o "$work/out.tif")
  read -r cw cc cr < <(measure_once convert "$input" -colorspace gray "$work/gray.tif")
  printf 'one run: Monoforge (defaults) %.2f s wall (peak %.1f MiB); convert -colorspace gray %.2f s wall (peak %.1f MiB)\n' \
    "$w" "$((r / 1024))" "$cw" "$((cr / 1024))"
fi
