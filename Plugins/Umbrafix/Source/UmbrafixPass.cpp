/*
 * Lowers or lifts the dark tones of one tile and, for a preview, draws the alerts and overlays
 * over the result. The settings reach it as integer slots, while the image facts and the mask
 * colour come as tile data. TransformUmbrafixTile builds a BlackLevelPass from both, runs it over
 * the tile's columns, lets the graduated effect work on that output, and adds the overlays last so
 * that they are not corrected themselves. The pass has two pixel paths, a plain one and one for
 * tiles with a brightness or hue range on, and both draw their noise from the context's random
 * state.
 */
#include "Plugins/Umbrafix/Source/UmbrafixPass.h"

#include <algorithm>
#include <cstring>

#include "PluginsCommon/Tonal/Overlays.h"
#include "PluginsCommon/Tonal/TonalPasses.h"
#include "PluginsCommon/Tonal/ZoneGain.h"

using tonal::ColumnSpan;
using tonal::DepthFacts;
using tonal::TileCall;
using tonal::TransformerContext;

void FillUmbrafixSlots(const Parameters& p, int32_t* slots) {
  FillRowSlots(kParameterRows, p, slots, tonal::PackColor);
}

std::array<int32_t, 3> MaskAtDepth(const RGBColor& color, double depthScale, bool lab) {
  // The cast drops the fraction after scaling, so the Lab sums below start from whole samples at
  // the working depth.
  const double R = int32_t(tonal::HostTo8Bit(color.red) * depthScale);
  const double G = int32_t(tonal::HostTo8Bit(color.green) * depthScale);
  const double B = int32_t(tonal::HostTo8Bit(color.blue) * depthScale);
  if (!lab) return {int32_t(R), int32_t(G), int32_t(B)};
  // The L weights add up to 255, so white gets the full L; the a and b weights add up to 0, so a
  // grey lands on 128 * depthScale. At depthScale 1, (100, 0, 32) gives L 8528 / 255 = 33, a 46.96
  // + 128 = 174 and b 0.96 + 128 = 128, each cut to a whole number.
  return {int32_t((76 * R + 150 * G + 29 * B) / 255), int32_t((9906 * R - 8255 * G - 1651 * B) / 19968 + 128 * depthScale),
          int32_t((2413 * R + 4699 * G - 7112 * B) / 14336 + 128 * depthScale)};
}

UmbrafixTileData MakeUmbrafixTileData(int32_t imageMode, const Parameters& params, const int32_t*, bool eightBit,
                                      int32_t bytesPerPixel, double depthScale) {
  UmbrafixTileData d = tonal::TileDataOf<UmbrafixTileData>(imageMode, params, eightBit, bytesPerPixel, depthScale);
  const int32_t m = imageMode;
  d.isOneChannel = m == 1 || m == 8 || m == 10 || m == 15;
  d.isColor = !d.isLab && (m == 3 || m == 4 || m == 7 || m == 11 || m == 13 || m == 14);
  d.mask = MaskAtDepth(params.activeMaskColor, depthScale, d.isLab);
  // An integer mean of the finished mask, so it must follow the line above: (100, 0, 32) gives 44.
  d.maskGrey = (d.mask[0] + d.mask[1] + d.mask[2]) / 3;
  return d;
}

