/*
 * Corrects colour fringes in one tile: a pixel whose hue lies in a definition's range and whose
 * first sample stands out from a neighbour's is recoloured by that definition's factors.
 * TransformHaloclearTile turns away tiles with nothing to do, picks the sample type and hands over
 * to Passes, which runs FringePass and then, if a tone weight is below 100, WeightPass. WeightPass
 * reads back what FringePass wrote and mixes it with the source, so the two can't be swapped.
 * Neighbours are read from the source tile, so the order in which pixels are visited doesn't
 * affect the detail test.
 */
#include "Plugins/Haloclear/Source/HaloclearPass.h"

#include <algorithm>
#include <cstdlib>

#include "Plugins/Haloclear/Source/FringeMath.h"
#include "PluginsCommon/TilePixels.h"
#include "PluginsCommon/Tonal/TonalPasses.h"

using tonal::ColumnSpan;
using tonal::LoadSample;
using tonal::SaveSample;
using tonal::TileCall;

// A higher setting gives a lower threshold: 245 allows a difference of 10 at 8 bits and 1285 at
// 16. At 0 the threshold is the full sample range, which no difference between samples exceeds.
int32_t DetailThreshold(int32_t detail, bool eightBit) {
  const int32_t allowed = 255 - detail;
  return eightBit ? allowed : int32_t(float(allowed) * kSixteenBitScaleF);
}

namespace {

// One definition as the pass applies it.
struct DefinitionPass {
  // `offset` is added to definition one's slot numbers, so both definitions must keep their slots
  // in the same layout. Settings become factors: a kill of 60 gives 1.2, a desaturation of 30
  // gives 0.7, a brightness of 0 gives 1.0.
  DefinitionPass(const int32_t* slots, int32_t offset, bool preview, bool eightBit)
      : on(slots[slot::useOne + offset] != 0), show(preview && slots[slot::showOne + offset] != 0),
        start(slots[slot::fromOne + offset]), end(slots[slot::toOne + offset]),
        threshold(DetailThreshold(slots[slot::detailOne + offset], eightBit)),
        factors{slots[slot::effectOne + offset] / 100.0, slots[slot::killRedOne + offset] / 50.0,
                slots[slot::killGreenOne + offset] / 50.0, slots[slot::killBlueOne + offset] / 50.0,
                (100 - slots[slot::desaturateOne + offset]) / 100.0, (500 + slots[slot::brightnessOne + offset]) / 500.0} {}

