#include "Plugins/Brightness/Source/BrightnessPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using tonal::ColumnSpan;
using tonal::DepthFacts;
using tonal::PackColor;
using tonal::TileView;

void FillControlSlots(const Parameters& p, int32_t* slots) {
  slots[slot::brightness] = p.brightness;
  slots[slot::preserveColors] = p.preserveColors;
  slots[slot::offset] = p.offset;
  slots[slot::blacksAlert] = p.blacksAlert ? 1 : 0;
  slots[slot::whitesAlert] = p.whitesAlert ? 1 : 0;
  slots[slot::histogramChannel] = p.histogramChannel;
  slots[slot::histogramScale] = p.histogramScale;
  slots[slot::antiPosterize] = p.antiPosterize;
  slots[slot::whitesAlertColor] = PackColor(p.whitesAlertColor);
  slots[slot::blacksAlertColor] = PackColor(p.blacksAlertColor);
  slots[slot::lights] = p.lights;
  slots[slot::midtones] = p.midtones;
  slots[slot::darks] = p.darks;
  slots[slot::whites] = p.whites;
  slots[slot::blacks] = p.blacks;
  slots[slot::maskOutOfRange] = p.maskOutOfRange ? 1 : 0;
  slots[slot::maskColor] = PackColor(p.maskColor);
  slots[slot::useColorRange] = p.useColorRange ? 1 : 0;
  slots[slot::fromColor] = p.fromColor;
  slots[slot::toColor] = p.toColor;
  slots[slot::softness] = p.softness;
  slots[slot::gradDirection] = p.gradDirection;
  slots[slot::showDirection] = p.showDirection ? 1 : 0;
  slots[slot::gradContrast] = p.gradContrast;
  slots[slot::photoMode] = p.photoMode ? 1 : 0;
  slots[slot::gradMidpoint] = p.gradMidpoint;
  slots[slot::useGraduated] = p.useGraduated ? 1 : 0;
  slots[slot::liveUpdate] = p.liveUpdate ? 1 : 0;
  slots[slot::previewMode] = p.previewMode;
}

TileData MakeTileData(int32_t imageMode, const Parameters& params, const int32_t* slots, bool eightBit,
                      int32_t bytesPerPixel, double depthScale) {
  TileData d{};
  d.is8Bit = eightBit;
  d.bytesPerPixel = bytesPerPixel;
  d.depthScale = depthScale;
  if (imageMode < 14) {
    if (imageMode == plugInModeLabColor || imageMode == plugInModeLab48)
      d.isLab = true;
    else if (imageMode == plugInModeCMYKColor || imageMode == plugInModeCMYK64)
      d.isCMYK = true;
    else if (imageMode == plugInModeRGBColor || imageMode == plugInModeRGB48)
      d.isRGB = true;
  }
  const RGBColor& mask = params.maskColor;
  const uint16_t host[3] = {mask.red, mask.green, mask.blue};
  for (int c = 0; c < 3; ++c) d.maskColor[c] = eightBit ? tonal::HostTo8Bit(host[c]) : host[c];
  d.isGrey = imageMode == plugInModeGrayScale || imageMode == plugInModeDuotone || imageMode == plugInModeGray16 ||
             imageMode == plugInModeDuotone16;
  d.dropper[0] = params.dropperX;
  d.dropper[1] = params.dropperY;
  d.dropper[2] = params.dropperSet;
  d.dropper[3] = params.dropperShown;
  d.maxValue = int32_t(255 * depthScale);
  if (slots[slot::useColorRange] && !d.isGrey) {
    d.rangeFrom = tonal::HueSliderPosition(slots[slot::fromColor], depthScale, d.maxValue);
    d.rangeTo = tonal::HueSliderPosition(slots[slot::toColor], depthScale, d.maxValue);
  }
  d.maxValueD = d.maxValue;
  return d;
}

tonal::ImageKind KindOf(const TileData& data) {
  return tonal::KindFrom(data.isRGB, data.isCMYK, data.isLab, data.isGrey);
}

