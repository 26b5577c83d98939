/*
 * Corrects lens-like distortion over a whole image, in place, in a single pass. For the apply pass
 * DoTransformImage fetches the filter rectangle from the host, has it transformed in the host's
 * own buffer and writes it back; for the preview TransformProxyArea does the same in reduced
 * buffers and copies out the visible part. TransformTile depends on SetupTileData having run
 * first, since the sample range, the Lab flag and the control slots come from there. The range and
 * the flag sit in a static that all transformers share. A cancel travels from updateProgress
 * through the progress adapter to MTileTransformer::abort.
 */
#include "Plugins/Glasswarp/Source/PGlasswarp.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "PluginsCommon/Data.h"
#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/MBufferSupport.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/ProxyZoom.h"

PGlasswarp::TileData PGlasswarp::sData{};

namespace {

int32_t NoColour(const RGBColor&) { return 0; }

// The distortion is laid over the image's own width and height, whatever part of it is filtered.
Rect ImageBounds(const FilterRecord& record) {
  if (const DocumentInfo* info = record.documentInfo)
    return {info->bounds.top, info->bounds.left, info->bounds.bottom, info->bounds.right};
  // Without document information the rectangle counts as the whole image: offsets taken against it
  // are 0 and the distortion spans the rectangle alone.
  return record.filterRect;
}

// Stage reports through the transformer's progress; a cancel ends the pass.
class TransformerProgress final : public glasswarp::StageProgress {
 public:
  explicit TransformerProgress(MTileTransformer& t) : transformer_(t) {}
  void Report(int32_t step, int32_t total) override {
    if (transformer_.updateProgress(step, total)) MTileTransformer::abort();
  }

 private:
  MTileTransformer& transformer_;
};

} // namespace

void PGlasswarp::SetupControlArray(const Parameters* params) {
  // With null parameters the slots keep their earlier values.
  if (params) FillRowSlots(kParameterRows, *params, ctl_array, NoColour);
}

void PGlasswarp::SetupTileData(int imageMode, const Parameters* params, int) {
  SetupControlArray(params);
  // Cleared first because only the Lab cases set it: the static would otherwise carry the flag
  // over from an earlier Lab pass.
  sData.isLab = false;
  // The pointer is kept, not a copy, so the parameters must outlive every use of it.
  sData.params = params;
  switch (imageMode) {
  case plugInModeLabColor: sData.isLab = true; [[fallthrough]];
  case plugInModeGrayScale:
  case plugInModeRGBColor:
  case plugInModeCMYKColor:
  case plugInModeMultichannel:
  case plugInModeDuotone: sData.scale = 1.0, sData.maxValue = 255, sData.midValue = 128; break;
  case plugInModeLab48: sData.isLab = true; [[fallthrough]];
  case plugInModeGray16:
  case plugInModeRGB48:
  case plugInModeCMYK64:
  case plugInModeDeepMultichannel:
  // 16-bit samples run from 0 to 32768, not 65535, which puts the middle at exactly 16384.
  case plugInModeDuotone16: sData.scale = 32768.0 / 255, sData.maxValue = 32768, sData.midValue = 16384; break;
  default: sData.maxValue = 255, sData.midValue = 128; break;
  }
}

glasswarp::WarpSettings PGlasswarp::SettingsFromSlots(const int32_t* c, bool isPreview) {
  glasswarp::WarpSettings s;
  s.type = c[slot::distortionType];
  s.amount = c[slot::amount];
  s.method = c[slot::method];
  s.barrelPincushion = c[slot::barrelPincushion];
  s.verticalBarrel = c[slot::verticalBarrel];
  s.horizontalBarrel = c[slot::horizontalBarrel];
  s.verticalPincushion = c[slot::verticalPincushion];
  s.horizontalPincushion = c[slot::horizontalPincushion];
  s.upDown = c[slot::upDown];
  s.leftRight = c[slot::leftRight];
  s.narrowWidth = c[slot::narrowWidth];
  s.horizontalSqueeze = c[slot::horizontalSqueeze];
  s.squeezeShape = c[slot::squeezeShape];
  s.panVerticalBarrel = c[slot::panVerticalBarrel];
  s.panUpDown = c[slot::panUpDown];
  s.fillMethod = c[slot::fillMethod];
  s.zoomToFit = c[slot::zoomToFit] != 0;
  // The grid is a preview aid: with 0 here it cannot end up in the applied image.
  s.grid = isPreview ? c[slot::previewGrid] : 0;
  return s;
}