namespace {

// Which samples a tile's pixels offer the correction. A pixel is read as three colour samples only
// where it has them: one- and two-plane tiles of a colour mode take the one-channel path.
enum class PixelKind { Colour, Lab, OneChannel };

// A mode that is neither Lab, CMYK, one-channel nor listed in isColor counts as colour only with
// exactly three planes. With four it takes the one-channel path, where plane 0 alone is corrected.
PixelKind KindOfPixels(const UmbrafixTileData& data, int32_t planes) {
  if (planes >= 3 && (data.isColor || data.isCMYK || (!data.isLab && !data.isOneChannel && planes == 3)))
    return PixelKind::Colour;
  if (planes >= 3 && data.isLab) return PixelKind::Lab;
  return PixelKind::OneChannel;
}

// The chroma below which a hue's weight fades towards grey, in the colour differences' own units.
constexpr double kChromaThreshold = 33.3;

// Built for one tile: the constructor turns the slots into amounts, reaches and ranges, and Run
// applies them. It keeps references to the tile data, the call and the context, which must outlive
// it. A reach falls from 2.5 at an include of 0 to 0 at 100; the default 25 gives 75 * 25 / 1000 =
// 1.875. maskOn_ needs a preview, so a final run leaves pixels out of range as they were.
class BlackLevelPass {
 public:
  BlackLevelPass(const UmbrafixTileData& data, const int32_t* slots, const TileCall& call,
                 TransformerContext& context, ColumnSpan columns)
      : data_(data), call_(call), context_(context), columns_(columns), depth_(tonal::DepthFactsFor(data.depthScale)),
        M_(depth_.top), H_(0.5 * depth_.top), base_(slots[slot::adjustBlacks] / 100.0),
        zones_({base_, slots[slot::blacks] / 100.0, slots[slot::darks] / 100.0, slots[slot::midtones] / 100.0,
                slots[slot::lights] / 100.0, slots[slot::highlights] / 100.0},
               depth_),
        greyReach_((100 - slots[slot::grayInclude]) * 25 / 1000.0),
        colourReach_((100 - slots[slot::colorInclude]) * 25 / 1000.0),
        dither_{150, slots[slot::antiPosterize] / 10000.0 * (data.depthScale / 10), slots[slot::antiPosterize] != 0},
        kind_(KindOfPixels(data, call.planes)), useBrightness_(slots[slot::useBrightnessRange] != 0),
        useColour_(slots[slot::useColorRange] != 0), maskOn_(context.isPreview && slots[slot::maskOutOfRange] != 0) {
    const double s = data.depthScale;
    // The brightness ends are 8-bit numbers and must be brought to the tile's depth. The hue ends
    // below stay in steps of the 1024-step circle, which has no depth.
    brightness_ = tonal::MakeSoftRange(slots[slot::fromBrightness] * s, slots[slot::toBrightness] * s,
                                       slots[slot::brightnessSoftness], 255 * s);
    hue_ = tonal::MakeHueCircleRange(slots[slot::fromColor], slots[slot::toColor], slots[slot::colorSoftness]);
  }

  // `rowsCounted`: the rows the preview's bar runs over, the graduated pass's included.
  template <class Sample>
  void Run(int32_t rowsCounted) {
    // With a range on, this pass reports no rows and progress stays null, so the row callback has
    // to test it.
    const bool ranged = useBrightness_ || useColour_;
    tonal::RowProgress* progress = ranged ? nullptr : tonal::PreviewProgress(context_);
    tonal::ForEachPixelAt(
        call_, columns_,
        [&](const uint8_t* o, uint8_t* q, int32_t, int32_t) {
          if (ranged)
            RangePixel<Sample>(o, q);
          else
            PlainPixel<Sample>(o, q);
        },
        // Counted from the band's first row: the framework reports every 20th.
        [&](int32_t y) {
          if (progress) progress->RowDone(y - call_.top, rowsCounted);
        });
  }

  // The tone weight of a brightness: the base amount and the five zones, within -1..1.
  double ToneWeight(double v) const { return std::clamp(zones_.At(v), -1.0, 1.0); }

  // The grey form: samples at or above M / reach stay; below, they move by k v (1 - reach v / M).
  double OneChannelForm(double v, double k) const {
    // The cap at M_ stops the factor M_ - g at 0; without it bright samples would move the
    // opposite way. With M_ 255, reach 1.875, v 50 and k 0.5, g is 93.75 and 161.25 * 25 / 255 =
    // 15.8 comes off, leaving 34.2. From v 136 up nothing changes.
    const double g = std::min(M_, greyReach_ * v);
    return v - ((M_ - g) * (k * v)) * (1 / M_);
  }

