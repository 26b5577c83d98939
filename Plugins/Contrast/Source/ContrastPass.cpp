#include "Plugins/Contrast/Source/ContrastPass.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "PluginsCommon/SaveParameters.h"
#include "PluginsCommon/Tonal/Overlays.h"

using tonal::ColumnSpan;
using tonal::TileCall;
using tonal::TransformerContext;
using tonal::TileView;

namespace {

// A colour travels as one word of its 8-bit components, 0x00BBGGRR, as settings files carry it.
int32_t PackedSettingsColor(const RGBColor& c) { return int32_t(EncodeSettingsColor(c)); }

} // namespace

void FillControlSlots(const Parameters& p, int32_t* slots) {
  FillRowSlots(kParameterRows, p, slots, PackedSettingsColor);
}

namespace {

double ChannelContrast(double x, double c, double M) {
  if (c == 0) return x; // what the formula gives, without its divisions
  if (c > 0) return x + (M - x) * x / M * (M - x) / M * c / 100;
  return x + x * x / M * (M - x) / M * c / 100;
}

// The luminance contrast's band and ends. The band edges are integers before the depth scale;
// with the brightness range on, the lower edge is measured from 0, not from the dark limit.
void SetLuminanceBand(ContrastTileData& d, const Parameters& params, double s) {
  const int32_t w = params.midtoneWidth, target = params.target;
  const bool ranged = params.useBrightnessRange != 0;
  const int32_t low = ranged ? target - (target * w) / 100 : 128 - (w * 128) / 100;
  const int32_t high = ranged ? target + ((params.lightLimit - target) * w) / 100 : 128 + (w * 128) / 100;
  d.bandLow = low * s;
  d.bandHigh = high * s;
  d.pivot = 127.5 * s;
  d.lowerBound = ranged ? params.darkLimit * s : 0;
  d.upperBound = ranged ? params.lightLimit * s : 255 * s;
  d.darkLevel = params.darkLimit * s;
  d.lightLevel = params.lightLimit * s;
  // Never 0: the pivot lies half-way between two integer levels.
  d.highSpan = (d.bandHigh - d.pivot) * 100;
  d.lowSpan = (d.pivot - d.bandLow) * 100;
}

// The per-level results the colour paths look up instead of dividing for every pixel.
void FillLevelTables(ContrastTileData& d, const Parameters& params, int32_t maxValue) {
  const double M = maxValue;
  const size_t levels = size_t(maxValue) + 1;
  const int32_t channelAmounts[3] = {params.redContrast, params.greenContrast, params.yellowContrast};
  for (int c = 0; c < 3; ++c) {
    d.contrasted[c].resize(levels);
    d.contrastedFraction[c].resize(levels);
  }
  d.spreadStrength.resize(levels);
  for (size_t v = 0; v < levels; ++v) {
    for (int c = 0; c < 3; ++c) {
      const double x = ChannelContrast(double(v), channelAmounts[c], M);
      d.contrasted[c][v] = x;
      d.contrastedFraction[c][v] = x / M;
    }
    const double sp = double(v) * 100 / M;
    d.spreadStrength[v] = ((100 - sp) * params.unsaturatedColors + sp * params.saturatedColors) / 10000;
  }
}

} // namespace

ContrastTileData MakeTileData(int32_t imageMode, const Parameters& params, const int32_t*, bool eightBit,
                              int32_t bytesPerPixel, double depthScale) {
  auto d = tonal::TileDataOf<ContrastTileData>(imageMode, params, eightBit, bytesPerPixel, depthScale);
  const uint32_t mask8 = EncodeSettingsColor(params.maskColor);
  const uint16_t mask16[3] = {params.maskColor.red, params.maskColor.green, params.maskColor.blue};
  for (int c = 0; c < 3; ++c) d.maskColor[c] = eightBit ? int32_t((mask8 >> (8 * c)) & 0xFF) : mask16[c];
  SetLuminanceBand(d, params, depthScale);
  const int32_t maxValue = eightBit ? 255 : 32768;
  FillLevelTables(d, params, maxValue);
  d.rangeFrom = tonal::HueSliderPosition(params.fromColor, depthScale, maxValue);
  d.rangeTo = tonal::HueSliderPosition(params.toColor, depthScale, maxValue);
  return d;
}

