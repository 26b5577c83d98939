/*
 * Converts image tiles to a toned grey, or to the original colours carried on a new grey. The
 * settings are first flattened into integer slots; from these and the picks a TileData is built,
 * and the transform then runs a per-pixel loop for the tile's depth. Each pixel goes through base
 * grey, noise, tone steps, sensitivities and zones in that order, and each step works on the
 * result of the one before. Previews may replace the result with zone or alert colours and get a
 * divider, markers and a histogram drawn on top. The slots must therefore be filled before the
 * tile data is made, and both must come from the same settings.
 */
#include "Plugins/Monoforge/Source/MonoforgePass.h"

#include <algorithm>
#include <cmath>

#include "PluginsCommon/Tonal/ColourSteps.h"
#include "PluginsCommon/Tonal/Overlays.h"

using monoforge::ColourFilter;
using monoforge::Pick;
using monoforge::ToneFactors;
using monoforge::Zone;
using monoforge::ZoneShape;
using tonal::ColumnSpan;
using tonal::TileCall;
using tonal::TransformerContext;
using tonal::TruncatedInt;

namespace {

// Where each zone's settings sit among the control slots (zone A's are scattered).
struct ZoneSlots {
  // Slot numbers, not values: they index the slots array.
  int use, spread, contrast, brightness, balance, show, color;
};
// The order A, B, C is shared with kZones and PickOf, since one index z is used for all three. The
// entries are positional, so they must follow the members of ZoneSlots.
constexpr ZoneSlots kZoneSlots[3] = {
    {slot::UseZoneA, slot::SpreadZoneA, slot::ContrastA, slot::BrightnessA, slot::BallanceA, slot::ShowZoneA,
     slot::ShowZoneAColor},
    {slot::UseZoneB, slot::SpreadZoneB, slot::ContrastB, slot::BrightnessB, slot::BallanceB, slot::ShowZoneB,
     slot::ShowZoneBColor},
    {slot::UseZoneC, slot::SpreadZoneC, slot::ContrastC, slot::BrightnessC, slot::BallanceC, slot::ShowZoneC,
     slot::ShowZoneCColor},
};
constexpr Zone kZones[3] = {Zone::A, Zone::B, Zone::C};

// Returns a reference into the record, so it is valid only as long as p. Any index but 0 or 1
// yields zone C.
const ZoneValue& PickOf(const Parameters& p, int zone) {
  return zone == 0 ? p.ZoneAValue : zone == 1 ? p.ZoneBValue : p.ZoneCValue;
}

bool AnySlider(const int32_t (&sliders)[7]) {
  return std::any_of(std::begin(sliders), std::end(sliders), [](int32_t s) { return s != 0; });
}

// A packed 8-bit colour at the depth: each byte times k, truncated.
void Unpack(int32_t packed, double k, int32_t (&out)[3]) {
  // The lowest byte is the first channel: a packed 0x4080 gives 128, 64, 0 at k = 1.
  for (int c = 0; c < 3; ++c) out[c] = TruncatedInt(((packed >> (8 * c)) & 0xff) * k);
}

// The filter of the slots with the sensitivities weighted, at depth k.
ColourFilter FilterOf(const int32_t* slots, double k, double (&sens)[7]) {
  // Leaves before the call below, which weighs sens in place, so without a filter the
  // sensitivities stay as adjusted.
  if (slots[slot::AddFilter] == 0) return {};
  return monoforge::MakeColourFilter(slots[slot::Color], slots[slot::Strength], k, sens);
}

} // namespace

// Must run before the tile data is made or a tile is transformed, because both read the slots.
// PackColor turns each colour into the single integer a slot can hold.
void FillControlSlots(const Parameters& p, int32_t* slots) { FillRowSlots(kParameterRows, p, slots, tonal::PackColor); }

