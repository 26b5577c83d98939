/*
 * Corrects one tile by mixing each pixel's luminance towards its entry in the cumulative table,
 * then draws the preview's overlays. FillEqualizerSlots turns the settings into control slots and
 * MakeEqualizerTileData turns the mode and pixel size into flags; TransformEqualizerTile works
 * from both. EqualizationPass writes the corrected pixels from source to destination, ZonePass
 * mixes that result back towards the source, and the graduated effect follows, so the order of the
 * three must stay.
 */
#include "Plugins/Equalizer/Source/EqualizerPass.h"

#include <algorithm>
#include <cstring>

#include "Plugins/Equalizer/Source/EqualizationMath.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "PluginsCommon/Tonal/Overlays.h"
#include "PluginsCommon/Tonal/TonalPasses.h"
#include "PluginsCommon/Tonal/ZoneGain.h"

using tonal::ColumnSpan;
using tonal::DepthFacts;
using tonal::TileCall;
using tonal::TransformerContext;

// The rows are copied first and the hue controls cleared afterwards; the other way round, the copy
// would switch them on again.
void FillEqualizerSlots(const Parameters& p, int32_t* slots) {
  FillRowSlots(kParameterRows, p, slots, tonal::PackColor);
  // Grey-like images have no hue.
  if (p.isGreyLike) slots[slot::followSaturation] = slots[slot::useColorRange] = 0;
}

EqualizerTileData MakeEqualizerTileData(int32_t imageMode, const Parameters& params, const int32_t*, bool eightBit,
                                        int32_t bytesPerPixel, double depthScale) {
  EqualizerTileData d = tonal::TileDataOf<EqualizerTileData>(imageMode, params, eightBit, bytesPerPixel, depthScale);
  const tonal::ImageModeFlags flags = tonal::ImageModeFlagsOf(imageMode);
  // A pixel as wide as one sample, 1 byte at 8 bits or 2 at 16, has a single plane whatever the
  // mode says. A mode 7 image delivered that way is therefore treated as grey.
  const bool onePlane = bytesPerPixel == (eightBit ? 1 : 2);
  d.isGreyLike = flags.isGreyLike || onePlane;
  // Lab is grey-like because only its lightness is corrected, yet it still has several planes, so
  // it counts as one channel only when a single plane arrives.
  d.isOneChannel = (flags.isGreyLike && !flags.isLab) || onePlane;
  d.isColor = !d.isGreyLike && (flags.isRGB || flags.isCMYK || imageMode == 7 || imageMode == 14);
  d.hasBlackPlane = flags.isCMYK;
  return d;
}

namespace {

class EqualizationPass {
 public:
  EqualizationPass(const EqualizerTileData& data, const int32_t* slots, const TileCall& call,
                   TransformerContext& context, ColumnSpan columns)
      : data_(data), call_(call), context_(context), columns_(columns), depth_(tonal::DepthFactsFor(data.depthScale)),
        amount_(slots[slot::amount] / 100.0) {
    // One draw per corrected pixel: (r mod 601 - 300) x HsAP / 10000 levels.
    dither_ = {300, slots[slot::antiPosterize] / 10000.0 * depth_.scale, slots[slot::antiPosterize] != 0};
    // Following saturation needs the per-pixel weight of the range route, so it turns that route
    // on even when no hue range is set; range_ then keeps its default value.
    followSaturation_ = slots[slot::followSaturation] != 0;
    rangeOn_ = slots[slot::useColorRange] != 0 || followSaturation_;
    if (slots[slot::useColorRange])
      range_ = tonal::MakeHueCircleRange(slots[slot::fromColor], slots[slot::toColor], slots[slot::softnessColor]);
    // The mask colour is a preview aid; outside a preview, unselected pixels are copied from the
    // source.
    maskOn_ = context.isPreview && slots[slot::maskUnchanged] != 0;
    for (int32_t c = 0; c < 3; ++c)
      mask_[c] = tonal::AlertComponentAtDepth((slots[slot::maskColor] >> (8 * c)) & 0xFF, depth_.scale);
    // Scaled with the sample depth, because the colour differences it is compared with grow in the
    // same way.
    chromaThreshold_ = 33 * depth_.scale;
  }

