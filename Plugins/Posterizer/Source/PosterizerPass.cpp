/*
 * Posterises one tile of pixels. The control slots are read once into a settings record, then each
 * pixel in the processed columns goes through the grey or the colour path, and both end in the
 * same step, which blends the result with the source by output mode and amount. The split
 * preview's divider comes last, so no pixel write can cover it.
 */
#include "Plugins/Posterizer/Source/PosterizerPass.h"

#include "Plugins/Posterizer/Source/PosterizeMath.h"
#include "PluginsCommon/Tonal/IntegerColour.h"
#include "PluginsCommon/Tonal/TonalPasses.h"

using posterize::Steps;
using tonal::LoadSample;
using tonal::SaveSample;

namespace {

struct Settings {
  Steps steps;
  int32_t mode, amount;
  bool black, white;
};

template <class Sample>
void Combine(const Settings& s, const uint8_t* o, uint8_t* q, int32_t c, int64_t p) {
  // The source sample is read before its own channel is written, and it serves both as the mode's
  // second operand and as the base of the amount.
  const int64_t source = LoadSample<Sample>(o, c);
  // The mode's result stays in 64 bits until MixAmount brings it into 0..M. In mode 1 a source of
  // 200 posterised to 212 gives 212 * 200 / 255 = 166.
  SaveSample<Sample>(q, c, posterize::MixAmount(posterize::OutputMode(s.mode, p, source, s.steps.M), source, s.amount,
                                                s.steps.M));
}

template <class Sample>
void GreyPixel(const Settings& s, const uint8_t* o, uint8_t* q) {
  // Levels come before the points: with three levels and the black point on, 10 first becomes 42
  // and then 0. Only sample 0 is written.
  const int32_t p = posterize::QuantiseValue(s.steps, LoadSample<Sample>(o, 0));
  Combine<Sample>(s, o, q, 0, posterize::BlackAndWhitePoints(s.steps, p, s.black, s.white));
}

// Reads samples 0 to 2 unconditionally, so the caller must send pixels with fewer planes down the
// grey path.
template <class Sample>
void ColourPixel(const Settings& s, const uint8_t* o, uint8_t* q, int32_t planes) {
  tonal::IntegerYcc c = tonal::ToIntegerYcc(LoadSample<Sample>(o, 0), LoadSample<Sample>(o, 1), LoadSample<Sample>(o, 2));
  c.y = posterize::QuantiseValue(s.steps, c.y);
  posterize::Chroma chroma{c.c1, c.c2};
  // With no sectors the chroma skips the snap and keeps its own hue.
  if (s.steps.sectors >= 1)
    chroma = posterize::RebuildChroma(chroma, posterize::SnapHue(s.steps, posterize::HueOf(chroma.c1, chroma.c2)));
  // The turn follows the snap, so it moves the sector centres themselves; turned earlier, the hue
  // would be snapped back to a fixed centre.
  if (s.steps.rot != 0) chroma = posterize::TurnChroma(chroma, s.steps.rot);
  // The points act on the luma alone.
  c = {int32_t(posterize::BlackAndWhitePoints(s.steps, c.y, s.black, s.white)), chroma.c1, chroma.c2};
  const tonal::IntegerRgb rgb = tonal::FromIntegerYcc(c, s.steps.M);
  Combine<Sample>(s, o, q, 0, rgb.r);
  Combine<Sample>(s, o, q, 1, rgb.g);
  Combine<Sample>(s, o, q, 2, rgb.b);
  // Black ink, transparency and further channels pass through the mode and the amount themselves.
  for (int32_t i = 3; i < planes; ++i) Combine<Sample>(s, o, q, i, LoadSample<Sample>(o, i));
}

template <class Sample>
void Run(const Settings& s, bool greyPath, const tonal::TileCall& call, tonal::ColumnSpan columns) {
  tonal::ForEachPixel(call, columns, [&](const uint8_t* o, uint8_t* q) {
    if (greyPath)
      GreyPixel<Sample>(s, o, q);
    else
      ColourPixel<Sample>(s, o, q, call.planes);
  });
}

} // namespace

void TransformPosterizerTile(const PosterizerTileData& data, const int32_t* slots, const tonal::TileCall& call,
                             tonal::TransformerContext& context) {
  // Returns before anything is written to the destination.
  if (tonal::PreviewShowsSourceOnly(context.isPreview, slots[slot::previewMode], slots[slot::liveUpdate])) return;
  const tonal::ColumnSpan columns =
      tonal::ProcessedColumns(context.isPreview, slots[slot::previewMode], call.left, call.right);
  const Settings s{Steps(slots[slot::valueDivisions], slots[slot::hueDivisions], slots[slot::selectionShift],
                         slots[slot::hueChange], data.maxValue),
                   slots[slot::outputMode], slots[slot::amount], slots[slot::blackPoint] != 0,
                   slots[slot::whitePoint] != 0};
  // Fewer than three samples have no hue to read: such a pixel takes the grey path.
  const bool greyPath = data.isGreyLike || call.planes < 3;
  // The wide sample is unsigned because 16-bit data reaches 32768, one more than a signed 16-bit
  // value holds.
  if (data.is8Bit)
    Run<uint8_t>(s, greyPath, call, columns);
  else
    Run<uint16_t>(s, greyPath, call, columns);
  if (tonal::PreviewHasDivider(context.isPreview, slots[slot::previewMode]))
    tonal::DrawSplitDivider(call.dst, tonal::SplitMid(call.left, call.right), call.top, call.bottom,
                            tonal::ColourChannels(call.planes, context.filterCase));
}
