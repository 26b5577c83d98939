/*
 * Recolours one tile: each pixel is moved away from or towards its own luma, after optional
 * per-hue changes, and then mixed back with the source by mode, brightness range and hue range.
 * The settings are first written into the slot array, and the tile data takes its hue ends from
 * there, so the slots have to be filled before it is made. TransformSaturationTile then runs the
 * pixel loop for the sample depth, followed by the tone zones, framing and histogram. Intermediate
 * values may leave the sample range and are limited only when stored.
 */
#include "Plugins/Saturation/Source/SaturationPass.h"

#include <algorithm>
#include <cmath>

#include "PluginsCommon/Tonal/ColourSteps.h"

using tonal::ColumnSpan;
using tonal::DepthFacts;
using tonal::TileCall;
using tonal::TransformerContext;

void FillControlSlots(const Parameters& p, int32_t* slots) { FillRowSlots(kParameterRows, p, slots, tonal::PackColor); }

TileData MakeTileData(int32_t imageMode, const Parameters& params, const int32_t* slots, bool eightBit,
                      int32_t bytesPerPixel, double depthScale) {
  auto d = tonal::TileDataOf<TileData>(imageMode, params, eightBit, bytesPerPixel, depthScale);
  const uint16_t mask[3] = {params.maskColor.red, params.maskColor.green, params.maskColor.blue};
  for (int c = 0; c < 3; ++c) d.maskLevel[c] = eightBit ? tonal::HostTo8Bit(mask[c]) : std::min<int32_t>(mask[c], 32768);
  d.hueFrom = tonal::HueSliderPositionAt(slots[slot::fromColor], depthScale);
  d.hueTo = tonal::HueSliderPositionAt(slots[slot::toColor], depthScale);
  return d;
}

namespace {

// The hue position 0..255 of an HSL hue, and the two amounts of its sector with their weights.
struct SectorShare {
  double first, firstWeight, second, secondWeight;
};

// h runs from 0 to 255 round the hue circle, with the amounts centred on 0, 21, 42, 85, 128, 170
// and 212. The two weights add up to 1, so there is no step between sectors: at h = 31.5 orange
// and yellow get half each.
SectorShare SectorOf(const HueAmounts& a, double h) {
  if (h < 21) return {a.red, (21 - h) / 21, a.orange, h / 21};
  if (h < 42) return {a.orange, (42 - h) / 21, a.yellow, (h - 21) / 21};
  if (h < 85) return {a.yellow, (85 - h) / 43, a.green, (h - 42) / 43};
  if (h < 128) return {a.green, (128 - h) / 43, a.cyan, (h - 85) / 43};
  if (h < 170) return {a.cyan, (170 - h) / 43, a.blue, (h - 128) / 43};
  if (h < 212) return {a.blue, (212 - h) / 43, a.magenta, (h - 170) / 43};
  // Closes the circle: at 255 the weight is entirely on red, as it is at 0.
  return {a.magenta, (255 - h) / 43, a.red, (h - 212) / 43};
}

} // namespace

void SaturateByHue(const HueAmounts& amounts, double (&rgb)[3]) {
  tonal::Hsl hsl = tonal::HslOf(rgb[0], rgb[1], rgb[2]);
  // A grey has no hue to choose a sector by, so it leaves here with its value unchanged.
  if (rgb[0] == rgb[1] && rgb[1] == rgb[2]) {
    rgb[0] = rgb[1] = rgb[2] = hsl.l;
    return;
  }
  const SectorShare share = SectorOf(amounts, 255 * hsl.h);
  const double S0 = hsl.s;
  const auto move = [&](double a, double wt) {
    // Raising is scaled by the room left, lowering by what is there. From 0.5 with a weight of 1,
    // an amount of 1 gives 0.75 and -1 gives 0. The second call starts from the first one's
    // result, but the room is still measured from S0.
    if (a > 0) hsl.s += a * (1 - S0) * wt * hsl.s;
    else if (a < 0) hsl.s += a * hsl.s * wt;
  };
  move(share.first, share.firstWeight);
  move(share.second, share.secondWeight);
  tonal::RgbOf(hsl, rgb);
}

namespace {

// The weights add up to 255/256, so 8-bit white has a luma of about 254 and mode 2 stays just
// under full strength.
double SourceLuma(double R, double G, double B) { return 0.296875 * R + 0.5859375 * G + 0.11328125 * B; }

// How strongly a pixel takes the saturation change, by mode: 0 weak colours, 1 strong colours (may
// exceed 1, as the mode always has), 2 by luma, 3 all alike.
class ModeBlend {
 public:
  ModeBlend(int32_t mode, int32_t chromaThreshold, const DepthFacts& depth)
      : mode_(std::clamp(mode, 0, 3)), k_(depth.scale), M_(depth.top) {
    const double thr = 1 + chromaThreshold * 0.25;
    thr_ = mode_ == 1 ? 25 - thr : thr;
  }