  template <class Sample>
  void Run() {
    // Fewer than three planes have no colour to keep: such tiles take the one-channel loop.
    const bool threePlanes = call_.planes >= 3;
    // Tested first because a colour tile with a range also meets the next condition and would lose
    // its range there. Grey-like modes had both hue controls cleared when the slots were filled,
    // so Lab goes on to the one-channel loop.
    if (rangeOn_ && threePlanes)
      Rows<Sample>(&EqualizationPass::RangePixel<Sample>, false);
    else if (data_.isColor && threePlanes)
      Rows<Sample>(&EqualizationPass::ColourPixel<Sample>, true);
    else if (data_.isGreyLike || data_.isLab || !threePlanes)
      Rows<Sample>(&EqualizationPass::OneChannelPixel<Sample>, true);
  }

 private:
  template <class Sample>
  void Rows(void (EqualizationPass::*pixel)(const uint8_t*, uint8_t*), bool reportsProgress) {
    tonal::RowProgress* progress = reportsProgress ? tonal::PreviewProgress(context_) : nullptr;
    for (int32_t y = call_.top; y < call_.bottom; ++y) {
      // Source and destination have their own first column and pixel size, so the two pointers are
      // placed and advanced separately.
      const uint8_t* o = call_.src.Pixel(columns_.first, y);
      uint8_t* q = call_.dst.Pixel(columns_.DestinationFirst(), y);
      for (int32_t x = columns_.first; x < columns_.last; ++x) {
        (this->*pixel)(o, q);
        o += call_.src.bytesPerPixel;
        q += call_.dst.bytesPerPixel;
      }
      // This pass reports the second half of the progress: with bottom at 100, row 50 reports 150
      // of 200.
      if (progress) progress->RowDone(call_.bottom + y, 2 * call_.bottom);
    }
  }

  double Entry(double luminance) const {
    return double(data_.table[equalizer::TableIndex(luminance, data_.tableEntries)]);
  }

  template <class Sample>
  void StoreColour(uint8_t* q, const equalizer::Rgb& c) const {
    tonal::SaveSample<Sample>(q, 0, tonal::StoreRounded(c.r, depth_.top));
    tonal::SaveSample<Sample>(q, 1, tonal::StoreRounded(c.g, depth_.top));
    tonal::SaveSample<Sample>(q, 2, tonal::StoreRounded(c.b, depth_.top));
  }

  template <class Sample>
  void ColourPixel(const uint8_t* o, uint8_t* q) {
    equalizer::LumaChroma p = equalizer::SplitLuminance(tonal::LoadSample<Sample>(o, 0), tonal::LoadSample<Sample>(o, 1),
                                                        tonal::LoadSample<Sample>(o, 2));
    // The table is read before the noise is added, so dithering cannot pick a different entry. The
    // same noise then goes into both sides of the mix and survives whole at any amount: with n = 2
    // and amount 0.4 it adds 0.8 + 1.2 = 2.
    double entry = Entry(p.y);
    const double n = dither_.Draw(context_.random);
    p.y += n;
    entry += n;
    StoreColour<Sample>(q, equalizer::EqualizeColour(p, entry, amount_));
    // StoreColour writes three planes only, so black has to be carried over separately.
    if (data_.hasBlackPlane) tonal::SaveSample<Sample>(q, 3, tonal::LoadSample<Sample>(o, 3));
  }