namespace {

// M, Mi, Hc, k2 and s of one call.
struct WorkingDepth {
  double top;       // M, the largest value
  int32_t topInt;   // Mi, its integer
  double centre;    // Hc, of the shift and the general contrast
  double perCentre; // k2, about 1 / Hc
  double scale;     // s, the depth scale
};

WorkingDepth WorkingDepthOf(const ContrastTileData& d) {
  if (d.is8Bit) return {255.0, 255, 127.0, 2.0 / 255, 1.0};
  return {32768.0, 32768, 16384.0, 1.0 / 16384, d.depthScale};
}

// Integer part limited to 0..Mi; what is not a number stores 0.
int32_t Store(double v, int32_t Mi) {
  if (!(v >= 0)) return 0;
  if (v >= Mi) return Mi;
  return int32_t(v);
}

int32_t StoreRounded(double v, int32_t Mi) { return Store(v + 0.5, Mi); }

// Grey-like images and those with fewer than three colour planes take the one-channel forms:
// nothing reads three channels from a pixel that has one.
bool OneChannelForm(const ContrastTileData& data, const TileCall& call, const TransformerContext& context) {
  return data.isGreyLike || tonal::ColourChannels(call.planes, context.filterCase) < 3;
}

// The luminance operations on one value at working depth, set up once per call.
class Tone {
 public:
  Tone(const ContrastTileData& d, const int32_t* slots, const WorkingDepth& w)
      : M_(w.top), Hc_(w.centre), k2_(w.perCentre), shiftOn_(slots[slot::shift] != 128), sh_(w.centre - slots[slot::shift] * w.scale),
        b_(slots[slot::bwContrast]), b100_(b_ / 100), P_(d.pivot), Lo_(d.bandLow), Hi_(d.bandHigh),
        A_(d.lowerBound), U_(d.upperBound), lowSpan_(d.lowSpan), highSpan_(d.highSpan),
        Gp_(slots[slot::generalContrast] / 3.0 + 100), Gn_(100 - Gp_), ew_(slots[slot::expandWhite] / 100.0),
        eb_(slots[slot::expandBlack] / -100.0) {}

  // f for the general contrast's negative side: Gn / 50 in the plain paths, Gn / 100 in the
  // colour-range path.
  double Softening(double divisor) const { return Gn_ / divisor; }

  double Shift(double v) const {
    if (!shiftOn_) return v;
    return v < Hc_ ? v - v * sh_ * k2_ : v - (M_ - v) * sh_ * k2_;
  }

  double Luminance(double v) const {
    if (b_ == 0) return v;
    if (b_ > 0) {
      if (v <= Lo_) return v - (v - A_) * b100_;
      if (v <= P_) return v - (v - A_) * (P_ - v) * b_ / lowSpan_;
      if (v <= Hi_) return v + (U_ - v) * (v - P_) * b_ / highSpan_;
      return v + (U_ - v) * b100_;
    }
    if (v <= Lo_) return v - (Lo_ - v) * b100_;
    if (v <= Hi_) return v;
    return v + (v - Hi_) * b100_;
  }

  double General(double v, double f) const {
    if (Gp_ >= 100) return ((M_ - v) * Gn_ + v * Gp_) * 0.01;
    return v <= Hc_ ? v + (Hc_ - v) * f * v / Hc_ : v - (v - Hc_) * f * (M_ - v) / Hc_;
  }

  double Expand(double v) const {
    if (ew_ != 0) v = v + (M_ - v) * ew_ * v / M_;
    if (eb_ != 0) v = v - eb_ * v * (M_ - v) / M_;
    return v;
  }

