#include "Plugins/Exposure/Source/ExposurePass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PluginsCommon/Tonal/Overlays.h"
#include "PluginsCommon/Tonal/ZoneGain.h"
#include "PluginsCommon/Tonal/BrightnessRange.h"

using tonal::ColumnSpan;
using tonal::TileCall;
using tonal::TransformerContext;
using tonal::DepthFacts;
using tonal::PackColor;
using tonal::TileView;

namespace {

// A negative position gets M added before it is truncated (not after, as the Brightness ranges
// do): at 16 bits the two differ by one for slider values above 128.
int32_t HueSliderPosition(int32_t sliderValue, double f, int32_t M) {
  double position = (128 - std::clamp(sliderValue, 0, 255)) * f;
  if (position < 0) position += M;
  return int32_t(position);
}

} // namespace

void FillControlSlots(const Parameters& p, int32_t* slots) { FillRowSlots(kParameterRows, p, slots, PackColor); }

TileData MakeTileData(int32_t imageMode, const Parameters& params, const int32_t* slots, bool eightBit,
                      int32_t bytesPerPixel, double depthScale) {
  auto d = tonal::TileDataOf<TileData>(imageMode, params, eightBit, bytesPerPixel, depthScale);
  d.rangeFrom = HueSliderPosition(slots[slot::fromColor], depthScale, d.maxValue);
  d.rangeTo = HueSliderPosition(slots[slot::toColor], depthScale, d.maxValue);
  const int32_t mask = slots[slot::maskColor];
  for (int c = 0; c < 3; ++c) d.maskValue[c] = tonal::AlertComponentAtDepth((mask >> (8 * c)) & 0xFF, depthScale);
  d.maskValue[3] = (d.maskValue[0] + d.maskValue[1] + d.maskValue[2]) / 3;
  return d;
}

namespace {

// The exposure and the five zone amounts, each scaled down by the exposure's sign.
tonal::ZoneAmounts ZoneAmountsOf(const int32_t* slots) {
  const double k = slots[slot::exposure] < 0 ? 0.5 : 0.6;
  return {slots[slot::exposure] * k, slots[slot::blacks] * k,     slots[slot::darks] * k,
          slots[slot::midtones] * k, slots[slot::lights] * k,     slots[slot::highlights] * k};
}

// The quantities of one call that every pixel shares, with the luminance gain of the five zones.
class Tone {
 public:
  Tone(const int32_t* slots, const DepthFacts& depth) : zones_(ZoneAmountsOf(slots), depth) {
    const double s = depth.scale;
    top = depth.top;
    dynamicsShift = std::fabs(zones_.base()) * 100 / 60 / 1000;
    offset = slots[slot::offset] * s;
    // A black point at white or above would divide by zero (or turn the curve over).
    shadowDepth = std::min(slots[slot::shadowDepth] * s, top - 1);
    saturation = slots[slot::saturation] / 100.0;
    noiseAmplitude = slots[slot::antiPosterize] / 10000.0 * s / 10;
    preserveDynamics = slots[slot::preserveDynamics] != 0;
    if (slots[slot::useBrightnessRange]) {
      // A target outside the limits (scripted or filed out of order) is read as the dialog shows
      // it, so that neither range divisor below reaches zero or turns negative.
      const brightness_range::Sliders range =
          brightness_range::Shown(slots[slot::darkLimit], slots[slot::lightLimit], slots[slot::target]);
      darkLimit = range.dark * s;
      lightLimit = range.light * s;
      target = range.target * s;
    } else {
      darkLimit = 0;
      lightLimit = top;
      target = slots[slot::exposure] >= 0 ? top : 0;
    }
  }

  // w(Y): the exposure plus the zone amounts.
  double Gain(double Y) const { return zones_.At(Y); }

  // The weight of the change at luminance Y inside the brightness range: rising from the dark
  // limit to the target, falling from there to the light limit.
  double RangeWeight(double Y, bool brightening) const {
    const bool aboveTarget = brightening ? Y >= target : Y > target;
    return aboveTarget ? (lightLimit - Y) / (lightLimit - target + 1) : (Y - darkLimit) / (target - darkLimit + 1);
  }

  double top;            // M
  double dynamicsShift;  // the extra shift without preserve-dynamics
  double offset;         // at working depth
  double shadowDepth;    // at working depth, below M
  double saturation;     // change, -1..1
  double noiseAmplitude; // per draw
  double darkLimit, lightLimit, target; // the brightness range at working depth
  bool preserveDynamics;