// Width and height are those of the whole image, while left, right, top and bottom place the
// buffer within it; the first pixel of dst is the one at (left, top).
void PGlasswarp::TransformTile(int width, int height, int planes, int left, int right, int top, int bottom,
                               uint8_t*, uint8_t* dst, int, int dstRowBytes) {
  // With live update off the preview keeps the uncorrected pixels its caller already put in dst.
  if (isPreview && !ctl_array[slot::liveUpdate]) return;
  // The destination already holds the source: the stages correct it in place.
  if (!dst || right <= left || bottom <= top || planes <= 0 || planes > 16) return;
  // The maximum doubles as the depth flag, so it must match the buffer's real depth: three planes
  // make a pixel step of 3 bytes at 255 and of 6 otherwise.
  const bool is8Bit = sData.maxValue == 255;
  const glasswarp::WarpImage image{dst, dstRowBytes, planes * (is8Bit ? 1 : 2), planes, is8Bit, left, top, right,
                                   bottom};
  TransformerProgress progress(*this);
  glasswarp::WarpWholeImage(image, width, height, SettingsFromSlots(ctl_array, isPreview),
                            {sData.maxValue, sData.midValue, sData.isLab}, progress);
}

bool PGlasswarp::updateProgress(int step, int total) {
  if (isPreview) {
    // The preview reports and looks for an abort only at steps 0, 20, 40 and so on; a cancel
    // between them waits for the next multiple.
    if (step % 20 != 0) return false;
    ReportProgress(step, total);
    return CheckAbort();
  }
  if (!gFilterRecord) return false;
  if (gFilterRecord->progressProc) gFilterRecord->progressProc(step, total);
  if (gFilterRecord->abortProc && gFilterRecord->abortProc()) {
    // The error must be stored before returning true, because the caller then aborts and nothing
    // later in this pass sets it.
    if (gResult) *gResult = userCanceledErr;
    return true;
  }
  return false;
}

void MFullTilesManager::DoTransformImage(const Parameters* p) {
  FilterRecord& record = *gFilterRecord;
  record.inputRate = record.maskRate = kFixedOne;
  const int32_t planes = Planes();
  SetGlobals(1, FilterCase(), planes);
  SetupTileData(record.imageMode, p, planes);
  const Rect filter = record.filterRect;
  // Widened before subtracting, so extreme coordinates cannot overflow.
  const int64_t width = int64_t(filter.right) - filter.left, height = int64_t(filter.bottom) - filter.top;
  if (width <= 0 || height <= 0) return;
  const int32_t bytesPerChannel = record.depth / 8;
  // Counted in bits, as the write-back takes it: 1000 pixels of three 16-bit planes give 48000.
  // The limit below therefore applies to bits, and 8-bit RGB reaches it just above 89 million
  // pixels per row.
  const int64_t rowBits = width * planes * bytesPerChannel * 8;
  if (width > INT32_MAX || height > INT32_MAX || rowBits > INT32_MAX) {
    *gResult = memFullErr;
    return;
  }
  record.inRect = record.outRect = filter;
  record.maskRect = record.haveMask ? filter : Rect{};
  record.inLoPlane = record.outLoPlane = 0;
  record.inHiPlane = record.outHiPlane = int16_t(planes - 1);
  const OSErr advanced = record.advanceState ? record.advanceState() : OSErr(errPlugInHostInsufficient);
  // Emptied whether or not the call succeeded, so no request is left standing on the early return.
  // The buffer itself is still used below.
  record.inRect = record.outRect = record.maskRect = Rect{};
  // Rows must be packed without padding, since the write-back is given rowBits as the distance
  // between rows. A wider host row is refused as an insufficient host.
  if (advanced != noErr || !record.inData || int64_t(record.inRowBytes) * 8 != rowBits) {
    *gResult = advanced != noErr ? advanced : int16_t(errPlugInHostInsufficient);
    return;
  }
  // The host's copy of the rectangle is the only image buffer of the pass: corrected in place and
  // written back from there.
  auto* pixels = static_cast<uint8_t*>(record.inData);
  // The rectangle's pixels lie where they are in the image; the buffer starts at its corner.
  const Rect image = ImageBounds(record);
  TransformTileForApply(image.right - image.left, image.bottom - image.top, planes, filter.left - image.left,
                        filter.right - image.left, filter.top - image.top, filter.bottom - image.top, pixels, pixels,
                        record.inRowBytes, record.inRowBytes);
  const int32_t pixelBits = planes * bytesPerChannel * 8;
  if (WriteTileBuffer(filter, pixels, int32_t(rowBits), pixelBits, bytesPerChannel) != noErr) return;
  // Transparency lies in the last plane: with four planes of 2 bytes it starts 6 bytes into each
  // pixel, and the same row and pixel steps walk through it.
  if (const ReadChannelDesc* transparency = TargetedTransparency())
    if (WriteLayerData(transparency, pixels + ptrdiff_t(planes - 1) * bytesPerChannel, filter, int32_t(rowBits),
                       pixelBits) != noErr)
      return;
  if (record.progressProc) record.progressProc(1, 1);
}