  template <class Sample>
  void RangePixel(const uint8_t* o, uint8_t* q) {
    const double R = tonal::LoadSample<Sample>(o, 0), G = tonal::LoadSample<Sample>(o, 1),
                 B = tonal::LoadSample<Sample>(o, 2);
    equalizer::LumaChroma p = equalizer::SplitLuminance(R, G, B);
    const tonal::RangeWeight w = tonal::HueCircleWeight(range_, tonal::HueOnCircle(p.u, p.v));
    // Pixels outside the range leave before the draw, so they use up no random number.
    if (!w.inside) {
      Outside<Sample>(o, q);
      return;
    }
    const double k = followSaturation_ ? tonal::ChromaScaledWeight(w.weight, p.u, p.v, chromaThreshold_) : w.weight;
    double entry = Entry(p.y);
    const double n = dither_.Draw(context_.random);
    p.y += n;
    entry += n;
    const equalizer::Rgb c = equalizer::EqualizeColour(p, entry, amount_);
    // Fades between the corrected colour and the untouched source, not the dithered one: with k =
    // 0.25, a corrected 200 over a source 100 gives 125.
    StoreColour<Sample>(q, {c.r * k + R * (1 - k), c.g * k + G * (1 - k), c.b * k + B * (1 - k)});
    if (data_.hasBlackPlane) tonal::SaveSample<Sample>(q, 3, tonal::LoadSample<Sample>(o, 3));
  }

  template <class Sample>
  void Outside(const uint8_t* o, uint8_t* q) const {
    if (!maskOn_) {
      // Copies the whole pixel, including planes beyond the first three. The length is the
      // destination's, so a source pixel must be at least that wide.
      std::memcpy(q, o, size_t(call_.dst.bytesPerPixel));
      return;
    }
    for (int32_t c = 0; c < 3; ++c) tonal::SaveSample<Sample>(q, c, mask_[c]);
    if (data_.hasBlackPlane) tonal::SaveSample<Sample>(q, 3, depth_.maxValue);
  }

  // Writes plane 0 alone, so for Lab the remaining planes keep what the destination already holds.
  template <class Sample>
  void OneChannelPixel(const uint8_t* o, uint8_t* q) {
    const int32_t v = tonal::LoadSample<Sample>(o, 0);
    const double n = dither_.Draw(context_.random);
    // The sample is already a whole level and needs no rounding; the cap sends 16-bit values above
    // 32768 to the last entry.
    const double entry = double(data_.table[std::min(size_t(v), data_.tableEntries - 1)]);
    // With no noise, a sample of 100, an entry of 180 and an amount of 0.25 give 75 + 45 = 120.
    tonal::SaveSample<Sample>(q, 0, tonal::StoreRounded(equalizer::EqualizeSample(v, n, entry, amount_), depth_.top));
  }

  // These three are references, so the pass must not outlive the tile call that created it.
  const EqualizerTileData& data_;
  const TileCall& call_;
  TransformerContext& context_;
  ColumnSpan columns_;
  DepthFacts depth_;
  double amount_;
  tonal::DitherNoise dither_;
  bool followSaturation_ = false;
  bool rangeOn_ = false;
  tonal::HueCircleRange range_;
  bool maskOn_ = false;
  int32_t mask_[3] = {};
  double chromaThreshold_ = 33;
};

// The zone weights mix the equalised destination back towards the source by the source's
// brightness; values from a script outside 0..100 are clamped at the store.
template <class Sample>
void ZonePass(const tonal::ThreeZoneWeight& zones, bool oneChannel, const TileCall& call, ColumnSpan columns,
              const DepthFacts& depth) {
  for (int32_t y = call.top; y < call.bottom; ++y) {
    const uint8_t* o = call.src.Pixel(columns.first, y);
    uint8_t* q = call.dst.Pixel(columns.DestinationFirst(), y);
    for (int32_t x = columns.first; x < columns.last; ++x, o += call.src.bytesPerPixel, q += call.dst.bytesPerPixel) {
      const int32_t channels = oneChannel ? 1 : 3;
      // Brightness is taken from the source, so the choice of zone does not shift with the
      // correction being weighted.
      const double v = oneChannel ? tonal::LoadSample<Sample>(o, 0)
                                  : (76.0 * tonal::LoadSample<Sample>(o, 0) + 150.0 * tonal::LoadSample<Sample>(o, 1) +
                                     29.0 * tonal::LoadSample<Sample>(o, 2)) / 256;
      const double w = zones.At(v);
      for (int32_t c = 0; c < channels; ++c) {
        // At a weight of 75, an equalised 200 over a source 100 becomes (15000 + 2500) * 0.01 =
        // 175. A weight of 100 keeps the equalised value and 0 restores the source.
        const double mixed = (tonal::LoadSample<Sample>(q, c) * w + tonal::LoadSample<Sample>(o, c) * (100 - w)) * 0.01;
        tonal::SaveSample<Sample>(q, c, tonal::StoreRounded(mixed, depth.top));
      }
    }
  }
}

} // namespace

