/*
 * Connects the framework's tile calls to the pixel work of NoisePass.h. SetupTileData fills the
 * control slots and the per-pass record that TransformTile and TransformRows both read, so it has
 * to run before them. For night mode the scan comes earlier still: InitImageStats, ScanImage and
 * ScanDone work out the luminance range, and the record is built from gStats.
 */
#include "Plugins/Quietpix/Source/PQuietpix.h"

#include "Plugins/Quietpix/Source/QuietpixParameters.h"
#include "PluginsCommon/ImageMode.h"
#include "PluginsCommon/PluginGlobals.h"

// Each transformer's data points at this one record, so a setup through one instance changes what
// the others read.
quietpix::TileData PQuietpix::sData;
const quietpix::CleanedRows* PQuietpix::sCleaned = nullptr;

namespace {

int32_t PackRowColour(const RGBColor& c) { return quietpix::PackColour(c.red, c.green, c.blue); }

} // namespace

void PQuietpix::SetupControlArray(const Parameters* params) {
  FillRowSlots(kParameterRows, *params, ctl_array, PackRowColour);
}

void PQuietpix::SetupTileData(int imageMode, const Parameters* params, int planes) {
  SetupControlArray(params);
  *data = quietpix::MakeTileData(imageMode, *params, planes, gStats);
}

void PQuietpix::TransformTile(int, int, int planes, int left, int right, int top, int bottom, uint8_t* src,
                              uint8_t* dst, uint8_t* tbuf1, uint8_t* tbuf2, int srcRowBytes, int dstRowBytes,
                              int tRowBytes) {
  // keepTop and keepBottom stay 0 here, an empty span, so every row of the tile is written.
  const quietpix::Call call{planes, left, right, top, bottom, src, dst, tbuf1, tbuf2, srcRowBytes, dstRowBytes,
                            tRowBytes, isPreview ? nullptr : sCleaned};
  quietpix::Context context{isPreview, filterCase, [this](int32_t row, int32_t total) {
                              return updateProgress(row, total);
                            }};
  quietpix::Transform(*data, ctl_array, call, context);
}

void PQuietpix::TransformRows(int planes, int width, int top, int bottom, int keepTop, int keepBottom,
                              const uint8_t* src, uint8_t* dst, int rowBytes) {
  // buf1_rowbytes serves both work buffers, so buf2_image must have the same row stride.
  quietpix::Call call{planes, 0, width, top, bottom, src, dst, buf1_image, buf2_image, rowBytes, rowBytes,
                      buf1_rowbytes, isPreview ? nullptr : sCleaned};
  call.keepTop = keepTop;
  call.keepBottom = keepBottom;
  const quietpix::Context context{isPreview, filterCase, nullptr};
  quietpix::Transform(*data, ctl_array, call, context);
}

void PQuietpix::InitImageStats(ImageStatistics* s) {
  if (s) quietpix::ClearStatistics(*s);
}

void PQuietpix::ScanImage(int width, int height, int, void* pixels, int rowBytes, int mode, ImageStatistics* s) {
  if (!s || !pixels) return;
  // The host delivers every plane it was asked for.
  int planes = GetPlanes(mode);
  // Both plane bounds are inclusive: 0 to 3 gives 4 planes. Otherwise the mode's own count stands.
  if (gFilterRecord && gFilterRecord->inHiPlane >= gFilterRecord->inLoPlane)
    planes = gFilterRecord->inHiPlane - gFilterRecord->inLoPlane + 1;
  quietpix::ScanLuminance(width, height, planes, static_cast<const uint8_t*>(pixels), rowBytes, mode, *s);
}

void PQuietpix::ScanDone(ImageStatistics* s) {
  if (s) quietpix::FinishStatistics(*s);
}