// Width and height are the filter rectangle's size at preview scale; left to bottom bound the
// visible area, whose corner is the first pixel of dst. The whole rectangle is returned even when
// nothing could be drawn.
Rect MFullTilesManager::TransformProxyArea(MTileTransformer& t, int width, int height, int planes, int left,
                                          int right, int top, int bottom, uint8_t*, uint8_t* dst, int rowBytes) {
  const Rect whole{0, 0, height, width};
  const size_t pixelBytes = size_t(std::max(gData->bytesPerPixel, 0));
  if (!dst || width <= 0 || height <= 0 || pixelBytes == 0) return whole;
  const size_t wholeRowBytes = MBufferSupport::AlignedRowBytes(pixelBytes, size_t(width));
  if (wholeRowBytes > size_t(INT32_MAX)) return whole;
  // Whole reduced pixels only, read from the filter rectangle's corner into the buffers' first pixel.
  const Rect& f = gFilterRecord->filterRect;
  const int32_t r = GetScaleFactor();
  const Rect read{f.top, f.left, f.top + height * r, f.left + width * r};
  wholeSource.assign(wholeRowBytes * size_t(height), 0);
  FillProxyBuffer(read, whole, wholeSource.data(), int32_t(wholeRowBytes));
  // TransformTile works in place, so the result must start as the source; this copy is also what
  // shows when live update is off.
  wholeResult = wholeSource;
  // The image's geometry at the preview's scale, with the rectangle at its place in it.
  const Rect image = ImageBounds(*gFilterRecord);
  // For an image 1000 wide, a rectangle from 200 to 800 and r = 2, width is 300, ox is 100 and
  // imageWidth is 300 + 400 / 2 = 500. Adding the reduced margins to width keeps both equal when
  // the rectangle covers the image.
  const int32_t ox = (f.left - image.left) / r, oy = (f.top - image.top) / r;
  const int32_t imageWidth = width + ((image.right - image.left) - (f.right - f.left)) / r;
  const int32_t imageHeight = height + ((image.bottom - image.top) - (f.bottom - f.top)) / r;
  t.TransformTile(imageWidth, imageHeight, planes, ox, ox + width, oy, oy + height, wholeSource.data(),
                  wholeResult.data(), int(wholeRowBytes), int(wholeRowBytes));
  // The view may reach past the image. With left = -5, x0 is 0 and the copy lands 5 pixels into
  // the row of dst; pixels outside the image are not written. Using x0 as the lower bound of x1
  // keeps the length from going negative.
  const int32_t x0 = std::clamp(left, 0, width), x1 = std::clamp(right, x0, width);
  for (int32_t y = std::clamp(top, 0, height); y < std::clamp(bottom, 0, height); ++y)
    std::memcpy(dst + ptrdiff_t(y - top) * rowBytes + ptrdiff_t(x0 - left) * ptrdiff_t(pixelBytes),
                wholeResult.data() + size_t(y) * wholeRowBytes + size_t(x0) * pixelBytes,
                size_t(x1 - x0) * pixelBytes);
  return whole;
}