 private:
  struct Colour {
    double R, G, B;
    double g, s; // the grey and colour reaches of this pixel, from its mean and spread
  };

  template <class Sample>
  Colour ReadColour(const uint8_t* o) const {
    Colour c{double(tonal::LoadSample<Sample>(o, 0)), double(tonal::LoadSample<Sample>(o, 1)),
             double(tonal::LoadSample<Sample>(o, 2)), 0, 0};
    const double mean = (c.R + c.G + c.B) / 3;
    const double spread = std::max({c.R, c.G, c.B}) - std::min({c.R, c.G, c.B});
    c.g = std::min(M_, mean * greyReach_);
    c.s = std::min(M_, spread * colourReach_);
    return c;
  }
  // One factor scales all three samples, so their ratios hold, and it shrinks as the pixel gets
  // lighter or more saturated. With M_ 255, both reaches 1.875 and k 0.5, (60, 50, 40) has mean 50
  // and spread 20, so g is 93.75 and s 37.5; the factor is 1 - 0.5 * 0.632 * 0.853 = 0.73 and the
  // result (43.8, 36.5, 29.2). A spread of 136 or more leaves the pixel unchanged.
  double ColourForm(double x, double k, const Colour& c) const {
    return x - x * k * (M_ - c.g) * (1 / M_) * (M_ - c.s) * (1 / M_);
  }

  template <class Sample>
  void Store(uint8_t* q, int32_t channel, double value) const {
    tonal::SaveSample<Sample>(q, channel, tonal::StoreRounded(value, M_));
  }
  // Samples from `first` on keep their source values.
  template <class Sample>
  void KeepFrom(const uint8_t* o, uint8_t* q, int32_t first) const {
    for (int32_t c = first; c < call_.planes; ++c) tonal::SaveSample<Sample>(q, c, tonal::LoadSample<Sample>(o, c));
  }

  template <class Sample>
  void PlainPixel(const uint8_t* o, uint8_t* q) {
    if (kind_ == PixelKind::Colour) {
      const Colour c = ReadColour<Sample>(o);
      const double k = ToneWeight((c.R + c.G + c.B) / 3);
      // One draw serves all three samples and moves them together; separate draws would tint a
      // grey.
      const double n = dither_.Draw(context_.random);
      Store<Sample>(q, 0, ColourForm(c.R + n, k, c));
      Store<Sample>(q, 1, ColourForm(c.G + n, k, c));
      Store<Sample>(q, 2, ColourForm(c.B + n, k, c));
      KeepFrom<Sample>(o, q, 3);
      return;
    }
    // Lab and one-channel pixels both end up here: plane 0 is corrected and the others, Lab's a
    // and b among them, are copied. The noise goes in before the tone weight is taken, while the
    // colour path weighs the mean without noise.
    const double v = tonal::LoadSample<Sample>(o, 0) + dither_.Draw(context_.random);
    Store<Sample>(q, 0, OneChannelForm(v, ToneWeight(v)));
    KeepFrom<Sample>(o, q, 1);
  }

  // The hue's weight, faded by its chroma below the threshold.
  tonal::RangeWeight HueWeight(double Cb, double Cr) const {
    tonal::RangeWeight w = tonal::HueCircleWeight(hue_, tonal::HueOnCircle(Cb, Cr));
    if (w.inside) w.weight = tonal::ChromaScaledWeight(w.weight, Cb, Cr, kChromaThreshold);
    return w;
  }

