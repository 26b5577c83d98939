/*
 * Applies the dark, light and balance settings to one tile. TransformLevelsTile picks the columns
 * to process and the range for the bit depth, then PixelPass reads its settings from the slot
 * array, which FillControlSlots must have filled, and works pixel by pixel: luminance, the three
 * channels, alerts, clamp. In the preview the overlays follow once the pixels are written, so the
 * histogram counts the result and the marks lie on top.
 */
#include "Plugins/Levels/Source/LevelsPass.h"

#include <algorithm>
#include <array>

#include "PluginsCommon/Tonal/Overlays.h"

namespace levels {

using tonal::TileCall;
using tonal::TransformerContext;

void FillControlSlots(const Parameters& p, int32_t* slots) {
  FillRowSlots(kParameterRows, p, slots, tonal::PackColor);
}

// The slot array is part of the signature but goes unnamed, since these facts depend only on the
// record and the image.
TileData MakeTileData(int32_t imageMode, const Parameters& params, const int32_t*, bool eightBit,
                      int32_t bytesPerPixel, double depthScale) {
  return tonal::TileFactsOf(imageMode, params, eightBit, bytesPerPixel, depthScale);
}

Range RangeFor(bool eightBit) {
  // At 16 bits the curve's two branches meet at the middle of 0..32768, as 128 is (nearly) that
  // of 0..255; 128 itself would bend almost every 16-bit value by the upper branch.
  return eightBit ? Range{255.0, 255, 128.0} : Range{32768.0, 32768, 16384.0};
}

namespace {

// The weights add up to 1, so a grey pixel's luminance is its own value.
double Luminance(double R, double G, double B) { return 0.299 * R + 0.587 * G + 0.114 * B; }

struct Alerts {
  bool blacks = false;
  bool whites = false;
  double lowClip = 0;
  double highClip = 0;
  std::array<int32_t, 3> blacksColor{}; // at working depth
  std::array<int32_t, 3> whitesColor{};
};

// The first channel is in the lowest byte: 0x00FF80 at scale 1 gives 128, 255, 0. At 16 bits s
// stretches each byte to the working range.
std::array<int32_t, 3> UnpackAtDepth(int32_t packed, double s) {
  return {int32_t((packed & 0xff) * s), int32_t(((packed >> 8) & 0xff) * s), int32_t(((packed >> 16) & 0xff) * s)};
}

// The apply pass never paints alerts.
Alerts MakeAlerts(const int32_t* slots, const Range& range, double s, bool isPreview) {
  Alerts a;
  if (!isPreview) return a;
  a.blacks = slots[slot::blacksAlert] != 0;
  a.whites = slots[slot::whitesAlert] != 0;
  // The slot holds tenths of a percent. The default 10 gives p = 1, so at 8 bits lowClip is 2.55
  // and highClip 252.45.
  const double p = slots[slot::alertThreshold] / 10.0;
  a.lowClip = p * range.top / 100;
  a.highClip = range.top * (100 - p) / 100;
  a.blacksColor = UnpackAtDepth(slots[slot::blacksAlertColor], s);
  a.whitesColor = UnpackAtDepth(slots[slot::whitesAlertColor], s);
  return a;
}

class PixelPass {
 public:
  PixelPass(const TileData& data, const int32_t* slots, const TileCall& call, const Range& range,
            tonal::ColumnSpan columns, bool isPreview)
      : call_(call), range_(range), columns_(columns), alerts_(MakeAlerts(slots, range, data.depthScale, isPreview)) {
    // Only each block's first slot is listed; light and balance are read from the two slots after
    // it, so the three must stay consecutive in the slot namespace.
    const int firstSlots[4] = {slot::redDark, slot::greenDark, slot::blueDark, slot::luminanceDark};
    for (int b = 0; b < 4; ++b) {
      const int32_t* s = slots + firstSlots[b];
      // Dark and light are stored in 8-bit steps and scaled to the working depth, so 10 becomes
      // about 1285 at 16 bits. Balance stays on its own 0..255 scale at both depths.
      blocks_[b] = Block{s[0] * data.depthScale, s[1] * data.depthScale, s[2]};
      active_[b] = blocks_[b].Active();
    }
  }

  template <class Sample>
  void Run() {
    const bool anyAlert = alerts_.blacks || alerts_.whites;
    // An alert has to look at the pixels even when all four blocks are neutral, and a shifted span
    // is run as well, so both are tested along with the blocks.
    const bool anyBlock = std::find(active_.begin(), active_.end(), true) != active_.end();
    // Neutral settings without alerts leave the destination's copy of the source as it is.
    if (!anyBlock && !anyAlert && columns_.shift == 0) return;
    tonal::ForEachPixel(call_, columns_, [&](const uint8_t* o, uint8_t* q) { Pixel<Sample>(o, q, anyAlert); });
  }