namespace {

// The luminance-driven gain with its five tonal zones, set up once per call.
class ZoneGain {
 public:
  ZoneGain(const int32_t* slots, const DepthFacts& depth, tonal::RandomSource& random)
      : random_(random), M_(depth.M), Mh_(depth.Mh) {
    A1_ = 60 * depth.s;
    A2_ = M_ / 2;
    A3_ = 200 * depth.s;
    g0_ = slots[slot::brightness] * 9.0 / 10 / 100;
    Wh_ = slots[slot::whites] / 100.0;
    if (Wh_ < 0) Wh_ *= 0.25;
    Li_ = slots[slot::lights] / 100.0;
    Li_ *= Li_ < 0 ? 0.25 : 0.4;
    Md_ = slots[slot::midtones] / 100.0 * 0.33;
    Da_ = slots[slot::darks] / 100.0;
    Da_ *= Da_ <= 0 ? 0.4 : 0.25;
    Bl_ = slots[slot::blacks] / 100.0;
    if (Bl_ > 0) Bl_ *= 0.25;
    noiseOn_ = slots[slot::antiPosterize] != 0;
    amplitude_ = slots[slot::antiPosterize] / 10000.0;
  }

  double base() const { return g0_; }

  // The gain for luminance Y, with one draw of noise when anti-posterize is on.
  double operator()(double Y) const {
    double g;
    if (Y <= A1_)
      g = g0_ + Bl_ * (A1_ - Y) / A1_ + Da_ * Y / A1_;
    else if (Y <= A2_)
      // Mh - A1, not A2 - A1: 67 rather than 67.5 in 8-bit images.
      g = g0_ + Da_ * (A2_ - Y) / (Mh_ - A1_) + Md_ * (Y - A1_) / (Mh_ - A1_);
    else if (Y <= A3_)
      g = g0_ + Md_ * (A3_ - Y) / (A3_ - A2_) + Li_ * (Y - A2_) / (A3_ - A2_);
    else
      g = g0_ + Li_ * (M_ - Y) / (M_ - A3_) + Wh_ * (Y - A3_) / (M_ - A3_);
    if (noiseOn_) g += (random_.Next() % 301 - 150) * amplitude_ / 1000;
    return std::clamp(g, -1.0, 1.0);
  }

 private:
  tonal::RandomSource& random_;
  double M_, Mh_;
  double A1_, A2_, A3_, g0_, Wh_, Li_, Md_, Da_, Bl_;
  bool noiseOn_;
  double amplitude_;
};

struct PassSetup {
  DepthFacts depth;
  double k;   // colour keep; above 1 when preservation and |brightness| are both large
  double off; // offset at working depth
};

double Luminance(double R, double G, double B) { return 0.296875 * R + 0.5859375 * G + 0.11328125 * B; }

double ChannelResult(double c, double g, double Yp, const PassSetup& ps) {
  const double M = ps.depth.M;
  const double moved = g >= 0 ? c + (M - c) * g : c + c * g;
  return moved * ps.k + Yp * (1 - ps.k) + ps.off;
}

// The black plate follows the gain alone: no colour keep, no offset.
int32_t BlackResult(int32_t K, double g, double M) {
  const double Kp = g >= 0 ? K + (M - K) * g : K + K * g;
  return int32_t(std::min(Kp, M) + 0.5);
}

class MainPass {
 public:
  MainPass(const TileData& data, const int32_t* slots, const TileCall& call, TransformerContext& context,
           ColumnSpan columns)
      : data_(data), slots_(slots), call_(call), context_(context), columns_(columns),
        setup_{tonal::DepthFactsFor(data.depthScale),
               (slots[slot::preserveColors] + std::abs(double(slots[slot::brightness]))) / 100.0,
               slots[slot::offset] * data.depthScale},
        gain_(slots, setup_.depth, context.random) {}

  template <class Sample>
  void Run() {
    if (data_.isGrey || data_.isLab)
      Rows([this](const uint8_t* o, uint8_t* q) { Lightness<Sample>(o, q); });
    else if (slots_[slot::useColorRange])
      Rows([this](const uint8_t* o, uint8_t* q) { RangedColour<Sample>(o, q); });
    else
      Rows([this](const uint8_t* o, uint8_t* q) { Colour<Sample>(o, q); });
  }

