/*
 * Sets up and runs an edge-smoothing pass over one rectangle of a tile. SetupTileData turns the
 * parameters into depth-scaled thresholds and mark colours in the static sData; Transform,
 * instantiated for the sample type by TransformTile, joins these with the ctl_array slots into a
 * Pass and hands it to the walks. Setup therefore has to come before the transforms, which only
 * read sData. A preview can also split the area, mark changed samples instead of blending them, or
 * stop before the walks.
 */
#include "Plugins/Antialias/Source/PAntialias.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "Plugins/Antialias/Source/AntialiasParameters.h"
#include "Plugins/Antialias/Source/AntialiasWalks.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/TilePixels.h"
#include "PluginsCommon/Tonal/ColourForms.h"

AntialiasTileData PAntialias::sData;

namespace {

using namespace antialias;

template <class T>
Samples<T> SamplesOf(const ClampedTile& tile, int32_t planes) {
  return {tile.base, tile.rowBytes, planes, tile.top, tile.left, tile.bottom, tile.right};
}

} // namespace

void PAntialias::SetupControlArray(const Parameters* params) {
  FillRowSlots(kParameterRows, *params, ctl_array, tonal::PackColorClamped);
}

void PAntialias::SetupTileData(int imageMode, const Parameters* params, int planesArg) {
  // Has to come first, since the mask colour below is read from ctl_array.
  SetupControlArray(params);
  bool eightBit = true;
  int bytes = 0;
  float scale = sData.scale;
  GetImageStuff(imageMode, eightBit, bytes, scale);
  // For modes outside this set, scale and maxValue keep their earlier values, and the marks and
  // thresholds below are computed with those.
  if ((imageMode >= 1 && imageMode <= 15 && imageMode != 2 && imageMode != 5 && imageMode != 6)) {
    sData.scale = eightBit ? 1.0f : scale;
    sData.maxValue = eightBit ? 255 : int32_t(255 * sData.scale);
  }
  const uint32_t mode = uint16_t(imageMode);
  sData.singleChannel = mode <= 15 && ((0x8502u >> mode) & 1u);

  // Each 8-bit part goes to the host's 16 bits and back, which gives it again, then to the depth.
  const int32_t packed = ctl_array[slot::maskColor];
  float part[3];
  for (int c = 0; c < 3; ++c) {
    const int32_t v = (packed >> (8 * c)) & 255;
    const auto host = uint16_t(int32_t(float(v) * 128.50197f + 0.5f));
    part[c] = float(int32_t(double(float(host) / 128.50197f) + 0.5)) * sData.scale;
  }
  const float R = part[0], G = part[1], B = part[2];
  if (imageMode == plugInModeLabColor || imageMode == plugInModeLab48) {
    // Only B is divided by three here, as the mark has always been computed.
    sData.maskRed = std::min(int32_t(R + G + B / 3), sData.maxValue);
    // Equal parts cancel, so a grey gives 128 * scale here and in maskBlue. At scale 1, R = B =
    // 255 with G = 0 gives 255.5, cut to 255.
    sData.maskGreen = int32_t(128 * sData.scale + (R + B) * 0.25 - 0.5 * G);
    sData.maskBlue = int32_t(128 * sData.scale + (R + G) * 0.25 - 0.5 * B);
  } else {
    sData.maskRed = int32_t(R);
    sData.maskGreen = int32_t(G);
    sData.maskBlue = int32_t(B);
  }
  sData.maskGrey = (sData.maskRed + sData.maskGreen + sData.maskBlue) / 3;
  // A higher edge setting lowers the step that counts as an edge: at scale 1, 100 gives 10 and 60
  // gives 50.
  sData.edgeThreshold = int32_t(float(110 - params->edge) * sData.scale);
  sData.jagThreshold = int32_t(float(params->jag) * sData.scale);
  sData.transparentEdgesOnly =
      params->transparentEdges && gFilterRecord && filtercase::HasTransparencyPlane(gFilterRecord->filterCase);
  sData.hostFilterCase = params->hostFilterCase;
  sData.imageMode = imageMode;
  sData.planes = planesArg;
}

void PAntialias::TransformTile(int, int, int planesArg, int x0, int x1, int y0, int y1, uint8_t*, uint8_t*, int,
                               int) {
  if (is8bit) Transform<uint8_t>(planesArg, x0, x1, y0, y1);
  else Transform<uint16_t>(planesArg, x0, x1, y0, y1);
}