  double Of(double R, double B, double Y) const {
    switch (mode_) {
      case 0: {
        const double ch = Chroma(R, B, Y);
        if (ch > thr_) return 0;
        return thr_ > 0 ? (thr_ - ch) / thr_ : 1;
      }
      case 1: {
        const double ch = Chroma(R, B, Y);
        if (ch < thr_) return 0;
        // With the threshold setting at 0, thr_ is 24, so a chroma of 62 gives 38 / 76, half
        // strength.
        return thr_ < 100 ? (ch - thr_) / (100 - thr_) : 1;
      }
      case 2: return Y / M_;
      default: return 1;
    }
  }
  bool Blends() const { return mode_ != 3; }

 private:
  // Dividing by the depth scale brings 16-bit chroma back to 8-bit units, so one threshold serves
  // both depths.
  double Chroma(double R, double B, double Y) const {
    return std::max(std::fabs(0.4426149692 * (B - Y)), std::fabs(0.5594249112 * (R - Y))) / k_;
  }

  int32_t mode_;
  double k_, M_, thr_;
};

template <class Sample>
class SaturationLoop {
 public:
  SaturationLoop(const TileData& data, const int32_t* slots, const TileCall& call, TransformerContext& context,
                 ColumnSpan columns)
      : data_(data), call_(call), context_(context), columns_(columns), depth_(tonal::DepthFactsFor(data.depthScale)),
        mode_(slots[slot::saturationMode], slots[slot::chromaThreshold], depth_),
        amounts_{slots[slot::magenta] / 100.0, slots[slot::red] / 100.0,   slots[slot::orange] / 100.0,
                 slots[slot::yellow] / 100.0,  slots[slot::green] / 100.0, slots[slot::cyan] / 100.0,
                 slots[slot::blue] / 100.0},
        hueBand_{data.hueFrom, data.hueTo, slots[slot::softColor] / 200.0, depth_.top},
        useRange_(slots[slot::useBrightnessRange] != 0), useHueRange_(slots[slot::useColorRange] != 0),
        masking_(context.isPreview && slots[slot::maskOutOfRange] != 0), perHue_(amounts_.Any()),
        enhance_(slots[slot::enhanceColor] != 0 && perHue_),
        planes_(call.planes) {
    const int32_t saturate = slots[slot::saturate];
    f_ = saturate <= 0 ? (100 + saturate) / 100.0 : (100 + 2 * saturate) / 100.0;
    const double k = depth_.scale;
    range_ = tonal::SoftBrightnessBand(slots[slot::darkLimit] * k, slots[slot::lightLimit] * k,
                                       slots[slot::target] * k, slots[slot::softness]);
  }

  void Run() {
    tonal::ForEachPixel(call_, columns_, [this](const uint8_t* o, uint8_t* q) { Pixel(o, q); },
                        tonal::PreviewProgress(context_));
  }

 private:
  // The hue test comes first, so a pixel outside the band skips the rest. The hue, mode and
  // brightness weights are taken from the source and not from the changed colour, which keeps the
  // selection independent of the saturation amount.
  void Pixel(const uint8_t* o, uint8_t* q) const {
    const double M = depth_.top;
    const double src[3] = {double(tonal::LoadSample<Sample>(o, 0)), double(tonal::LoadSample<Sample>(o, 1)),
                           double(tonal::LoadSample<Sample>(o, 2))};
    const double Y = SourceLuma(src[0], src[1], src[2]);
    double hueWeight = 1;
    if (useHueRange_) {
      const tonal::RangeWeight w = hueBand_.At(tonal::TruncatedInt(tonal::HuePosition(src[0], src[1], src[2], M)));
      if (!w.inside) {
        if (masking_) Store(q, o, {double(data_.maskLevel[0]), double(data_.maskLevel[1]), double(data_.maskLevel[2])});
        else CopySource(o, q);
        return;
      }
      hueWeight = w.weight;
    }
    double cur[3] = {src[0], src[1], src[2]};
    if (!useHueRange_ && perHue_) {
      double rgb[3] = {src[0] / M, src[1] / M, src[2] / M};
      SaturateByHue(amounts_, rgb);
      for (int c = 0; c < 3; ++c) cur[c] = rgb[c] * M;
    }
    // A gain around luma: with f_ = 2 a channel of 100 over a luma of 80 becomes 120, and with 0
    // the three channels all become the luma.
    for (double& c : cur) c = f_ * c + (1 - f_) * Y;
    if (!useHueRange_ && enhance_) Enhance(cur, Y);
    if (mode_.Blends()) {
      const double s = mode_.Of(src[0], src[2], Y);
      for (int c = 0; c < 3; ++c) cur[c] = src[c] * (1 - s) + cur[c] * s;
    }
    if (useRange_) {
      const tonal::RangeWeight w = range_.At(Y);
      for (int c = 0; c < 3; ++c) {
        const double processed = w.inside ? cur[c] : masking_ ? data_.maskLevel[c] : src[c];
        // Outside the range the weight is forced to 1, so that the mask or the plain source
        // replaces the result completely.
        const double weight = w.inside ? w.weight : 1;
        cur[c] = src[c] * (1 - weight) + processed * weight;
      }
    }
    // Comes last, so that the soft edge of the hue band fades the result of the earlier steps,
    // brightness mask included.
    if (useHueRange_)
      for (int c = 0; c < 3; ++c) cur[c] = src[c] * (1 - hueWeight) + cur[c] * hueWeight;
    Store(q, o, {cur[0], cur[1], cur[2]});
  }