  bool on, show;
  int32_t start, end, threshold;
  fringe::Definition factors;
};

// Whether a neighbour's first sample differs from `first` by more than `threshold`. Neighbours are
// clamped to the tile. The apply pass's tiles carry a margin of the image around them, so only the
// filter rectangle's own edges clamp there, wherever the tiles and bands were cut; the preview's
// first row and column stand in for the ones above and left of its area.
bool OnDetail(const tonal::TileView& src, int32_t x, int32_t y, const TileCall& call, bool preview, int32_t first,
              int32_t threshold) {
  const VRect& b = src.bounds;
  auto cx = [&](int32_t v) { return std::clamp(v, b.left, b.right - 1); };
  auto cy = [&](int32_t v) { return std::clamp(v, b.top, b.bottom - 1); };
  const int32_t xl = cx(preview && x <= call.left ? x : x - 1), xm = cx(x), xr = cx(x + 1);
  const int32_t ya = cy(preview && y <= call.top ? y : y - 1), ym = cy(y), yb = cy(y + 1);
  // The eight neighbours, read as pairs from the two lists. Where clamping folds one back onto the
  // pixel, the difference is 0 as long as `first` is still the source's value, so it can't count
  // as detail.
  const int32_t xs[] = {xl, xm, xr, xl, xr, xl, xm, xr}, ys[] = {ya, ya, ya, ym, ym, yb, yb, yb};
  for (int32_t i = 0; i < 8; ++i)
    if (std::abs(src.Get(xs[i], ys[i], 0) - first) > threshold) return true;
  return false;
}

template <class Sample>
void FringePass(const DefinitionPass (&defs)[2], const TileCall& call, ColumnSpan columns, int32_t M, bool preview,
                tonal::RowProgress* progress, bool copyBlack) {
  const double top = M, inverse = 1.0 / M;
  for (int32_t y = call.top; y < call.bottom; ++y) {
    const uint8_t* o = call.src.Pixel(columns.first, y);
    // The split preview writes the processed columns elsewhere than it reads them, so source and
    // destination start at their own columns.
    uint8_t* q = call.dst.Pixel(columns.DestinationFirst(), y);
    for (int32_t x = columns.first; x < columns.last; ++x, o += call.src.bytesPerPixel, q += call.dst.bytesPerPixel) {
      const int32_t R = LoadSample<Sample>(o, 0), G = LoadSample<Sample>(o, 1), B = LoadSample<Sample>(o, 2);
      // The hue is taken once, from the source, so definition two tests the same hue even after
      // definition one has changed the colour.
      const fringe::Hsl hsl = fringe::HslOf(R * inverse, G * inverse, B * inverse);
      const int32_t h = fringe::HueIndex(hsl.h);
      fringe::FringePixel px{{R, G, B}, hsl.l, hsl.s};
      // Order matters: definition two starts from definition one's result, and its detail test
      // compares that corrected first sample with unchanged source neighbours.
      for (int32_t k = 0; k < 2; ++k) {
        const DefinitionPass& d = defs[k];
        if (!d.on || !fringe::InHueRange(h, d.start, d.end) ||
            !OnDetail(call.src, x, y, call, preview, px.c[0], d.threshold))
          continue;
        fringe::Correct(px, d.factors, top);
        // The mark replaces the corrected colour. Where both definitions match and are shown,
        // definition two's green overwrites the red.
        if (d.show) px.c = k == 0 ? std::array<int32_t, 3>{M, 0, 0} : std::array<int32_t, 3>{0, M, 0};
      }
      for (int32_t c = 0; c < 3; ++c) SaveSample<Sample>(q, c, std::clamp(px.c[size_t(c)], 0, M));
      // Colours moved to another column need the black of the pixel they came from, or they would
      // sit on another pixel's ink.
      if (copyBlack) SaveSample<Sample>(q, 3, LoadSample<Sample>(o, 3));
    }
    if (progress) progress->RowDone(y, call.bottom);
  }
}

// The corrected pixel mixed back towards the source by the source's brightness.
template <class Sample>
void WeightPass(const int32_t* slots, const TileCall& call, ColumnSpan columns, int32_t M, bool eightBit) {
  const double lights = slots[slot::lights], midtones = slots[slot::midtones], darks = slots[slot::darks];
  const double half = eightBit ? 127.5 : 16384;
  tonal::ForEachPixel(call, columns, [&](const uint8_t* o, uint8_t* q) {
    // The weights add up to 255, so white gives Y = M. At 16 bits the sum peaks at 255 * 32768,
    // which fits int32_t.
    const int32_t Y = (76 * LoadSample<Sample>(o, 0) + 150 * LoadSample<Sample>(o, 1) + 29 * LoadSample<Sample>(o, 2)) / 255;
    // The weight runs from darks at black through midtones at half to lights at white. For (180,
    // 60, 220), Y is 113; with darks 0 and midtones 50, w is 50 * 113 / 127.5 = 44.3, so a red
    // corrected to 108 ends at 148.
    const double w = Y < half ? darks + (midtones - darks) * Y / half : lights + (midtones - lights) * (M - Y) / half;
    for (int32_t c = 0; c < 3; ++c) {
      const double mixed = (LoadSample<Sample>(q, c) * w + LoadSample<Sample>(o, c) * (100 - w)) * 0.01 + 0.5;
      SaveSample<Sample>(q, c, int32_t(std::clamp(mixed, 0.0, double(M))));
    }
  });
}

template <class Sample>
void Passes(const HaloclearTileData& data, const int32_t* slots, const TileCall& call,
            tonal::TransformerContext& context, ColumnSpan columns) {
  const DefinitionPass defs[2] = {DefinitionPass(slots, 0, context.isPreview, data.is8Bit),
                                  DefinitionPass(slots, slot::two, context.isPreview, data.is8Bit)};
  const bool copyBlack = data.isCMYK && call.planes >= 4 && context.isPreview && slots[slot::previewMode] == 4;
  FringePass<Sample>(defs, call, columns, data.maxValue, context.isPreview, tonal::PreviewProgress(context), copyBlack);
  if (tonal::PreviewHasDivider(context.isPreview, slots[slot::previewMode]))
    tonal::DrawSplitDivider(call.dst, tonal::SplitMid(call.left, call.right), call.top, call.bottom,
                            tonal::ColourChannels(call.planes, context.filterCase));
  // With the three weights at 100 the mix would return the corrected pixel unchanged, so the pass
  // is skipped.
  if (slots[slot::lights] < 100 || slots[slot::midtones] < 100 || slots[slot::darks] < 100)
    WeightPass<Sample>(slots, call, columns, data.maxValue, data.is8Bit);
}

} // namespace

void TransformHaloclearTile(const HaloclearTileData& data, const int32_t* slots, const TileCall& call,
                            tonal::TransformerContext& context) {
  if (tonal::PreviewShowsSourceOnly(context.isPreview, slots[slot::previewMode], slots[slot::liveUpdate])) return;
  // Fewer than three samples (a single target channel) hold no colour to correct.
  if (call.planes < 3) return;
  const ColumnSpan columns = tonal::ProcessedColumns(context.isPreview, slots[slot::previewMode], call.left, call.right);
  if (data.is8Bit)
    Passes<uint8_t>(data, slots, call, context, columns);
  else
    Passes<uint16_t>(data, slots, call, context, columns);
}