 private:
  tonal::FiveZoneGain zones_;
};

double Luminance(double R, double G, double B) { return 0.299 * R + 0.587 * G + 0.114 * B; }

// The tone pass over the processed columns: the simple pass or the range pass, each in a colour
// form (three channels, C, M, Y for CMYK) and a grey form (channel 0: grey, duotone, Lab's L).
template <class Sample>
class TonePass {
 public:
  TonePass(const TileData& data, const int32_t* slots, const TileCall& call, TransformerContext& context,
           ColumnSpan columns)
      : data_(data), call_(call), context_(context), columns_(columns),
        depth_(tonal::DepthFactsFor(data.depthScale)), tone_(slots, depth_),
        hueRange_{data.rangeFrom, data.rangeTo, slots[slot::softness], depth_, tonal::WrapRamp::RangeWidth},
        useColorRange_(slots[slot::useColorRange] != 0),
        ranged_(useColorRange_ || slots[slot::useBrightnessRange] != 0),
        masking_(slots[slot::maskOutOfRange] != 0 && context.isPreview),
        noise_(slots[slot::antiPosterize] != 0) {
    const double F = data.rangeFrom, T = data.rangeTo, half = depth_.top / 2;
    fromEndOutside_ = F <= T && 0 <= F && F <= half && half <= T;
  }

  void Run() {
    const bool grey = data_.isGreyLike;
    if (!ranged_)
      grey ? Rows([this](const uint8_t* o, uint8_t* q) { SimpleGrey(o, q); })
           : Rows([this](const uint8_t* o, uint8_t* q) { SimpleColour(o, q); });
    else
      grey ? Rows([this](const uint8_t* o, uint8_t* q) { RangeGrey(o, q); })
           : Rows([this](const uint8_t* o, uint8_t* q) { RangeColour(o, q); });
  }

 private:
  template <class PixelStep>
  void Rows(PixelStep step) {
    tonal::ForEachPixel(call_, columns_, step, tonal::PreviewProgress(context_));
  }

  double Noise() const { return noise_ ? (context_.random.Next() % 301 - 150) * tone_.noiseAmplitude : 0; }

  double Saturated(double c) const {
    const double sat = tone_.saturation, M = tone_.top;
    if (sat == 0) return c;
    if (sat < 0) return c * (1 + sat);
    return c + c * (M - std::fabs(c)) * sat / M;
  }

  // The exposure change of the simple pass. The grey form takes the darkening branch, and its
  // dynamics term, also where the gain is 0.
  double SimpleChange(double Y, bool greyForm) const {
    const double M = tone_.top, A = tone_.dynamicsShift;
    const double w = tone_.Gain(Y);
    if (w > 0) {
      const double Yp = Y + w * Y * (M - Y) / (100 * M);
      return tone_.preserveDynamics ? Yp : Yp + (M - Y) * A;
    }
    if (w < 0 || greyForm) {
      const double Yp = Y + w * Y * (M - Y) / (100 * M);
      return tone_.preserveDynamics ? Yp : Yp - 0.5 * A * (Y + Y * Y * Y / (M * M));
    }
    return Y;
  }

  // Shadow depth maps d to 0 and keeps M; then the offset.
  double BlackPointAndOffset(double Yp) const {
    const double M = tone_.top, d = tone_.shadowDepth;
    if (d != 0) Yp = Yp - (M - Yp) * d / (M - d);
    if (tone_.offset != 0) Yp = Yp + tone_.offset;
    return Yp;
  }

  // The split into luminance and colour differences is not exactly undone by the recombination
  // (16-bit samples would move by a few steps): a pixel whose luminance and differences did not
  // change keeps its samples.
  bool Unchanged(double Y, double Yp) const { return Yp == Y && tone_.saturation == 0; }

  void StoreColour(uint8_t* q, const double (&channel)[3]) const {
    for (int c = 0; c < 3; ++c) tonal::SaveSample<Sample>(q, c, tonal::StoreRounded(channel[c], tone_.top));
  }

  static void Recombine(double Yp, double Cb, double Cr, double (&channel)[3]) {
    channel[0] = Yp + 1.403 * Cr;
    channel[1] = Yp - 0.344 * Cb - 0.714 * Cr;
    channel[2] = Yp + 1.77 * Cb;
  }

  void SimpleColour(const uint8_t* o, uint8_t* q) const {
    const double R = tonal::LoadSample<Sample>(o, 0), G = tonal::LoadSample<Sample>(o, 1), B = tonal::LoadSample<Sample>(o, 2);
    const double Y = Luminance(R, G, B);
    const double Cb = Saturated(0.565 * (B - Y)), Cr = Saturated(0.713 * (R - Y));
    const double Yp = BlackPointAndOffset(SimpleChange(Y + Noise(), false));
    if (Unchanged(Y, Yp)) return;
    double channel[3];
    Recombine(Yp, Cb, Cr, channel);
    StoreColour(q, channel);
  }