monoforge::ToneControls ToneControlsOf(const int32_t* s) {
  // A positional list in the order ToneControls expects, which isn't slot order: Shadow stands
  // before Highlight here, though their slots are 24 and 23.
  return {s[slot::Contrast], s[slot::ContrastLigh], s[slot::Exposure],   s[slot::Multigrade], s[slot::Shadow],
          s[slot::Highlight], s[slot::Balance],     s[slot::BlackLevel], s[slot::GrayInclude], s[slot::Blackpoint]};
}

void SensitivitySliders(const int32_t* s, int32_t (&sliders)[7]) {
  for (int i = 0; i < 7; ++i) sliders[i] = s[slot::MagentaSens + i];
}

bool ConvertsOneChannel(int32_t imageMode, int32_t planes) {
  // A single plane counts as grey in any mode, so that no second or third sample is read from it.
  return imageMode == plugInModeGrayScale || imageMode == plugInModeDuotone || imageMode == plugInModeGray16 ||
         imageMode == plugInModeDuotone16 || planes == 1;
}

// Gathers what stays the same for all pixels of a run: depth limits, weighted sensitivities,
// filter, overlay colours and picks. The sensitivities must be adjusted first, then tested, then
// weighed by the filter, as each stage overwrites or depends on the last.
TileData MakeMonoforgeTileData(int32_t imageMode, const Parameters& p, const int32_t* slots, bool eightBit,
                               int32_t bytesPerPixel, int32_t planes) {
  TileData d{};
  const tonal::ImageModeFlags flags = tonal::ImageModeFlagsOf(imageMode);
  // Every 16-bit mode takes the 16-bit constants, Lab and multichannel included.
  const double k = eightBit ? 1.0 : tonal::kSixteenBitScale;
  // Assigns only the base part through the cast; the members below start at zero from the
  // initialiser and are filled one by one.
  static_cast<tonal::TileFacts&>(d) = {bytesPerPixel, k, int32_t(255 * k), {}, eightBit, flags.isRGB,
                                       flags.isCMYK,  flags.isLab, flags.isGreyLike};
  d.scale = k;
  d.isCMYKImage = flags.isCMYK;
  d.isGrey = ConvertsOneChannel(imageMode, planes);
  d.highLimit = eightBit ? 254 : 32639;
  d.lowLimit = eightBit ? 1 : 128;

  // The last argument keeps the factors unrounded here, whereas PassFactors asks for rounded ones.
  // Greys computed in the two places can therefore differ slightly.
  const ToneFactors f(ToneControlsOf(slots), k, false);
  int32_t sliders[7];
  SensitivitySliders(slots, sliders);
  monoforge::AdjustedSensitivities(sliders, d.sens);
  // Taken on the adjusted values, before the filter weighs them: with every slider at 0 it passes.
  const bool sensTest = std::any_of(std::begin(d.sens), std::end(d.sens), [](double s) { return s != 0; });
  const ColourFilter filter = FilterOf(slots, k, d.sens);
  for (int c = 0; c < 3; ++c) d.filterColor[c] = filter.color[c];
  uint16_t swatch[3];
  monoforge::FilterSwatch(filter, swatch);
  d.filterSwatch = {swatch[0], swatch[1], swatch[2]};

  Unpack(slots[slot::HighlightAlertColor], k, d.highlightAlert);
  Unpack(slots[slot::BlackAlertColor], k, d.blackAlert);
  for (int z = 0; z < 3; ++z) {
    Unpack(slots[kZoneSlots[z].color], k, d.zoneColor[z]);
    const ZoneValue& pick = PickOf(p, z);
    d.zonePos[z] = {pick.x, pick.y};
    // The recorded grey, which the pixel pass uses as the centre. It is kept apart from zoneGrey,
    // the value newly computed from the pick's samples below.
    d.zoneCentre[z] = pick.value;
    d.zonePick[z][0] = pick.r, d.zonePick[z][1] = pick.g, d.zonePick[z][2] = pick.b;
    d.zoneFourth[z] = pick.a;
    if (slots[kZoneSlots[z].use] != 0)
      d.zoneGrey[z] = TruncatedInt(monoforge::ZoneConversion(kZones[z], {pick.r, pick.g, pick.b, pick.a}, f, filter,
                                                             d.sens, d.isGrey, d.isCMYKImage, sensTest));
    else
      d.zoneGrey[z] = int32_t((76 * int64_t(pick.r) + 150 * int64_t(pick.g) + 29 * int64_t(pick.b)) / 255);
  }
  return d;
}