  template <class Sample>
  void RangePixel(const uint8_t* o, uint8_t* q) {
    double brightness, Cb = 0, Cr = 0;
    const double v0 = tonal::LoadSample<Sample>(o, 0);
    if (kind_ == PixelKind::Colour) {
      const double R = v0, G = tonal::LoadSample<Sample>(o, 1), B = tonal::LoadSample<Sample>(o, 2);
      // The weights are 76, 150 and 29 over 256 and add up to 255 / 256, so a white of 255 reads
      // as 254.0. Each difference's weights add up to 0, so a grey has no chroma.
      brightness = 0.296875 * R + 0.5859375 * G + 0.11328125 * B;
      Cb = (-95 * R - 185 * G + 280 * B) * 0.140056;
      Cr = (60 * R - 50 * G - 10 * B) * 0.653595;
    } else {
      brightness = v0;
      if (kind_ == PixelKind::Lab) {
        // H_ is the neutral middle of a and b, and the scaling makes the differences run to about
        // 100 either way at both depths. The b axis is turned round: a sample of 0 gives Cb 100,
        // while an a of 0 gives Cr -100.
        Cb = (H_ - tonal::LoadSample<Sample>(o, 2)) * (100 / H_);
        Cr = (tonal::LoadSample<Sample>(o, 1) - H_) * (100 / H_);
      }
    }
    // A range that is off keeps this full weight and excludes nothing; so does the hue range on
    // one-channel pixels, which have no hue to test.
    tonal::RangeWeight inBrightness{true, 1}, inHue{true, 1};
    if (useBrightness_) inBrightness = tonal::SoftRangeWeight(brightness_, brightness);
    if (useColour_ && kind_ != PixelKind::OneChannel) inHue = HueWeight(Cb, Cr);
    if (!inBrightness.inside || !inHue.inside) {
      Outside<Sample>(o, q);
      return;
    }
    // With both ranges on, the hue's weight alone blends the result, and the brightness range only
    // decides whether the pixel is inside.
    const double w = useColour_ ? inHue.weight : inBrightness.weight;
    if (kind_ == PixelKind::Colour) {
      const Colour c = ReadColour<Sample>(o);
      const double k = ToneWeight(brightness);
      const double n = dither_.Draw(context_.random);
      for (int32_t ch = 0; ch < 3; ++ch) {
        const double x = (ch == 0 ? c.R : ch == 1 ? c.G : c.B) + n;
        // The blend runs between the corrected and the uncorrected sample, both with the noise in.
        // At w 0.25, a 60 corrected to 43.8 is stored from 10.95 + 45 = 55.95.
        Store<Sample>(q, ch, ColourForm(x, k, c) * w + x * (1 - w));
      }
      KeepFrom<Sample>(o, q, 3);
      return;
    }
    // The base amount alone: the zones and the noise stay out of the one-channel range path.
    Store<Sample>(q, 0, OneChannelForm(v0, base_) * w + v0 * (1 - w));
    KeepFrom<Sample>(o, q, 1);
  }

  template <class Sample>
  void Outside(const uint8_t* o, uint8_t* q) const {
    if (!maskOn_) {
      // Copies the whole pixel, extra planes included, so the source pixel must be laid out as the
      // destination's.
      std::memcpy(q, o, size_t(call_.dst.bytesPerPixel));
      return;
    }
    if (kind_ == PixelKind::OneChannel) {
      tonal::SaveSample<Sample>(q, 0, std::clamp(data_.maskGrey, 0, depth_.maxValue));
      return;
    }
    for (int32_t c = 0; c < 3; ++c) tonal::SaveSample<Sample>(q, c, data_.mask[c]);
    // Ink samples run downwards, with 0 as full ink, so the top value keeps black ink out of the
    // mask colour.
    if (data_.isCMYK && call_.planes >= 4) tonal::SaveSample<Sample>(q, 3, depth_.maxValue);
  }

  const UmbrafixTileData& data_;
  const TileCall& call_;
  TransformerContext& context_;
  ColumnSpan columns_;
  // Members are initialised in the order declared here, not in the constructor's. depth_ must stay
  // ahead of M_, H_ and zones_, and base_ ahead of zones_, or they would be computed from unset
  // values.
  DepthFacts depth_;
  double M_, H_;
  double base_;
  tonal::FiveZoneGain zones_;
  double greyReach_, colourReach_;
  tonal::DitherNoise dither_;
  PixelKind kind_;
  bool useBrightness_, useColour_, maskOn_;
  tonal::SoftRange brightness_;
  tonal::HueCircleRange hue_;
};

// Umbrafix's graduated jitter is ten times coarser in the sector of the default direction.
double GradientJitterStep(int32_t angle) { return angle > 135 && angle <= 180 ? 0.5 : 0.05; }

} // namespace