  void SimpleGrey(const uint8_t* o, uint8_t* q) const {
    const double Y = tonal::LoadSample<Sample>(o, 0) + Noise();
    tonal::SaveSample<Sample>(q, 0, tonal::StoreRounded(BlackPointAndOffset(SimpleChange(Y, true)), tone_.top));
  }

  // A pixel at the hue range's start is outside when the range wraps from the lower half of the
  // circle to the upper one; everywhere else the shared weight decides.
  tonal::RangeWeight HueWeight(double R, double G, double B) const {
    const double hp = tonal::HuePosition(R, G, B, tone_.top);
    if (fromEndOutside_ && hp == hueRange_.from) return {false, 0};
    return tonal::ColorRangeWeight(hueRange_, hp);
  }

  // Outside the ranges: the mask colour in the preview, else the source values (already there).
  void OutsideColour(uint8_t* q) const {
    if (!masking_) return;
    for (int c = 0; c < 3; ++c) tonal::SaveSample<Sample>(q, c, data_.maskValue[c]);
  }

  void RangeColour(const uint8_t* o, uint8_t* q) const {
    const double source[3] = {double(tonal::LoadSample<Sample>(o, 0)), double(tonal::LoadSample<Sample>(o, 1)), double(tonal::LoadSample<Sample>(o, 2))};
    double hueWeight = 1;
    if (useColorRange_) {
      const tonal::RangeWeight w = HueWeight(source[0], source[1], source[2]);
      if (!w.inside) {
        OutsideColour(q);
        return;
      }
      hueWeight = w.weight;
    }
    const Tone& t = tone_;
    const double Y0 = Luminance(source[0], source[1], source[2]);
    if (Y0 < t.darkLimit || Y0 > t.lightLimit) {
      OutsideColour(q);
      return;
    }
    const double Cb = Saturated(0.565 * (source[2] - Y0)), Cr = Saturated(0.713 * (source[0] - Y0));
    const double Y = Y0 + Noise();
    const double g = t.Gain(Y) / 100;
    const double r = t.RangeWeight(Y, g > 0);
    const double a = g > 0 ? g * (t.lightLimit - Y) : g * Y;
    double Yp = Y + a * r;
    // Added whatever the sign of the gain: a darkening here is lessened, not deepened.
    if (!t.preserveDynamics) Yp += (t.top - Y) * t.dynamicsShift * r;
    if (t.offset != 0) Yp += t.offset * r;
    if (t.shadowDepth != 0) Yp -= r * t.shadowDepth * (t.lightLimit - Yp) / (t.top - t.shadowDepth);
    if (Unchanged(Y0, Yp)) return;
    double channel[3];
    Recombine(Yp, Cb, Cr, channel);
    if (useColorRange_)
      for (int c = 0; c < 3; ++c) channel[c] = hueWeight * channel[c] + (1 - hueWeight) * source[c];
    StoreColour(q, channel);
  }

  void RangeGrey(const uint8_t* o, uint8_t* q) const {
    const Tone& t = tone_;
    const double Y = tonal::LoadSample<Sample>(o, 0) + Noise();
    if (Y < t.darkLimit || Y > t.lightLimit) {
      if (masking_) tonal::SaveSample<Sample>(q, 0, data_.maskValue[3]);
      return;
    }
    const double g = t.Gain(Y) / 100;
    const double r = t.RangeWeight(Y, g > 0);
    double Yp;
    if (g > 0) {
      Yp = Y + g * (t.lightLimit - Y);
      if (!t.preserveDynamics) Yp += (t.top - Y) * t.dynamicsShift;
    } else {
      Yp = Y + g * Y;
      if (!t.preserveDynamics) Yp -= (t.top - Y) * t.dynamicsShift;
    }
    if (t.shadowDepth != 0) Yp -= (t.lightLimit - Yp) * t.shadowDepth / (t.top - t.shadowDepth);
    if (t.offset != 0) Yp += t.offset;
    tonal::SaveSample<Sample>(q, 0, tonal::StoreRounded((1 - r) * Y + r * Yp, t.top));
  }

