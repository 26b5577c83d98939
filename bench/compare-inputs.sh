# The inputs of the output comparisons (sourced by bench/compare-outputs.sh and its per-filter
# forms): make_compare_inputs WORK_DIR SOURCE_DIR sets `inputs` to a photo of odd size (so that the
# last tile row and column are partial and bands get remainders) as 8-bit RGB, 8-bit RGBA and
# 16-bit RGB, and a 16-bit grey chart. Needs vips (libvips-tools).
make_compare_inputs() {
  local work=$1 source_dir=$2
  vips resize "$source_dir/samples/photos/coffee.png" "$work/rgb.v" 1.3 --vscale 1.1
  vips extract_band "$work/rgb.v" "$work/rgb3.v" 0 --n 3
  vips tiffsave "$work/rgb3.v" "$work/rgb8.tif" --compression none
  vips bandjoin_const "$work/rgb3.v" "$work/rgba.v" 200
  vips pngsave "$work/rgba.v" "$work/rgba8.png"
  vips cast "$work/rgb3.v" "$work/rgb16.v" ushort --shift
  vips tiffsave "$work/rgb16.v" "$work/rgb16.tif" --compression none
  inputs=("$work/rgb8.tif" "$work/rgba8.png" "$work/rgb16.tif" "$source_dir/samples/photos/chessboard_gray16.tif")
}