TileData MakeTileData(int32_t imageMode, const Parameters& params, const int32_t* slots, bool eightBit,
                      int32_t bytesPerPixel, double) {
  // With 3 planes given, only the image mode can make the tile data grey. The last parameter is
  // ignored, as the depth factor follows from eightBit.
  return MakeMonoforgeTileData(imageMode, params, slots, eightBit, bytesPerPixel, 3);
}

namespace {

// What the pixel pass forms again from the slots: the tone factors at k rounded to single precision,
// the filter of the tile data, and the sensitivity test on the sliders themselves.
struct PassFactors {
  PassFactors(const TileData& data, const int32_t* slots) : f(ToneControlsOf(slots), data.scale, true) {
    int32_t sliders[7];
    SensitivitySliders(slots, sliders);
    sensTest = AnySlider(sliders);
    if (slots[slot::AddFilter] != 0) {
      filter.on = true;
      // The colour comes from the tile data instead of being derived again, so slots and data must
      // describe the same settings.
      for (int c = 0; c < 3; ++c) filter.color[c] = data.filterColor[c];
      filter.strength = std::clamp(slots[slot::Strength], 0, 100);
      // The weights add up to 255, so at k = 1 a pure green of 255 gives 150 * 255 / 255 = 150.
      filter.luminance = (76 * filter.color[0] + 150 * filter.color[1] + 29 * filter.color[2]) * f.k / 255;
    }
  }

  ToneFactors f;
  ColourFilter filter;
  bool sensTest = false;
};

} // namespace

// Converts a pick with the rounded factors of the pixel pass, so the centre agrees with the grey
// that pass computes before the zones. An index outside 0..2 is clamped to the nearest zone.
int32_t PickedZoneCentre(const TileData& data, const int32_t* slots, int zone, const Pick& pick) {
  const PassFactors pass(data, slots);
  return TruncatedInt(monoforge::ZoneConversion(kZones[std::clamp(zone, 0, 2)], pick, pass.f, pass.filter,
                                                data.sens, data.isGrey, data.isCMYKImage, pass.sensTest));
}

namespace {

// The shape is a placeholder until the zone is switched on, so test on before using it.
struct ActiveZone {
  bool on = false, show = false;
  ZoneShape shape{0, 0, 255, 0, 0, 0};
};

template <class Sample>
class MonoforgeLoop {
 public:
  // Keeps references to data, call and context, so all three must outlive the loop object.
  // Everything read from the slots is copied or derived here, once per tile and not per pixel.
  MonoforgeLoop(const TileData& data, const int32_t* slots, const TileCall& call, TransformerContext& context)
      : data_(data), call_(call), context_(context), pass_(data, slots), f_(pass_.f), filter_(pass_.filter) {
    M_ = f_.M;
    maxInt_ = int32_t(M_);
    fourth_ = call.planes == 4 || data.isCMYKImage;
    single_ = data.isGrey;
    // The pixel pass tests the sliders themselves, not the adjusted sensitivities.
    sensTest_ = pass_.sensTest;
    for (int i = 0; i < 7; ++i) sens_[i] = data.sens[i];
    for (int z = 0; z < 3; ++z) {
      const ZoneSlots& at = kZoneSlots[z];
      ActiveZone& zone = zones_[z];
      zone.on = slots[at.use] != 0;
      zone.show = slots[at.show] != 0;
      if (!zone.on) continue;
      // The record's grey, which a script sets and the dialog keeps at its pick's centre: a run
      // without the dialog has no pick to convert.
      const int32_t centre = data.zoneCentre[z];
      // The setting is on the 8-bit scale and is brought to the tile's depth here; the centre
      // above already is at that depth.
      const int32_t spread = TruncatedInt(float(slots[at.spread]) * float(f_.k));
      zone.shape = ZoneShape(centre, spread, M_, slots[at.contrast], slots[at.brightness], slots[at.balance]);
    }
    zoneDisplay_ = slots[slot::ZoneDisplay];
    highlightAlert_ = slots[slot::HighlightAle] != 0;
    blackAlert_ = slots[slot::BlackAlert] != 0;
    keepColour_ = slots[slot::ColorMode] != 0;
    t_ = slots[slot::Tone] / 50.0;
    noise_ = slots[slot::antiposteriz] != 0;
    // At strength 100 and k = 1 this is 0.01 * 0.1 = 0.001, so the draw of up to 150 either way
    // moves the grey by at most 0.15 of a level.
    na_ = (slots[slot::antiposteriz] / 10000.0) * (f_.k / 10);
  }