  const TileData& data_;
  const TileCall& call_;
  TransformerContext& context_;
  ColumnSpan columns_;
  DepthFacts depth_;
  Tone tone_;
  tonal::HueRange hueRange_;
  bool useColorRange_, ranged_, masking_, noise_;
  bool fromEndOutside_;
};

// Preview mode 4 shows the processed left half in the right half: its destination pixels start
// as their source pixels, so that whatever the pass leaves alone shows the source beside them.
void CopyShiftedSource(const TileCall& call, ColumnSpan columns) {
  if (columns.shift == 0 || columns.last <= columns.first) return;
  const size_t bytes = size_t(columns.last - columns.first) * size_t(call.src.bytesPerPixel);
  for (int32_t y = call.top; y < call.bottom; ++y)
    std::memcpy(call.dst.Pixel(columns.DestinationFirst(), y), call.src.Pixel(columns.first, y), bytes);
}

tonal::OverlaySettings HistogramSettings(const int32_t* slots) {
  tonal::OverlaySettings overlays;
  overlays.histogramChannel = slots[slot::histogramChannel];
  overlays.histogramScale = slots[slot::histogramScale];
  overlays.luminanceDivisor = 256;
  overlays.histogramCtl = ctlHistogram;
  return overlays;
}

void WriteReadoutSlots(const TileData& data, const tonal::ReadoutValues& readout, int32_t* slots) {
  if (!data.isRGB && !data.isCMYK) return;
  for (int c = 0; c < 3; ++c) slots[slot::readoutFirst + c] = int32_t(readout[size_t(c)]);
  slots[slot::readoutLuminance] = int32_t(readout[3]);
}

// Graduated effect, then (preview only) clipping alerts, dropper, direction line and divider.
void FramingSteps(const TileData& data, int32_t* slots, const TileCall& call, TransformerContext& context,
                  ColumnSpan columns) {
  const DepthFacts depth = tonal::DepthFactsFor(data.depthScale);
  const int32_t n = tonal::ColourChannels(call.planes, context.filterCase);
  const bool graduated = slots[slot::useGraduated] != 0;
  const int32_t angle = tonal::GradientAngle(slots[slot::gradDirection]);

  if (graduated) {
    const tonal::PhotoWeight photo = !slots[slot::photoMode]       ? tonal::PhotoWeight::None
                                     : slots[slot::exposure] < 0 ? tonal::PhotoWeight::Shadows
                                                                 : tonal::PhotoWeight::Highlights;
    const tonal::Gradient gradient = tonal::MidpointGradient(
        angle, call.width, call.height, slots[slot::gradMidpoint], slots[slot::gradContrast],
        photo);
    tonal::ApplyGradient(gradient, depth, call.src, call.dst, columns, call.top, call.bottom, n, context.random);
  }
  if (!context.isPreview) return;
  using tonal::Overlay;
  static constexpr Overlay kOverlays[] = {Overlay::ClipAlerts, Overlay::Dropper, Overlay::DirectionLine,
                                          Overlay::SplitDivider};
  tonal::OverlaySettings overlays = HistogramSettings(slots);
  overlays.previewMode = slots[slot::previewMode];
  overlays.showDirection = graduated && slots[slot::showDirection];
  overlays.angle = angle;
  overlays.alerts = tonal::MakeClipAlerts(slots[slot::blacksAlert], slots[slot::whitesAlert],
                                          slots[slot::blacksAlertColor], slots[slot::whitesAlertColor], depth.scale);
  overlays.greyAlerts = data.isGreyLike;
  // Only with the graduated effect on does the marker spare a layer's transparency.
  overlays.dropperChannels = graduated ? n : call.planes;
  tonal::ApplyOverlays(kOverlays, overlays, data, call, context, columns, n);
  if (data.dropper.set == 1) WriteReadoutSlots(data, context.readout, slots);
}

} // namespace

void TransformExposureTile(const TileData& data, int32_t* slots, const TileCall& call, TransformerContext& context) {
  const int32_t previewMode = slots[slot::previewMode];
  const ColumnSpan columns = tonal::ProcessedColumns(context.isPreview, previewMode, call.left, call.right);
  if (!tonal::PreviewShowsSourceOnly(context.isPreview, previewMode, slots[slot::liveUpdate] != 0)) {
    CopyShiftedSource(call, columns);
    if (data.is8Bit)
      TonePass<uint8_t>(data, slots, call, context, columns).Run();
    else
      TonePass<uint16_t>(data, slots, call, context, columns).Run();
    FramingSteps(data, slots, call, context, columns);
  }
  if (!context.isPreview) return;
  // Drawn also when the preview shows the source only.
  static constexpr tonal::Overlay kHistogram[] = {tonal::Overlay::Histogram};
  tonal::OverlaySettings overlays = HistogramSettings(slots);
  overlays.previewMode = previewMode;
  tonal::ApplyOverlays(kHistogram, overlays, data, call, context, columns, 0);
}