 private:
  template <class Sample>
  void Pixel(const uint8_t* o, uint8_t* q, bool anyAlert) const {
    int32_t c[3] = {tonal::LoadSample<Sample>(o, 0), tonal::LoadSample<Sample>(o, 1), tonal::LoadSample<Sample>(o, 2)};
    const Block& lum = blocks_[3];
    // Luminance goes first, so the channel blocks below work on values it has already moved.
    if (active_[3]) {
      const double Y = Luminance(c[0], c[1], c[2]);
      // Cb and Cr are scaled distances of blue and red from Y, and the factors used to rebuild the
      // channels undo this scaling. If Stage returned Y unchanged, the three values would come
      // back up to truncation; otherwise all three move by the same Yp - Y and the colour
      // differences are kept.
      const double Cb = (c[2] - Y) * 0.4426149692;
      const double Cr = (c[0] - Y) * 0.5594249112;
      const double Yp = Stage(Y, lum, range_);
      c[0] = int32_t(Yp + 1.7875365771 * Cr);
      c[1] = int32_t(Yp - 0.4387737649 * Cb - 0.9105237649 * Cr);
      c[2] = int32_t(Yp + 2.2593 * Cb);
    }
    for (int ch = 0; ch < 3; ++ch)
      if (active_[ch]) c[ch] = Stage(c[ch], blocks_[ch], range_);
    // Alerts judge the levelled values before the clamp, and their colours are already at working
    // depth.
    if (anyAlert) ApplyAlerts(c);
    // Luminance can push a channel outside the sample range, hence the clamp before saving. Only
    // planes 0 to 2 are written, so a fourth one, such as CMYK's black, keeps what the destination
    // holds.
    for (int ch = 0; ch < 3; ++ch) tonal::SaveSample<Sample>(q, ch, std::clamp(c[ch], 0, range_.maxValInt));
  }

  // The whites alert is tested second, so it wins where both match.
  void ApplyAlerts(int32_t (&c)[3]) const {
    // Taken once, before any painting, so the whites test judges the pixel and not the blacks
    // colour just put over it.
    const double Yo = Luminance(c[0], c[1], c[2]);
    if (alerts_.blacks && Yo <= alerts_.lowClip) std::copy(alerts_.blacksColor.begin(), alerts_.blacksColor.end(), c);
    if (alerts_.whites && Yo >= alerts_.highClip) std::copy(alerts_.whitesColor.begin(), alerts_.whitesColor.end(), c);
  }

  // Held by reference, so the call must outlive the pass.
  const TileCall& call_;
  Range range_;
  tonal::ColumnSpan columns_;
  Alerts alerts_;
  std::array<Block, 4> blocks_{}; // red, green, blue, luminance
  std::array<bool, 4> active_{};
};

// The result's histogram over the whole call area whatever the split, the dropper, the divider.
void PreviewSteps(const TileData& data, const int32_t* slots, const TileCall& call, TransformerContext& context) {
  using tonal::Overlay;
  static constexpr Overlay kOverlays[] = {Overlay::ResultHistogram, Overlay::Dropper, Overlay::SplitDivider};
  tonal::OverlaySettings overlays;
  overlays.previewMode = slots[slot::previewMode];
  overlays.dropperChannels = call.planes;
  overlays.histogramChannel = slots[slot::histogramChannel];
  overlays.histogramScale = slots[slot::histogramScale];
  overlays.luminanceDivisor = 256;
  overlays.histogramCtl = ctlHistogram;
  // The span covers the whole call with no shift, unlike the one the pixel pass was given.
  tonal::ApplyOverlays(kOverlays, overlays, data, call, context, {call.left, call.right, 0},
                       tonal::ColourChannels(call.planes, context.filterCase));
}

} // namespace

void TransformLevelsTile(const TileData& data, const int32_t* slots, const TileCall& call,
                         TransformerContext& context) {
  const tonal::ColumnSpan columns =
      tonal::ProcessedColumns(context.isPreview, slots[slot::previewMode], call.left, call.right);
  const Range range = RangeFor(data.is8Bit);
  PixelPass pass(data, slots, call, range, columns, context.isPreview);
  // The sample type has to match the range chosen above: 32768 does not fit in eight bits.
  if (data.is8Bit)
    pass.Run<uint8_t>();
  else
    pass.Run<uint16_t>();
  if (context.isPreview) PreviewSteps(data, slots, call, context);
}

} // namespace levels