  void Run(ColumnSpan columns) {
    tonal::ForEachPixel(call_, columns, [this](const uint8_t* o, uint8_t* q) { Pixel(o, q); },
                        tonal::PreviewProgress(context_));
  }

 private:
  void Pixel(const uint8_t* o, uint8_t* q) const {
    const double r = tonal::LoadSample<Sample>(o, 0);
    const double g = single_ ? 0 : tonal::LoadSample<Sample>(o, 1);
    const double b = single_ ? 0 : tonal::LoadSample<Sample>(o, 2);
    const int32_t a = fourth_ ? tonal::LoadSample<Sample>(o, 3) : 0;
    double v = single_ ? r : monoforge::BaseGrey(r, g, b, filter_, M_);
    // The fourth sample scales the grey: 200 with a fourth of 128 at 8 bits becomes 200 * 128 /
    // 255, about 100.4.
    if (data_.isCMYKImage) v = v * a / M_;
    if (noise_) v += (context_.random.Next() % 301 - 150) * na_;
    // From here the order matters, as every step takes the previous grey. No rounding to whole
    // levels takes place until the output.
    v = monoforge::ExposureStep(v, f_);
    if (f_.balanceOn) v = monoforge::BalanceStep(v, f_);
    v = monoforge::MultigradeStep(v, f_);
    v = monoforge::ContrastStep(v, f_);
    v = monoforge::BlackPointStep(v, f_);
    v = monoforge::BlackLevelStep(v, f_);
    v = monoforge::ShadowPixelStep(v, f_);
    v = monoforge::HighlightStep(v, f_);
    double Cb = 0, Cr = 0;
    if (!single_) {
      // Taken from the source samples, not the toned grey, so the tone steps don't alter the hue
      // used below or the colour put back by Normal.
      Cb = monoforge::ColourCb(r, g, b);
      Cr = monoforge::ColourCr(r, g, b);
      if (sensTest_) {
        const double w = double(float(std::max(std::fabs(Cb), std::fabs(Cr))) / float(f_.k));
        v = monoforge::PushedBySensitivities(v, monoforge::SensitivityHue(Cb, Cr), w, sens_, M_);
      }
    }
    // Zones apply in turn, each testing the grey the one before has produced. A zone being shown
    // in a preview is skipped so that Painted can still find the pixel inside it.
    for (const ActiveZone& zone : zones_)
      if (zone.on && zone.shape.Contains(v) && !(context_.isPreview && zone.show)) v = zone.shape.Apply(v);

    int32_t out[3];
    int32_t A4 = a;
    // Painted leaves out untouched when it returns false, so Normal has to fill it in that case.
    if (!Painted(v, out, A4)) Normal(v, Cb, Cr, out);
    const auto limit = [&](int32_t x) { return std::clamp(x, 0, maxInt_); };
    tonal::SaveSample<Sample>(q, 0, limit(out[0]));
    // Stops before the other planes, which a single-channel tile doesn't have.
    if (single_) return;
    tonal::SaveSample<Sample>(q, 1, limit(out[1]));
    tonal::SaveSample<Sample>(q, 2, limit(out[2]));
    if (fourth_) tonal::SaveSample<Sample>(q, 3, sizeof(Sample) == 1 ? (A4 & 0xff) : A4);
  }