template <class T>
void PAntialias::Transform(int planesArg, int x0, int x1, int y0, int y1) {
  if (x1 <= x0 || y1 <= y0 || planesArg <= 0 || !src_image || !dest_image) return;
  const int32_t* slots = ctl_array;
  const int32_t split = isPreview ? slots[slot::previewMode] : 1;
  // An odd width leaves the right half wider: x0 = 0, x1 = 101 gives mid 50 and half 51, so split
  // 4 copies columns 0 to 49 to 51 to 100 and column 50 is left for the divider.
  const int32_t mid = x0 + (x1 - x0) / 2, half = (x1 - x0) - (x1 - x0) / 2;

  Pass<T> s{};
  s.in = SamplesOf<T>(ClampedTile::Source(*this), planesArg);
  s.out = SamplesOf<T>(ClampedTile::Destination(*this), planesArg);
  s.x0 = x0, s.x1 = x1, s.y0 = y0, s.y1 = y1;
  s.xs = x0, s.xe = x1, s.off = 0;
  if (split == 2) s.xs = mid;
  if (split == 3 || split == 4) s.xe = mid;
  if (split == 4) {
    s.off = half;
    // The walks write only corner and trail samples, so the right half needs the plain left half
    // beneath them. Copying before the return below shows it with live update off too.
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < mid; ++x)
        for (int32_t p = 0; p < planesArg; ++p) s.out.Write(x + half, y, p, s.in.Read(x, y, p));
  }
  if (isPreview && (split == 0 || slots[slot::liveUpdate] == 0)) return;

  // The pass's filter case says whether the last plane is transparency; without that plane a
  // layer's run is smoothed as a flat image's.
  const bool transparent = filtercase::HasTransparencyPlane(sData.hostFilterCase) &&
                           filtercase::HasTransparencyPlane(filterCase) && planesArg >= 2;
  const int32_t colourPlanes = std::max(filtercase::ColourPlanes(planesArg, filterCase), 0);
  s.E = sData.edgeThreshold, s.J = sData.jagThreshold;
  s.M = std::clamp(slots[slot::maxTrailOff], 0, kLongestTrail);
  const int32_t amount = std::clamp(slots[slot::amount], 0, 100);
  // Weights out of 200 for Blend. Amount 100 gives a = 66: a corner of 100 beside 200 becomes 133,
  // and a trail sample at distance 2 becomes 116.
  s.a = amount * 66 / 100, s.t = amount * 160 / 100;
  s.planes = planesArg, s.alpha = planesArg - 1;
  s.transparentEdges = slots[slot::transparentEdges] != 0;
  // Grey and one-colour-plane images carry the grey mark in their one sample; a three-sample mark
  // would run into the next pixel.
  const int32_t maxValue = Samples<T>::kMax;
  const bool greyMark = sData.imageMode == plugInModeGrayScale || sData.imageMode == plugInModeGray16 ||
                        colourPlanes < 3;
  s.markPlanes = std::min(greyMark ? 1 : 3, colourPlanes);
  const int32_t marks[3] = {greyMark ? sData.maskGrey : sData.maskRed, sData.maskGreen, sData.maskBlue};
  for (int c = 0; c < 3; ++c) s.mark[c] = std::clamp(marks[c], 0, maxValue);

  if (isPreview && slots[slot::showChanged] != 0) {
    RunVariant<T, Output::mark>(s, transparent, *this);
  } else {
    const auto blend = [&](const Pass<T>& pass) {
      if (transparent) RunPass<T, true, Output::blend>(pass, *this);
      else RunOpaqueBlend(pass, corners, *this);
    };
    blend(s);
    if (slots[slot::doublePass] != 0) {
      Pass<T> again = s;
      // Only the input changes; the output still holds the first result, so samples this pass
      // leaves alone keep it.
      again.in = FirstPassRows(s.out, y0, y1, firstPass);
      blend(again);
    }
  }

  // Drawn last, because trails are bounded by the whole rectangle rather than by mid and could
  // overwrite the divider. Transparency is left as it is.
  if (isPreview && (split == 2 || split == 3 || split == 4))
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t c = 0; c < colourPlanes; ++c) s.out.Write(mid, y, c, 0);
}