void TransformUmbrafixTile(const UmbrafixTileData& data, const int32_t* slots, const TileCall& call,
                           TransformerContext& context) {
  const auto [depth, sourceOnly, columns, channels, angle] = tonal::GraduatedTileFrameOf(
      data.depthScale, slots[slot::previewMode], slots[slot::liveUpdate], slots[slot::gradDirection], call, context);
  const bool graduated = slots[slot::useGraduated] != 0;
  const int32_t rows = call.bottom - call.top;

  if (!sourceOnly) {
    BlackLevelPass pass(data, slots, call, context, columns);
    // The graduated effect walks the same rows again, so the bar runs over twice as many: in a
    // 100-row tile its first row counts as 100 of 200.
    const int32_t rowsCounted = graduated ? 2 * rows : rows;
    if (data.is8Bit)
      pass.Run<uint8_t>(rowsCounted);
    else
      pass.Run<uint16_t>(rowsCounted);
    if (graduated) {
      // Needs the destination already filled by the pass above, as it works with both the source
      // and the corrected pixels.
      tonal::Gradient gradient = tonal::MidpointGradient(
          angle, call.width, call.height, slots[slot::gradMidpoint], slots[slot::gradContrast],
          slots[slot::photoMode] ? tonal::PhotoWeight::Shadows : tonal::PhotoWeight::None);
      gradient.jitterStep = GradientJitterStep(angle);
      tonal::RowProgress* progress = tonal::PreviewProgress(context);
      const auto rowDone = [&](int32_t y) {
        if (progress) progress->RowDone(rows + y - call.top, 2 * rows);
      };
      tonal::ApplyGradient(gradient, depth, call.src, call.dst, columns, call.top, call.bottom, channels,
                           context.random, rowDone);
    }
  }
  // A final run ends here, so alerts, divider, direction line, dropper and histogram stay out of
  // the image itself.
  if (!context.isPreview) return;

  tonal::OverlaySettings overlays;
  overlays.previewMode = slots[slot::previewMode];
  overlays.showDirection = graduated && slots[slot::showDirection];
  overlays.angle = angle;
  overlays.lineStyle = tonal::LineStyle::AntiAliased;
  overlays.alerts = tonal::MakeClipAlerts(slots[slot::blacksAlert], slots[slot::whitesAlert],
                                          slots[slot::blacksAlertColor], slots[slot::whitesAlertColor], depth.scale);
  overlays.alerts.edges = tonal::AlertEdges::Inclusive;
  // Tiles with fewer than three planes get grey alerts even in a colour mode, matching the path
  // their pixels took.
  overlays.greyAlerts = data.isOneChannel || call.planes < 3;
  overlays.dropperChannels = channels;
  overlays.histogramChannel = slots[slot::histogramChannel];
  overlays.histogramScale = slots[slot::histogramScale];
  overlays.luminance601 = true;
  overlays.histogramCtl = kUmbrafixHistogramCtl;
  static constexpr tonal::Overlay kOverlays[] = {tonal::Overlay::ClipAlerts, tonal::Overlay::SplitDivider,
                                                 tonal::Overlay::DirectionLine, tonal::Overlay::Dropper,
                                                 tonal::Overlay::Histogram};
  static constexpr tonal::Overlay kHistogramOnly[] = {tonal::Overlay::Histogram};
  if (sourceOnly)
    tonal::ApplyOverlays(kHistogramOnly, overlays, data, call, context, columns, channels);
  else
    tonal::ApplyOverlays(kOverlays, overlays, data, call, context, columns, channels);
}