  // The preview's zone colours and alerts; false when the pixel gets its normal output.
  bool Painted(double v, int32_t (&out)[3], int32_t& A4) const {
    if (!context_.isPreview) return false;
    const auto paint = [&](const int32_t (&colour)[3]) {
      for (int c = 0; c < 3; ++c) out[c] = colour[c];
    };
    if (zoneDisplay_ != 0) {
      // Runs from C down to A, so the later zone's colour wins where they overlap.
      for (int z = 2; z >= 0; --z) {
        const ActiveZone& zone = zones_[z];
        if (zone.on && zone.show && zone.shape.Contains(v)) {
          paint(data_.zoneColor[z]);
          A4 = maxInt_;
          return true;
        }
      }
      // With the zone display on, pixels outside the shown zones look normal and get no alert
      // colours.
      return false;
    }
    if (highlightAlert_ && v >= data_.highLimit) paint(data_.highlightAlert);
    else if (blackAlert_ && v <= data_.lowLimit) paint(data_.blackAlert);
    else return false;
    if (data_.isCMYKImage) A4 = maxInt_;
    return true;
  }

  void Normal(double v, double Cb, double Cr, int32_t (&out)[3]) const {
    if (keepColour_) {
      // Puts the source's colour differences back on the new grey. With v = 100, Cb = 0 and Cr =
      // 10 the result is 118, 90, 100; values out of range are clamped by the caller.
      out[0] = TruncatedInt(v + 1.8 * Cr);
      out[1] = TruncatedInt(v - 0.4451282051 * Cb - 0.92 * Cr);
      out[2] = TruncatedInt(v + 2.2687179487 * Cb);
      return;
    }
    out[1] = out[2] = TruncatedInt(v + 0.5);
    const double half = M_ / 2;
    if (!data_.isCMYKImage) {
      // The shift grows to mid-grey and falls back to 0 at white, and both branches meet at half.
      // With t_ = 2 and v = 100 at 8 bits it is 2 * 100 / 40 = 5, giving 105 against 100 in the
      // other two channels.
      out[0] = TruncatedInt(v < half ? t_ * v / 40 + v + 0.5 : (M_ - v) * v * t_ / (40 * half) + v + 0.5);
      return;
    }
    const double divisor = t_ + 4.9;
    // In CMYK the first channel is lowered even at tone 0: v = 98 gives 98 / 4.9 = 20, so it is
    // stored as 78. Within the slider's range the divisor stays between 2.9 and 6.9.
    const double d = divisor == 0 ? 0 : v < half ? v / divisor : (M_ - v) * v / (divisor * half);
    out[0] = TruncatedInt(v - d + 0.5);
  }