 private:
  template <class PixelStep>
  void Rows(PixelStep step) {
    for (int32_t y = call_.top; y < call_.bottom; ++y) {
      const uint8_t* o = call_.src.Pixel(columns_.first, y);
      uint8_t* q = call_.dst.Pixel(columns_.DestinationFirst(), y);
      for (int32_t x = columns_.first; x < columns_.last; ++x) {
        step(o, q);
        o += call_.src.bytesPerPixel;
        q += call_.dst.bytesPerPixel;
      }
      if (context_.isPreview) context_.progress.RowDone(y, call_.bottom);
    }
  }

  // Grey and duotone: the one channel. Lab: the lightness, a kept exactly, b left alone.
  template <class Sample>
  void Lightness(const uint8_t* o, uint8_t* q) {
    const double M = setup_.depth.M;
    const double Y = tonal::LoadSample<Sample>(o, 0);
    const double g = gain_(Y);
    const double Yp = g >= 0 ? Y + (M - Y) * g : Y + Y * g;
    tonal::SaveSample<Sample>(q, 0, tonal::StoreRounded(Yp + setup_.off, M));
    if (data_.isLab) tonal::SaveSample<Sample>(q, 1, tonal::LoadSample<Sample>(o, 1));
  }

  template <class Sample>
  void Colour(const uint8_t* o, uint8_t* q) {
    const double M = setup_.depth.M;
    const int32_t R = tonal::LoadSample<Sample>(o, 0), G = tonal::LoadSample<Sample>(o, 1), B = tonal::LoadSample<Sample>(o, 2);
    const double Y = Luminance(R, G, B);
    const double g = gain_(Y);
    const double Yp = g >= 0 ? Y + (M - Y) * g : Y + Y * g;
    tonal::SaveSample<Sample>(q, 0, tonal::StoreRounded(ChannelResult(R, g, Yp, setup_), M));
    tonal::SaveSample<Sample>(q, 1, tonal::StoreRounded(ChannelResult(G, g, Yp, setup_), M));
    tonal::SaveSample<Sample>(q, 2, tonal::StoreRounded(ChannelResult(B, g, Yp, setup_), M));
    if (data_.isCMYK) tonal::SaveSample<Sample>(q, 3, BlackResult(tonal::LoadSample<Sample>(o, 3), g, M));
  }

  template <class Sample>
  void RangedColour(const uint8_t* o, uint8_t* q) {
    const double M = setup_.depth.M;
    const int32_t c[3] = {tonal::LoadSample<Sample>(o, 0), tonal::LoadSample<Sample>(o, 1), tonal::LoadSample<Sample>(o, 2)};
    const tonal::HueRange range{data_.rangeFrom, data_.rangeTo, slots_[slot::softness], setup_.depth};
    const tonal::RangeWeight w = tonal::ColorRangeWeight(range, tonal::HuePosition(c[0], c[1], c[2], M));
    if (!w.inside) {
      OutsideRange<Sample>(o, q);
      return;
    }
    const double Y = Luminance(c[0], c[1], c[2]);
    const double g = gain_(Y);
    const double g0 = gain_.base();
    // The luminance target follows the base gain here, not the zone gain.
    const double Yp = g >= 0 ? Y + (M - Y) * g0 : Y + 0.01 * g0 * Y;
    for (int ch = 0; ch < 3; ++ch) {
      const double p = std::clamp(ChannelResult(c[ch], g, Yp, setup_), 0.0, M);
      const double out = c[ch] * (1 - w.weight) + p * w.weight + 0.5;
      tonal::SaveSample<Sample>(q, ch, out <= 0 ? 0 : out >= M ? data_.maxValue : int32_t(out));
    }
    if (data_.isCMYK) tonal::SaveSample<Sample>(q, 3, BlackResult(tonal::LoadSample<Sample>(o, 3), g, M));
  }