void TransformEqualizerTile(const EqualizerTileData& data, const int32_t* slots, const TileCall& call,
                            TransformerContext& context) {
  const auto [depth, sourceOnly, columns, channels, angle] = tonal::GraduatedTileFrameOf(
      data.depthScale, slots[slot::previewMode], slots[slot::liveUpdate], slots[slot::gradDirection], call, context);
  // Has to agree with the loop that Run picks for tiles without a range, otherwise ZonePass would
  // mix planes the correction never wrote.
  const bool oneChannel = data.isGreyLike || data.isLab || call.planes < 3;

  // The table must fit the tile's depth exactly, 256 entries at 8 bits or 32769 at 16. With a
  // missing or mismatched table the correction, zones and gradient are all skipped, but a preview
  // still gets its overlays.
  if (!sourceOnly && data.table && data.tableEntries == size_t(depth.maxValue) + 1) {
    EqualizationPass pass(data, slots, call, context, columns);
    if (data.is8Bit)
      pass.Run<uint8_t>();
    else
      pass.Run<uint16_t>();
    const tonal::ThreeZoneWeight zones(slots[slot::lights], slots[slot::midtones], slots[slot::darks], depth);
    if (zones.Active()) {
      if (data.is8Bit)
        ZonePass<uint8_t>(zones, oneChannel, call, columns, depth);
      else
        ZonePass<uint16_t>(zones, oneChannel, call, columns, depth);
    }
    // Comes after the zones because it is handed the source together with the destination they
    // have finished.
    if (slots[slot::useGraduated]) {
      const tonal::Gradient gradient = tonal::MidpointGradient(
          angle, call.width, call.height, slots[slot::gradMidpoint], slots[slot::gradContrast],
          tonal::PhotoWeight::None);
      tonal::ApplyGradient(gradient, depth, call.src, call.dst, columns, call.top, call.bottom, channels,
                           context.random);
    }
  }
  // Everything below draws over the image, so a final run has to stop here.
  if (!context.isPreview) return;

  // The direction line and split divider describe the correction and are left out when only the
  // source is shown; the histogram and dropper are drawn in both cases. Both sets go on after the
  // pixel steps, which would otherwise alter the drawn marks.
  static constexpr tonal::Overlay kAfterCorrection[] = {tonal::Overlay::DirectionLine, tonal::Overlay::SplitDivider};
  static constexpr tonal::Overlay kAlways[] = {tonal::Overlay::Histogram, tonal::Overlay::Dropper};
  tonal::OverlaySettings overlays;
  overlays.previewMode = slots[slot::previewMode];
  overlays.showDirection = slots[slot::useGraduated] && slots[slot::showDirection];
  overlays.angle = angle;
  overlays.lineStyle = tonal::LineStyle::AntiAliased;
  overlays.dropperChannels = channels;
  overlays.histogramChannel = slots[slot::histogramChannel];
  overlays.histogramScale = slots[slot::histogramScale];
  overlays.luminanceDivisor = 255;
  overlays.histogramCtl = kEqualizerHistogramCtl;
  if (!sourceOnly) tonal::ApplyOverlays(kAfterCorrection, overlays, data, call, context, columns, channels);
  tonal::ApplyOverlays(kAlways, overlays, data, call, context, columns, channels);
}