  const TileData& data_;
  const TileCall& call_;
  TransformerContext& context_;
  PassFactors pass_;
  // Refers into pass_, as filter_ does, so pass_ must be declared before both. A copied loop
  // object would still point into the one it was copied from.
  const ToneFactors& f_;
  const ColourFilter& filter_;
  double M_ = 255;
  int32_t maxInt_ = 255;
  bool fourth_ = false, single_ = false, sensTest_ = false;
  double sens_[7] = {};
  ActiveZone zones_[3];
  int32_t zoneDisplay_ = 0;
  bool highlightAlert_ = false, blackAlert_ = false, keepColour_ = false, noise_ = false;
  double t_ = 0, na_ = 0;
};

// Arms at offsets 2..7 either side of the centre; the vertical arms on one, two or three columns.
void DrawZoneMarkers(const TileData& data, const int32_t* slots, const TileCall& call, int32_t scale) {
  // Zones are told apart by the number of vertical lines. The second row's last entry is filler,
  // because only two of its columns are drawn.
  static constexpr int32_t kColumns[3][3] = {{0, 0, 0}, {-1, 1, 1}, {-2, 0, 2}};
  static constexpr int32_t kColumnCount[3] = {1, 2, 3};
  const tonal::TileView& dst = call.dst;
  const int32_t maxValue = data.is8Bit ? 255 : 32768;
  const int32_t s = std::max(1, scale);
  for (int z = 0; z < 3; ++z) {
    if (slots[kZoneSlots[z].use] == 0) continue;
    const int32_t cx = data.zonePos[z].x / s, cy = data.zonePos[z].y / s;
    const auto mark = [&](int64_t x, int64_t y) {
      // Picks may lie outside this tile or near its edge, so every point is clipped by itself. The
      // 64-bit coordinates keep the added arm offsets from overflowing.
      if (x < dst.bounds.left || x >= dst.bounds.right || y < dst.bounds.top || y >= dst.bounds.bottom) return;
      const int32_t X = int32_t(x), Y = int32_t(y);
      dst.Set(X, Y, 0, std::clamp(data.zoneColor[z][0], 0, maxValue));
      if (!data.isGrey) {
        dst.Set(X, Y, 1, std::clamp(data.zoneColor[z][1], 0, maxValue));
        dst.Set(X, Y, 2, std::clamp(data.zoneColor[z][2], 0, maxValue));
      }
      if (data.isCMYKImage) dst.Set(X, Y, 3, maxValue);
    };
    // Starting at 2 leaves the picked pixel and its direct neighbours visible.
    for (int32_t d = 2; d <= 7; ++d)
      for (const int32_t sign : {-1, 1}) {
        mark(int64_t(cx) + sign * d, cy);
        for (int i = 0; i < kColumnCount[z]; ++i) mark(int64_t(cx) + kColumns[z][i], int64_t(cy) + sign * d);
      }
  }
}

} // namespace

// Runs one tile. The final image gets the conversion only and returns early; previews go on to the
// overlays, drawn in the order divider, markers, histogram so that later ones lie on top.
void TransformMonoforgeTile(const TileData& data, int32_t* slots, const TileCall& call, TransformerContext& context) {
  const int32_t previewMode = slots[slot::PrvM];
  const ColumnSpan columns = tonal::ProcessedColumns(context.isPreview, previewMode, call.left, call.right);
  tonal::OverlaySettings overlays;
  overlays.previewMode = previewMode;
  overlays.histogramScale = slots[slot::HsZm];
  overlays.histogramCtl = ctlHistogram;
  // Counts what carries the grey in each kind of output: the one channel there is, the luminance
  // when colours are kept, or the mean of three nearly equal channels.
  overlays.histogramValue = data.isGrey                    ? tonal::HistogramValue::FirstChannel
                            : slots[slot::ColorMode] != 0 ? tonal::HistogramValue::Luminance
                                                          : tonal::HistogramValue::ChannelMean;
  overlays.histogramByFourth = data.isCMYKImage;
  // A source-only preview skips the conversion, divider and markers but still reaches the
  // histogram below, which is why that call stands outside this block.
  if (!tonal::PreviewShowsSourceOnly(context.isPreview, previewMode, slots[slot::LiveUpdate] != 0)) {
    if (data.is8Bit)
      MonoforgeLoop<uint8_t>(data, slots, call, context).Run(columns);
    else
      MonoforgeLoop<uint16_t>(data, slots, call, context).Run(columns);
    if (!context.isPreview) return;
    static constexpr tonal::Overlay kSplit[] = {tonal::Overlay::SplitDivider};
    tonal::ApplyOverlays(kSplit, overlays, data, call, context, columns,
                         tonal::ColourChannels(call.planes, context.filterCase));
    if (slots[slot::ZoneDisplay] == 2) DrawZoneMarkers(data, slots, call, context.scale);
  }
  if (!context.isPreview) return;
  static constexpr tonal::Overlay kHistogram[] = {tonal::Overlay::Histogram};
  tonal::ApplyOverlays(kHistogram, overlays, data, call, context, columns, 0);
}