  // Each amount pushes its planes towards M (or 0) by the source's midtone weight.
  void Enhance(double (&c)[3], double Y) const {
    // The weight is 0 at luma 0 and M and peaks at a quarter halfway. With M = 255, a channel of
    // 100 and an amount of 1, that peak adds 155 / 4, about 39.
    const double M = depth_.top, we = (M - Y) * Y / (M * M);
    const auto push = [&](double& v, double a) {
      if (a > 0) v += (M - v) * a * we;
      else if (a < 0) v += v * a * we;
    };
    const HueAmounts& a = amounts_;
    // The pushes compound: the first plane is moved by magenta, red, orange and yellow in turn, so
    // their order affects the result.
    push(c[0], a.magenta), push(c[2], a.magenta);
    push(c[0], a.red);
    push(c[0], a.orange), push(c[1], a.orange / 2);
    push(c[0], a.yellow), push(c[1], a.yellow);
    push(c[1], a.green);
    push(c[1], a.cyan), push(c[2], a.cyan);
    push(c[2], a.blue);
  }

  struct Three {
    double v[3];
  };

  // Planes 0..2 rounded and limited, the further planes (K, transparency) the source's.
  void Store(uint8_t* q, const uint8_t* o, Three values) const {
    for (int c = 0; c < 3; ++c) tonal::SaveSample<Sample>(q, c, tonal::StoreRounded(values.v[c], depth_.top));
    for (int c = 3; c < planes_; ++c) tonal::SaveSample<Sample>(q, c, tonal::LoadSample<Sample>(o, c));
  }
  void CopySource(const uint8_t* o, uint8_t* q) const {
    for (int c = 0; c < planes_; ++c) tonal::SaveSample<Sample>(q, c, tonal::LoadSample<Sample>(o, c));
  }

  const TileData& data_;
  const TileCall& call_;
  TransformerContext& context_;
  ColumnSpan columns_;
  // Has to stay declared before mode_ and hueBand_, and amounts_ before perHue_ and enhance_:
  // members are initialised in declaration order, and the later ones read the earlier.
  DepthFacts depth_;
  ModeBlend mode_;
  HueAmounts amounts_;
  tonal::HueBand hueBand_;
  tonal::BrightnessBand range_;
  double f_ = 1;
  bool useRange_, useHueRange_, masking_, perHue_, enhance_;
  int32_t planes_;
};

constexpr tonal::FramingSlots kFramingSlots{slot::previewMode,  slot::useGraduated,  slot::gradDirection,
                                            slot::gradMidpoint, slot::gradContrast,  slot::photographic,
                                            slot::showDirection, slot::histogramChannel, slot::histogramScale};

} // namespace

void TransformSaturationTile(const TileData& data, int32_t* slots, const TileCall& call, TransformerContext& context) {
  const int32_t previewMode = slots[slot::previewMode];
  const ColumnSpan columns = tonal::ProcessedColumns(context.isPreview, previewMode, call.left, call.right);
  const tonal::ColourFraming framing =
      tonal::FramingFromSlots(slots, kFramingSlots, 5, ctlHistogram, tonal::ReadoutMeasure::Saturation);
  // A preview that shows only the source skips the change, the zones and the framing, but the
  // histogram below still runs.
  if (!tonal::PreviewShowsSourceOnly(context.isPreview, previewMode, slots[slot::liveUpdate] != 0)) {
    if (data.is8Bit)
      SaturationLoop<uint8_t>(data, slots, call, context, columns).Run();
    else
      SaturationLoop<uint16_t>(data, slots, call, context, columns).Run();
    const DepthFacts depth = tonal::DepthFactsFor(data.depthScale);
    tonal::ApplyFiveZones(tonal::FiveZoneWeight(slots[slot::highlights], slots[slot::lights], slots[slot::midtones],
                                                slots[slot::darks], slots[slot::blacks], depth),
                          call, columns, depth);
    tonal::FrameColourTile(framing, data, call, context, columns);
  }
  tonal::ShowColourHistogram(framing, data, call, context, columns);
}