  template <class Sample>
  void OutsideRange(const uint8_t* o, uint8_t* q) {
    if (!(slots_[slot::maskOutOfRange] && context_.isPreview)) {
      std::memcpy(q, o, size_t(call_.planes) * sizeof(Sample));
      return;
    }
    for (int ch = 0; ch < 3; ++ch) tonal::SaveSample<Sample>(q, ch, data_.maskColor[ch]);
    if (call_.planes == 4) tonal::SaveSample<Sample>(q, 3, data_.maxValue);
  }

  const TileData& data_;
  const int32_t* slots_;
  const TileCall& call_;
  TransformerContext& context_;
  ColumnSpan columns_;
  PassSetup setup_;
  ZoneGain gain_;
};

// Channels the framing steps touch: the transparency of a layer stays as it is.
int32_t ColourChannels(int32_t planes, int32_t filterCase) { return filterCase >= 3 ? planes - 1 : planes; }

void FramingSteps(const TileData& data, const int32_t* slots, const TileCall& call, TransformerContext& context,
                  ColumnSpan columns) {
  const DepthFacts depth = tonal::DepthFactsFor(data.depthScale);
  const int32_t n = ColourChannels(call.planes, context.filterCase);
  const bool preview = context.isPreview;
  const int32_t angle = tonal::GradientAngle(slots[slot::gradDirection]);
  const int32_t mid = tonal::SplitMid(call.left, call.right);

  if (slots[slot::useGraduated]) {
    const tonal::Gradient gradient{angle,
                                   call.width,
                                   call.height,
                                   (slots[slot::gradMidpoint] + 40) * 0.005,
                                   slots[slot::gradContrast] / 100.0,
                                   slots[slot::photoMode] ? tonal::PhotoWeight::ByTone : tonal::PhotoWeight::None,
                                   5};
    tonal::ApplyGradient(gradient, depth, call.src, call.dst, columns, call.top, call.bottom, n, context.random);
  }
  if (!preview) return;
  if (slots[slot::useGraduated] && slots[slot::showDirection])
    tonal::DrawDirectionLine(call.dst, angle, call.left, call.right, call.top, call.bottom, n);
  const tonal::ClipAlerts alerts =
      tonal::MakeClipAlerts(slots[slot::blacksAlert], slots[slot::whitesAlert], slots[slot::blacksAlertColor],
                            slots[slot::whitesAlertColor], depth.s);
  tonal::ShowClipAlerts(alerts, data.isGrey, depth, call.dst, columns.DestinationFirst(), columns.DestinationLast(),
                        call.top, call.bottom);
  const int32_t previewMode = slots[slot::previewMode];
  if (tonal::PreviewHasDivider(preview, previewMode))
    tonal::DrawSplitDivider(call.dst, mid, call.top, call.bottom, n);
  if (data.dropper[2] == 1) {
    const tonal::PickedPoint point = tonal::PickedPointInArea(data.dropper[0], data.dropper[1], data.dropper[3],
                                                              context.scale, call.left, call.right, call.top,
                                                              call.bottom);
    context.readout = tonal::ShowPickedReadout(KindOf(data), depth.M, call.src, call.dst, call.planes, point,
                                               context.pane);
    tonal::DrawDropperMarker(call.dst, point, call.left, call.right, call.top, call.bottom, n, depth.maxValue);
  }
  const tonal::HistogramRequest histogram{KindOf(data), slots[slot::histogramChannel], slots[slot::histogramScale],
                                          255, ctlHistogram};
  tonal::ShowHistogram(histogram, call.dst, previewMode == 4 ? mid : columns.first, columns.DestinationLast(),
                       call.top, call.bottom, context.pane);
}

} // namespace

void TransformBrightnessTile(const TileData& data, const int32_t* slots, const TileCall& call,
                             TransformerContext& context) {
  if (tonal::PreviewShowsSourceOnly(context.isPreview, slots[slot::previewMode], slots[slot::liveUpdate])) return;
  const ColumnSpan columns = tonal::ProcessedColumns(context.isPreview, slots[slot::previewMode], call.left, call.right);
  MainPass pass(data, slots, call, context, columns);
  if (data.is8Bit)
    pass.Run<uint8_t>();
  else
    pass.Run<uint16_t>();
  FramingSteps(data, slots, call, context, columns);
}