 private:
  double M_, Hc_, k2_;
  bool shiftOn_;
  double sh_;
  double b_, b100_, P_, Lo_, Hi_, A_, U_, lowSpan_, highSpan_;
  double Gp_, Gn_;
  double ew_, eb_;
};

struct Hsl {
  double hue; // 0..1, 0 red
  double saturation;
  double lightness;
};

Hsl ToHsl(double r, double g, double b) {
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double l = (mx + mn) / 2;
  if (mx == mn) return {0, 0, l};
  const double d = mx - mn;
  const double s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
  double h = r == mx ? (g - b) / d : g != mx ? (r - g) / d + 4 : (b - r) / d + 2;
  h = h / 6;
  if (h < 0) h += 1;
  return {h, s, l};
}

double HueComponent(double p, double q, double t) {
  if (t < 0)
    t += 1;
  else if (t > 1)
    t -= 1;
  if (6 * t < 1) return p + (q - p) * 6 * t;
  if (2 * t < 1) return q;
  if (3 * t < 2) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

std::array<double, 3> FromHsl(double l, double s, double h) {
  if (s == 0) return {l, l, l};
  const double q = l <= 0.5 ? l * (1 + s) : l + s - s * l;
  const double p = 2 * l - q;
  return {HueComponent(p, q, h + 1.0 / 3), HueComponent(p, q, h), HueComponent(p, q, h - 1.0 / 3)};
}

// Weights of the five hue contrasts by hue on the 0..32768 scale (0 red, 10923 green, 21845 blue).
// At exactly 10923 no green weight applies and at exactly 4561 no yellow weight.
double WarmWeight(double h) {
  if (h > 30037) return (h - 30037) / 5461;
  if (h < 2741) return (h + 2741) / 5461;
  if (h <= 8202) return (8202 - h) / 5461;
  return 0;
}
double ColdWeight(double h) {
  if (h > 10923 && h <= 19114) return (h - 10923) / 8191;
  if (h > 19114 && h < 24575) return (24575 - h) / 5461;
  return 0;
}
double RedWeight(double h) {
  if (h > 21845) return (h - 21845) / 10923;
  if (h < 5461) return (5461 - h) / 5461;
  return 0;
}
double GreenWeight(double h) {
  if (h > 4561 && h < 10923) return (h - 4561) / 6362;
  if (h > 10923 && h < 21845) return (21845 - h) / 10922;
  return 0;
}
// Rises with divisor 2741, not 1820: about 0.66 just below 4561 and 1 just above.
double YellowWeight(double h) {
  if (h > 2741 && h < 4561) return (h - 2741) / 2741;
  if (h > 4561 && h < 10923) return (10923 - h) / 6362;
  return 0;
}

enum class Hue { Warm, Cold, Red, Green, Yellow };

double HueWeight(Hue hue, double h) {
  switch (hue) {
    case Hue::Warm: return WarmWeight(h);
    case Hue::Cold: return ColdWeight(h);
    case Hue::Red: return RedWeight(h);
    case Hue::Green: return GreenWeight(h);
    case Hue::Yellow: return YellowWeight(h);
  }
  return 0;
}

// The saturation contrasts of the non-zero hue amounts, in the order warm, cold, red, green, yellow.
class HueContrasts {
 public:
  explicit HueContrasts(const int32_t* slots) {
    const std::pair<int32_t, Hue> all[] = {{slots[slot::warmContrast], Hue::Warm},
                                           {slots[slot::coldContrast], Hue::Cold},
                                           {slots[slot::redContrast], Hue::Red},
                                           {slots[slot::greenContrast], Hue::Green},
                                           {slots[slot::yellowContrast], Hue::Yellow}};
    for (const auto& [amount, hue] : all)
      if (amount != 0) active_[count_++] = {double(amount), hue};
  }

  // Sq on the 0..32768 scale, for the hue Hq on the same scale. An amount whose weight is 0 here
  // would add exactly 0, and so would every amount to a grey: both are passed by.
  void Apply(double Hq, double& Sq) const {
    if (Sq == 0) return;
    for (int i = 0; i < count_; ++i) {
      const double c = active_[i].amount, w = HueWeight(active_[i].hue, Hq);
      if (w == 0) continue;
      if (c > 0)
        Sq += (32768 - Sq) * c * w * Sq / (32768.0 * 100);
      else
        Sq += c * Sq * w * Sq / (65536.0 * 100);
    }
  }

 private:
  struct Amount {
    double amount;
    Hue hue;
  };
  std::array<Amount, 5> active_{};
  int count_ = 0;
};

struct Colour {
  double R, G, B;
};

// From luminance and colour differences back to RGB.
Colour FromLuminance(double Y, double Cb, double Cr) {
  return {Y + 1.7875365771 * Cr, Y - 0.4387737649 * Cb - 0.9105237649 * Cr, Y + 2.2593 * Cb};
}

class ContrastPass {
 public:
  ContrastPass(const ContrastTileData& data, const int32_t* slots, const TileCall& call,
               TransformerContext& context, ColumnSpan columns)
      : data_(data), slots_(slots), call_(call), context_(context), columns_(columns), w_(WorkingDepthOf(data)),
        tone_(data, slots, w_), hues_(slots), range_{data.rangeFrom, data.rangeTo, slots[slot::softness],
                                                      tonal::DepthFactsFor(data.depthScale),
                                                      tonal::WrapRamp::RangeWidth},
        ranged_(slots[slot::useBrightnessRange] != 0),
        masking_(context.isPreview && slots[slot::maskOutOfRange] != 0),
        noiseOn_(slots[slot::antiPosterize] != 0), unsaturated_(slots[slot::unsaturatedColors]),
        saturated_(slots[slot::saturatedColors]), sampleBytes_(data.is8Bit ? 1 : 2),
        copyFurther_(columns.shift != 0) {
    const bool oneChannel = OneChannelForm(data, call, context);
    noise_ = slots[slot::antiPosterize] / 10000.0;
    if (!data.is8Bit) noise_ *= oneChannel ? 40 : 2;
    maskAverage_ = (data.maskColor[0] + data.maskColor[1] + data.maskColor[2]) / 3;
  }

  void Run() {
    if (OneChannelForm(data_, call_, context_))
      Rows([this](const uint8_t* o, uint8_t* q) { OneChannel(o, q); });
    else if (slots_[slot::useColorRange])
      Rows([this](const uint8_t* o, uint8_t* q) { ColourRange(o, q); });
    else
      Rows([this](const uint8_t* o, uint8_t* q) { ColourPixel(o, q); });
  }

 private:
  template <class PixelStep>
  void Rows(PixelStep step) {
    tonal::ForEachPixel(call_, columns_, step, tonal::PreviewProgress(context_));
  }

  int32_t Read(const uint8_t* pixel, int32_t c) const { return TileView::ReadSample(pixel, c, data_.is8Bit); }
  void Write(uint8_t* pixel, int32_t c, int32_t v) const { TileView::WriteSample(pixel, c, data_.is8Bit, v); }

  // The destination starts as a copy of the source; only where the split preview moves the result
  // to other columns must the channels no path writes be brought along.
  void CopyFurther(const uint8_t* o, uint8_t* q, int32_t firstChannel) const {
    if (!copyFurther_ || call_.planes <= firstChannel) return;
    const size_t at = size_t(firstChannel) * sampleBytes_;
    std::memcpy(q + at, o + at, size_t(call_.planes) * sampleBytes_ - at);
  }

  bool OutsideBrightness(double v) const { return ranged_ && (v < data_.darkLevel || v > data_.lightLevel); }

  double NextSmallNoise() { return (context_.random.Next() % 301 - 150) * noise_; }

  void OneChannel(const uint8_t* o, uint8_t* q) {
    const int32_t source = Read(o, 0);
    double v = source;
    if (noiseOn_) v += NextSmallNoise();
    if (OutsideBrightness(v)) {
      Write(q, 0, masking_ ? maskAverage_ : source);
    } else {
      v = tone_.Luminance(tone_.Shift(v));
      v = tone_.Expand(tone_.General(v, tone_.Softening(50)));
      Write(q, 0, StoreRounded(v, w_.topInt));
    }
    CopyFurther(o, q, 1);
  }

  // The out-of-range colour: the given values' integer parts, or the mask in the preview.
  void OutOfRange(const uint8_t* o, uint8_t* q, const Colour& c) const {
    if (masking_) {
      for (int32_t ch = 0; ch < 3; ++ch) Write(q, ch, data_.maskColor[ch]);
    } else {
      Write(q, 0, Store(c.R, w_.topInt));
      Write(q, 1, Store(c.G, w_.topInt));
      Write(q, 2, Store(c.B, w_.topInt));
    }
    CopyFurther(o, q, 3);
  }

  // Luminance contrast, shift and expansions on Y; the general contrast on each channel after.
  Colour ToneColour(double R, double B, double Y, double f) const {
    const double Cb = (B - Y) * 0.4426149692, Cr = (R - Y) * 0.5594249112;
    const Colour c = FromLuminance(tone_.Expand(tone_.Luminance(tone_.Shift(Y))), Cb, Cr);
    return {tone_.General(c.R, f), tone_.General(c.G, f), tone_.General(c.B, f)};
  }

  // k: the share of the effect by the source's saturation.
  double Strength(double R, double G, double B) const {
    const double sp = (std::max({R, G, B}) - std::min({R, G, B})) * 100 / w_.top;
    return ((100 - sp) * unsaturated_ + sp * saturated_) / 10000;
  }
  double Strength(int32_t R, int32_t G, int32_t B) const {
    return data_.spreadStrength[Level(std::max({R, G, B}) - std::min({R, G, B}))];
  }

  // A table index for a sample; one above the depth's top level (never written by the host) reads
  // the top entry.
  size_t Level(int32_t v) const { return size_t(std::min(v, w_.topInt)); }

  void ColourPixel(const uint8_t* o, uint8_t* q) {
    const double M = w_.top;
    const int32_t r0 = Read(o, 0), g0 = Read(o, 1), b0 = Read(o, 2);
    const double R0 = r0, G0 = g0, B0 = b0;
    const Colour c1{data_.contrasted[0][Level(r0)], data_.contrasted[1][Level(g0)], data_.contrasted[2][Level(b0)]};
    const Hsl hsl = ToHsl(data_.contrastedFraction[0][Level(r0)], data_.contrastedFraction[1][Level(g0)],
                          data_.contrastedFraction[2][Level(b0)]);
    double Hq = 32768 * hsl.hue, Sq = 32768 * hsl.saturation;
    hues_.Apply(Hq, Sq);
    if (noiseOn_) {
      const double n = (context_.random.Next() % 64001 - 32000) * noise_;
      Hq += n;
      Sq += n;
    }
    if (OutsideBrightness(M * hsl.lightness)) {
      OutOfRange(o, q, c1);
      return;
    }
    const std::array<double, 3> c2 = FromHsl(hsl.lightness, Sq / 32768, Hq / 32768);
    const double R2 = c2[0] * M, G2 = c2[1] * M, B2 = c2[2] * M;
    const double Y = 0.299 * R2 + 0.587 * G2 + 0.114 * B2;
    const Colour c4 = ToneColour(R2, B2, Y, tone_.Softening(50));
    const double k = Strength(r0, g0, b0);
    Write(q, 0, StoreRounded(c4.R * k + R0 * (1 - k), w_.topInt));
    Write(q, 1, StoreRounded(c4.G * k + G0 * (1 - k), w_.topInt));
    Write(q, 2, StoreRounded(c4.B * k + B0 * (1 - k), w_.topInt));
    CopyFurther(o, q, 3);
  }

  void ColourRange(const uint8_t* o, uint8_t* q) {
    const double M = w_.top;
    const int32_t r0 = Read(o, 0), g0 = Read(o, 1), b0 = Read(o, 2);
    const double R0 = r0, G0 = g0, B0 = b0;
    const tonal::RangeWeight w = tonal::ColorRangeWeight(range_, tonal::HuePosition(R0, G0, B0, M));
    Colour c1{R0, G0, B0};
    if (noiseOn_) {
      const double n = NextSmallNoise();
      c1 = {R0 + n, G0 + n, B0 + n};
    }
    const double Y = 0.299 * c1.R + 0.587 * c1.G + 0.114 * c1.B;
    if (!w.inside || OutsideBrightness(Y)) {
      OutOfRange(o, q, c1);
      return;
    }
    const Colour c2 = ToneColour(c1.R, c1.B, Y, tone_.Softening(100));
    const Hsl hsl = ToHsl(std::clamp(c2.R, 0.0, M) / M, std::clamp(c2.G, 0.0, M) / M, std::clamp(c2.B, 0.0, M) / M);
    double Sq = 32768 * hsl.saturation;
    const double Hq = 32768 * hsl.hue;
    hues_.Apply(Hq, Sq);
    const std::array<double, 3> c5 = FromHsl(hsl.lightness, Sq / 32768, Hq / 32768);
    const double k = noiseOn_ ? Strength(c1.R, c1.G, c1.B) : Strength(r0, g0, b0);
    const double wt = w.weight;
    Write(q, 0, StoreRounded((c1.R * (1 - wt) + c5[0] * M * wt) * k + R0 * (1 - k), w_.topInt));
    Write(q, 1, StoreRounded((c1.G * (1 - wt) + c5[1] * M * wt) * k + G0 * (1 - k), w_.topInt));
    Write(q, 2, StoreRounded((c1.B * (1 - wt) + c5[2] * M * wt) * k + B0 * (1 - k), w_.topInt));
    CopyFurther(o, q, 3);
  }

  const ContrastTileData& data_;
  const int32_t* slots_;
  const TileCall& call_;
  TransformerContext& context_;
  ColumnSpan columns_;
  WorkingDepth w_;
  Tone tone_;
  HueContrasts hues_;
  tonal::HueRange range_;
  bool ranged_, masking_, noiseOn_;
  double noise_ = 0;
  int32_t maskAverage_ = 0;
  double unsaturated_, saturated_;
  int32_t sampleBytes_;
  bool copyFurther_;
};

// The alert colours at working depth, through the host's 16-bit scale and back.
struct AlertColours {
  bool blacks, whites;
  std::array<double, 3> blacksColour, whitesColour;
  double blacksValue, whitesValue; // the one-channel form: the mean of the three, not rounded
};

AlertColours MakeAlertColours(const int32_t* slots, bool preview, double s) {
  AlertColours a{};
  a.blacks = preview && slots[slot::blacksAlert] != 0;
  a.whites = preview && slots[slot::whitesAlert] != 0;
  for (int32_t c = 0; c < 3; ++c) {
    a.blacksColour[c] = tonal::AlertComponentAtDepth((slots[slot::blacksAlertColor] >> (8 * c)) & 0xFF, 1.0) * s;
    a.whitesColour[c] = tonal::AlertComponentAtDepth((slots[slot::whitesAlertColor] >> (8 * c)) & 0xFF, 1.0) * s;
  }
  a.blacksValue = (a.blacksColour[0] + a.blacksColour[1] + a.blacksColour[2]) / 3;
  a.whitesValue = (a.whitesColour[0] + a.whitesColour[1] + a.whitesColour[2]) / 3;
  return a;
}

// The tonal weights fade the contrast result towards the source by the source's luminance
// (darks at 0, midtones at the centre, lights at the top); the preview's alerts then paint the
// clipped pixels of the weighted result.
class TonalWeights {
 public:
  TonalWeights(const int32_t* slots, const WorkingDepth& w, const AlertColours& alerts)
      : w_(w), alerts_(alerts), lights_(slots[slot::lights]), midtones_(slots[slot::midtones]),
        darks_(slots[slot::darks]) {}

  static bool Wanted(const int32_t* slots, const AlertColours& alerts) {
    return slots[slot::lights] < 100 || slots[slot::midtones] < 100 || slots[slot::darks] < 100 || alerts.blacks ||
           alerts.whites;
  }

  double Weight(double Ys) const {
    if (Ys < w_.centre) return Ys * (midtones_ - darks_) * w_.perCentre + darks_;
    return (w_.top - Ys) * (midtones_ - lights_) * w_.perCentre + lights_;
  }

  // In 8-bit images the interpolation overshoots just above the centre ((M - Hc) x k2 = 1.0039),
  // so the blend can pass the top level: the stores are limited.
  static double Blend(double q, double o, double wt) { return (q * wt + o * (100 - wt)) * 0.01; }

  void Colour(const uint8_t* o, uint8_t* q, bool eightBit) const {
    const auto read = [eightBit](const uint8_t* p, int32_t c) { return TileView::ReadSample(p, c, eightBit); };
    const double wt = Weight(0.296875 * read(o, 0) + 0.5859375 * read(o, 1) + 0.11328125 * read(o, 2));
    std::array<double, 3> v{};
    for (int32_t c = 0; c < 3; ++c) v[c] = Blend(read(q, c), read(o, c), wt);
    const double Yd = (76 * v[0] + 150 * v[1] + 29 * v[2]) / 255;
    if (alerts_.blacks && Yd < w_.scale)
      v = alerts_.blacksColour;
    else if (alerts_.whites && Yd > w_.top - w_.scale)
      v = alerts_.whitesColour;
    for (int32_t c = 0; c < 3; ++c) TileView::WriteSample(q, c, eightBit, StoreRounded(v[c], w_.topInt));
  }

  void OneChannel(const uint8_t* o, uint8_t* q, bool eightBit) const {
    const int32_t source = TileView::ReadSample(o, 0, eightBit);
    double v = Blend(TileView::ReadSample(q, 0, eightBit), source, Weight(source));
    if (alerts_.blacks && v < w_.scale)
      v = alerts_.blacksValue;
    else if (alerts_.whites && v > w_.top - w_.scale)
      v = alerts_.whitesValue;
    TileView::WriteSample(q, 0, eightBit, StoreRounded(v, w_.topInt));
  }

 private:
  WorkingDepth w_;
  const AlertColours& alerts_;
  double lights_, midtones_, darks_;
};

void ApplyTonalWeights(const TonalWeights& weights, bool oneChannel, const TileCall& call, ColumnSpan columns) {
  const bool eightBit = call.dst.is8Bit;
  if (oneChannel)
    tonal::ForEachPixel(call, columns, [&](const uint8_t* o, uint8_t* q) { weights.OneChannel(o, q, eightBit); });
  else
    tonal::ForEachPixel(call, columns, [&](const uint8_t* o, uint8_t* q) { weights.Colour(o, q, eightBit); });
}

void ApplyGraduatedEffect(const ContrastTileData& data, const int32_t* slots, const TileCall& call,
                          TransformerContext& context, ColumnSpan columns, int32_t channels) {
  const tonal::Gradient gradient{tonal::GradientAngle(slots[slot::gradDirection]),
                                 call.width,
                                 call.height,
                                 (slots[slot::gradMidpoint] + 40) / 200.0,
                                 slots[slot::gradContrast] / 100.0,
                                 slots[slot::photoMode] ? tonal::PhotoWeight::Shadows : tonal::PhotoWeight::None,
                                 data.is8Bit ? 5 : 96};
  tonal::ApplyGradient(gradient, tonal::DepthFactsFor(data.depthScale), call.src, call.dst, columns, call.top,
                       call.bottom, channels, context.random);
}

// The preview's overlays: direction line and split divider (unless the call shows the source
// only), then the dropper marker with its read-out and the histogram pane, always.
void PreviewOverlays(const ContrastTileData& data, const int32_t* slots, const TileCall& call,
                     TransformerContext& context, ColumnSpan columns, bool sourceOnly, int32_t channels) {
  using tonal::Overlay;
  static constexpr Overlay kProcessed[] = {Overlay::DirectionLine, Overlay::SplitDivider, Overlay::Dropper,
                                           Overlay::Histogram};
  static constexpr Overlay kSourceOnly[] = {Overlay::Dropper, Overlay::Histogram};
  tonal::OverlaySettings overlays;
  overlays.previewMode = slots[slot::previewMode];
  overlays.showDirection = slots[slot::useGraduated] && slots[slot::showDirection];
  overlays.angle = tonal::GradientAngle(slots[slot::gradDirection]);
  overlays.dropperChannels = channels;
  overlays.histogramChannel = slots[slot::histogramChannel];
  overlays.histogramScale = slots[slot::histogramScale];
  overlays.luminanceDivisor = 255;
  overlays.histogramCtl = ctlHistogram;
  if (sourceOnly)
    tonal::ApplyOverlays(kSourceOnly, overlays, data, call, context, columns, channels);
  else
    tonal::ApplyOverlays(kProcessed, overlays, data, call, context, columns, channels);
}

} // namespace

void TransformContrastTile(const ContrastTileData& data, const int32_t* slots, const TileCall& call,
                           TransformerContext& context) {
  const bool preview = context.isPreview;
  const bool sourceOnly = tonal::PreviewShowsSourceOnly(preview, slots[slot::previewMode], slots[slot::liveUpdate]);
  const ColumnSpan columns = tonal::ProcessedColumns(preview, slots[slot::previewMode], call.left, call.right);
  const int32_t channels = tonal::ColourChannels(call.planes, context.filterCase);
  if (!sourceOnly) {
    ContrastPass(data, slots, call, context, columns).Run();
    const WorkingDepth w = WorkingDepthOf(data);
    const AlertColours alerts = MakeAlertColours(slots, preview, w.scale);
    if (TonalWeights::Wanted(slots, alerts))
      ApplyTonalWeights(TonalWeights(slots, w, alerts), OneChannelForm(data, call, context), call, columns);
    if (slots[slot::useGraduated]) ApplyGraduatedEffect(data, slots, call, context, columns, channels);
  }
  if (preview) PreviewOverlays(data, slots, call, context, columns, sourceOnly, channels);
}
