/*
 * Corrects colour casts in one image tile, either by shifting the colour differences of each pixel
 * (methods 0..4) or by bending the three channels so that picked colours become grey (methods
 * 5..9). TransformGreycastTile drives it: MethodPass reads the source pixel o and writes the
 * result to the destination pixel q, then PostPass reads q back, changes its brightness and blends
 * it with o by luminance. The two must run in that order and with the same sample type. Settings
 * arrive in the slots array on an 8-bit scale and are multiplied by depthScale, so the arithmetic
 * works in sample units up to max. In the preview, overlays and pick markers are drawn on top at
 * the end.
 */
#include "Plugins/Greycast/Source/GreycastPass.h"

#include <array>
#include <cstring>

#include "PluginsCommon/Tonal/Overlays.h"
#include "PluginsCommon/Tonal/TonalPasses.h"

using tonal::ColumnSpan;
using tonal::TileCall;
using tonal::TransformerContext;

void FillGreycastSlots(const Parameters& p, int32_t* slots) { FillRowSlots(kParameterRows, p, slots, tonal::PackColor); }

GreycastTileData MakeGreycastTileData(int32_t imageMode, const Parameters& params, const int32_t*, bool eightBit,
                                      int32_t bytesPerPixel, double depthScale) {
  GreycastTileData d = tonal::TileDataOf<GreycastTileData>(imageMode, params, eightBit, bytesPerPixel, depthScale);
  // Reads twelve consecutive integers starting at pick1X, as x, y pairs. The parameter struct must
  // therefore keep the six picks adjacent and in zone order; a field inserted between them would
  // shift the later picks.
  const int32_t* xy = &params.pick1X;
  for (int32_t i = 0; i < 6; ++i) d.picks[i] = {xy[2 * i], xy[2 * i + 1]};
  return d;
}

namespace greycast {

namespace {

// Target greys of the zones of methods 5..9, before the adjustments.
constexpr int32_t kZoneLevels[5][6] = {
    {254, 128, 20, -1, -1, -1},
    {254, 170, 20, -1, -1, -1},
    {254, 200, 170, 20, -1, -1},
    {254, 200, 152, 20, -1, -1},
    {254, 220, 170, 112, 75, 25},
};

} // namespace

// Counts the levels ahead of the first -1: method 5 gives 3, method 7 gives 4, and method 9 fills
// its row and gives 6. Testing n < 6 first keeps the loop inside a full row. Methods without zones
// give 0, which also makes TargetLevel reject every zone for them.
int32_t ZoneCount(int32_t method) {
  if (method < 5 || method > 9) return 0;
  int32_t n = 0;
  while (n < 6 && kZoneLevels[method - 5][n] >= 0) ++n;
  return n;
}

// Only the two ends are limited: the lightest zone at the top, the darkest at the bottom. With
// method 5, zone 0 and adjust 5, 259 becomes 255; zone 2 with adjust -30 gives -10 and becomes 0.
// Inner zones return the plain sum, and out-of-range results are clamped per channel later in
// Store.
int32_t TargetLevel(int32_t method, int32_t zone, int32_t adjust) {
  const int32_t n = ZoneCount(method);
  if (zone < 0 || zone >= n) return -1;
  const int32_t level = kZoneLevels[method - 5][zone] + adjust;
  if (zone == 0 && level > 254) return 255;
  if (zone == n - 1 && level < 0) return 0;
  return level;
}

} // namespace greycast

namespace {

// Indexed by zone, in the same order as the colour slots below, the rows of kZoneLevels and the
// picks in the tile data.
constexpr int32_t kUseSlots[6] = {slot::useZoneA, slot::useZoneB, slot::useZoneC,
                                  slot::useZoneD, slot::useZoneE, slot::useZoneF};
constexpr int32_t kColorSlots[6] = {slot::zoneColorA, slot::zoneColorB, slot::zoneColorC,
                                    slot::zoneColorD, slot::zoneColorE, slot::zoneColorF};

// A packed 8-bit colour through the host's 16-bit scale: its components as the 8-bit values the
// colour stands for (b) and as samples at the pass's depth (v).
struct SlotColour {
  std::array<int32_t, 3> b{};
  std::array<int32_t, 3> v{};
};

// The lowest byte is component 0, which the rest of the code treats as red: a packed 0x0000FF has
// 255 in component 0 and 0 in the other two.
SlotColour Unpack(int32_t packed, double scale) {
  SlotColour c;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t component = (packed >> (8 * i)) & 0xFF;
    c.b[i] = tonal::AlertComponentAtDepth(component, 1.0);
    c.v[i] = tonal::AlertComponentAtDepth(component, scale);
  }
  return c;
}

struct Yuv {
  double y, u, v;
};

// The luminance weights add up to 1, so a grey pixel gets U = V = 0. The two factors are the
// reciprocals of 2.2593 and 1.7875 in FromYuv; change them only as pairs, or an uncorrected pixel
// no longer comes back unchanged.
inline Yuv ToYuv(double R, double G, double B) {
  const double Y = 0.299 * R + 0.587 * G + 0.114 * B;
  return {Y, 0.4426149692 * (B - Y), 0.5594249112 * (R - Y)};
}

struct Rgb {
  double r, g, b;
};

inline Rgb FromYuv(double Y, double U, double V) {
  return {Y + 1.7875365771 * V, Y - 0.4387737649 * U - 0.9105237649 * V, Y + 2.2593 * U};
}

// What one call fixes before its loops.
struct Terms {
  double scale;
  double max;
  int32_t maxInt;
  double half;
  int32_t cbShift, crShift;
};

Terms TermsOf(const GreycastTileData& data, const int32_t* slots) {
  Terms t;
  t.scale = data.depthScale;
  t.max = double(data.maxValue);
  t.maxInt = int32_t(t.max + 0.5);
  t.half = 0.5 * t.max;
  // The orange-cyan slider acts on both axes with opposite signs. At scale 1, yellowBlue 10,
  // orangeCyan 5 and greenMagenta 3 give cbShift 15 and crShift -2. Fractions are dropped after
  // scaling.
  t.cbShift = int32_t((slots[slot::yellowBlue] + slots[slot::orangeCyan]) * t.scale);
  t.crShift = int32_t((slots[slot::greenMagenta] - slots[slot::orangeCyan]) * t.scale);
  return t;
}

// How methods 0..4 weigh the chroma correction by the source luminance.
enum class Weight { Lights, Midtones, Linear, Full, Range };

// The corrections of methods 0..4: the colour differences shifted by (Tb, Tr) times a weight,
// the luminance stretched by the automatic exposure.
struct ChromaShift {
  double tb = 0, tr = 0;
  double stretch = 0; // (max - x8) / x8; 0 when off or when the scan saw only black
  bool stretched = false;
  // Method 3's brightness range.
  double dark = 0, low = 0, high = 0, light = 0;
  bool maskOutside = false;
  double maskU = 0, maskV = 0;
};

// Lights climbs from 0 at black to 2/3 at half and on to 1 at max, both branches meeting at half.
// Midtones reaches 1 at half and stays there. Range has no weight here because Shift works out its
// own factor.
template <Weight W>
double WeightOf(double Y, const Terms& t) {
  if constexpr (W == Weight::Lights) return Y < t.half ? 2 * Y / (3 * t.half) : (2 + (Y - t.half) / t.half) / 3;
  else if constexpr (W == Weight::Midtones) return Y <= t.half ? Y / t.half : 1.0;
  else if constexpr (W == Weight::Linear) return Y / t.max;
  else return 1.0;
}

class GreycastPass {
 public:
  GreycastPass(const GreycastTileData& data, const int32_t* slots, const TileCall& call, TransformerContext& context,
               ColumnSpan columns)
      : data_(data), slots_(slots), call_(call), context_(context), columns_(columns), t_(TermsOf(data, slots)) {}

  // The weight is a template argument, so the choice of method is made once per tile and not for
  // each pixel. Method 3 without its brightness range falls back to the linear weight, and default
  // is method 4. If a grey method has no zone switched on, the preview still gets the source
  // pixels, since PostPass and the overlays work on the destination.
  template <class Sample>
  void MethodPass() {
    const int32_t method = slots_[slot::method];
    if (method >= 0 && method <= 4) {
      ChromaShift shift = ChromaShiftOf(method);
      switch (method) {
        case 0: Rows<Sample>([&](const uint8_t* o, uint8_t* q) { Shift<Sample, Weight::Lights>(shift, o, q); }); break;
        case 1: Rows<Sample>([&](const uint8_t* o, uint8_t* q) { Shift<Sample, Weight::Midtones>(shift, o, q); }); break;
        case 2: Rows<Sample>([&](const uint8_t* o, uint8_t* q) { Shift<Sample, Weight::Linear>(shift, o, q); }); break;
        case 3:
          if (slots_[slot::brightnessRange])
            Rows<Sample>([&](const uint8_t* o, uint8_t* q) { Shift<Sample, Weight::Range>(shift, o, q); });
          else
            Rows<Sample>([&](const uint8_t* o, uint8_t* q) { Shift<Sample, Weight::Linear>(shift, o, q); });
          break;
        default: Rows<Sample>([&](const uint8_t* o, uint8_t* q) { Shift<Sample, Weight::Full>(shift, o, q); }); break;
      }
    } else if (method >= 5 && method <= 9) {
      const Zones zones = ZonesOf(method);
      if (zones.n > 0)
        Rows<Sample>([&](const uint8_t* o, uint8_t* q) { GreyPick<Sample>(zones, o, q); });
      else if (context_.isPreview)
        Rows<Sample>([&](const uint8_t* o, uint8_t* q) { std::memcpy(q, o, size_t(call_.dst.bytesPerPixel)); });
    }
  }

  // Leaves the tile alone unless a brightness control is set or one of the three strengths is
  // below 100. Anti-posterize noise by itself does not start the pass. The local flag named tonal
  // does not hide the namespace, because a name before :: is looked up among namespaces, types and
  // templates only.
  template <class Sample>
  void PostPass() {
    const double E0 = slots_[slot::exposure];
    // Negative exposure is compressed: -133 becomes -80.
    const double E = E0 > 0 ? E0 : E0 * 80 / 133;
    const int32_t offsetInt = int32_t(slots_[slot::offset] * t_.scale);
    const int32_t blackInt = int32_t(slots_[slot::blackpoint] * t_.scale);
    const int32_t lights = slots_[slot::lights], midtones = slots_[slot::midtones], darks = slots_[slot::darks];
    const bool zones = lights < 100 || midtones < 100 || darks < 100;
    const bool tonal = blackInt != 0 || offsetInt != 0 || E != 0;
    if (!zones && !tonal) return;
    const double E1 = E / (100 * t_.max), E4 = E / (4 * t_.max), E400 = E / (400 * t_.max);
    const int32_t ap = slots_[slot::antiPosterize];
    const tonal::DitherNoise noise{150, ap / 10000.0 * t_.scale, ap != 0};
    const double max = t_.max, half = t_.half;

    tonal::ForEachPixel(call_, columns_, [&](const uint8_t* o, uint8_t* q) {
      double c[3] = {double(tonal::LoadSample<Sample>(q, 0)), double(tonal::LoadSample<Sample>(q, 1)),
                     double(tonal::LoadSample<Sample>(q, 2))};
      const double Y = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
      double Yp = Y + noise.Draw(context_.random);
      Yp += offsetInt;
      // Pulls black down by the full blackInt and fades to nothing at max, so white stays put.
      if (blackInt > 0) Yp -= (max - Yp) * blackInt / max;
      // Brightening is a parabola that is zero at 0 and max, so both ends stay fixed; with max 255
      // and E = 100, mid-grey 127.5 rises by about 48. Darkening adds a term proportional to Yp,
      // so white falls too: with E = -80 and max 255 it drops by 20.
      if (E > 0)
        Yp += (max - Yp) * Yp * E1 - (max - Yp) * Yp * E400;
      else if (E < 0)
        Yp += (max - Yp) * Yp * E1 + Yp * E4;
      if (tonal) {
        // The colour differences are taken against the old Y and put back on the new Yp, so all
        // three channels move by about Yp - Y and the colour differences survive. Using Yp in the
        // differences would undo the change in red and blue.
        const Rgb r = FromYuv(Yp, 0.4426149692 * (c[2] - Y), 0.5594249112 * (c[0] - Y));
        c[0] = r.r;
        c[1] = r.g;
        c[2] = r.b;
      }
      if (zones) {
        // The strength in percent runs straight from darks at black through midtones at half to
        // lights at max. With max 255, lights 50 and midtones 100, Yp = 191.25 gives w = 75: three
        // quarters corrected pixel, one quarter source.
        const double w = Yp > half ? ((Yp - half) * lights + (max - Yp) * midtones) / half
                                   : ((half - Yp) * darks + midtones * Yp) / half;
        for (int32_t i = 0; i < 3; ++i) c[i] = (c[i] * w + tonal::LoadSample<Sample>(o, i) * (100 - w)) * 0.01;
      }
      Store<Sample>(q, o, c[0], c[1], c[2]);
    });
  }

 private:
  // The method pass reports its rows out of the image's height.
  template <class Sample, class Step>
  void Rows(Step step) {
    tonal::ForEachPixel(call_, columns_, step, tonal::PreviewProgress(context_), call_.height);
  }

  // Every store rounds to nearest and clamps to 0..max; a fourth plane (alpha or K) is the
  // source's.
  template <class Sample>
  void Store(uint8_t* q, const uint8_t* o, double r, double g, double b) const {
    tonal::SaveSample<Sample>(q, 0, tonal::StoreRounded(r, t_.max));
    tonal::SaveSample<Sample>(q, 1, tonal::StoreRounded(g, t_.max));
    tonal::SaveSample<Sample>(q, 2, tonal::StoreRounded(b, t_.max));
    if (call_.planes == 4) tonal::SaveSample<Sample>(q, 3, tonal::LoadSample<Sample>(o, 3));
  }

  // Shift subtracts tb and tr, so measured casts enter with a plus and the user's shifts with a
  // minus: cbShift 10 and no automatic filter give tb = -10, which raises U by 10 at full weight.
  // autoFilter acts as a percentage of the statistics.
  ChromaShift ChromaShiftOf(int32_t method) const {
    ChromaShift s;
    const ImageStatistics& k = data_.stats;
    const int32_t A = slots_[slot::autoFilter];
    const double scale = t_.scale;
    switch (method) {
      case 0:
        s.tb = A * k.k8 / 100.0 - t_.cbShift;
        s.tr = A * k.k9 / 100.0 - t_.crShift;
        break;
      case 1:
        s.tb = (A * k.k4) / 100 - t_.cbShift;
        s.tr = (A * k.k5) / 100 - t_.crShift;
        break;
      case 2:
        s.tb = ((((k.k6 + k.k8) * 2) / 3) * A) / 100 - t_.cbShift;
        s.tr = ((((k.k7 + k.k9) * 2) / 3) * A) / 100 - t_.crShift;
        break;
      case 3: {
        const int32_t W = slots_[slot::wratten];
        s.tb = scale * W * 18 / 10 - t_.cbShift;
        // W * 12 / -10 is integer division and truncates before scaling: W = 6 gives -7, while the
        // line above keeps its 10.8.
        s.tr = (W * 12 / -10) * scale - t_.crShift;
        s.dark = slots_[slot::darkLimit] * scale;
        s.light = slots_[slot::lightLimit] * scale;
        const int32_t target = int32_t(slots_[slot::target] * scale);
        const int32_t soft = slots_[slot::softness];
        // Softness moves the ends of the full-strength plateau from the limits towards the target.
        // With limits 20 and 220, target 120 and softness 50, the plateau runs from 70 to 170;
        // softness 0 gives hard edges, and 100 leaves only the target at full strength.
        s.low = s.dark + (target - s.dark) * soft / 100;
        s.high = s.light - soft * (s.light - target) / 100;
        s.maskOutside = context_.isPreview && slots_[slot::maskOutOfRange] != 0;
        const SlotColour mask = Unpack(slots_[slot::maskColor], scale);
        // The coefficients of each line add up to 0, so a grey mask colour gives zero colour
        // differences. Components (0, 0, 255) give U = 100 before scaling. The division is done in
        // integers.
        s.maskU = ((-95 * mask.b[0] - 185 * mask.b[1] + 280 * mask.b[2]) / 714) * scale;
        s.maskV = ((60 * mask.b[0] - 50 * mask.b[1] - 10 * mask.b[2]) / 153) * scale;
        break;
      }
      default: {
        // Pick a colour: the picked colour's difference moved onto the change-to colour's.
        double sb = t_.cbShift, sr = t_.crShift;
        // Method 4 has no zones and uses this slot as the switch for the colour replacement;
        // without it only the sliders act.
        if (slots_[slot::useZoneC]) {
          const SlotColour from = Unpack(slots_[slot::pickedColor], scale);
          const SlotColour to = Unpack(slots_[slot::changeToColor], scale);
          sb += scale * (greycast::CbOf(to.b[0], to.b[1], to.b[2]) - greycast::CbOf(from.b[0], from.b[1], from.b[2]));
          sr += scale * (greycast::CrOf(to.b[0], to.b[1], to.b[2]) - greycast::CrOf(from.b[0], from.b[1], from.b[2]));
        }
        s.tb = -sb;
        s.tr = -sr;
        break;
      }
    }
    // An all-black scan has no brightest luminance to stretch to.
    if (slots_[slot::autoExposure] && k.x8 > 0) {
      s.stretched = true;
      // Adding stretch * Y multiplies Y by max / x8: with x8 = 200 and max 255 the factor is
      // 1.275, and a luminance of 200 lands on 255.
      s.stretch = (t_.max - k.x8) / k.x8;
    }
    return s;
  }

  template <class Sample, Weight W>
  void Shift(const ChromaShift& s, const uint8_t* o, uint8_t* q) const {
    const Yuv p = ToYuv(tonal::LoadSample<Sample>(o, 0), tonal::LoadSample<Sample>(o, 1),
                        tonal::LoadSample<Sample>(o, 2));
    double Y = p.y, U = p.u, V = p.v;
    if constexpr (W == Weight::Range) {
      // The range limits are compared with the stretched luminance, so the exposure has to come
      // first here. The other methods weigh by the source luminance and stretch afterwards.
      if (s.stretched) Y += s.stretch * Y;
      // A negative f marks a pixel outside the limits: it keeps its colour differences, or takes
      // the mask's in the preview. The equality tests below avoid dividing by a ramp of zero
      // width.
      double f = -1;
      if (Y < s.dark || Y > s.light) f = -1;
      else if (Y <= s.low) f = s.low == s.dark ? 1.0 : (Y - s.dark) / (s.low - s.dark);
      else if (Y <= s.high) f = 1.0;
      else f = s.light == s.high ? 1.0 : (s.light - Y) / (s.light - s.high);
      if (f >= 0) {
        U -= s.tb * f;
        V -= s.tr * f;
      } else if (s.maskOutside) {
        U = s.maskU;
        V = s.maskV;
      }
    } else {
      const double w = WeightOf<W>(Y, t_);
      U -= s.tb * w;
      V -= s.tr * w;
      if (s.stretched) Y += s.stretch * Y;
    }
    const Rgb c = FromYuv(Y, U, V);
    Store<Sample>(q, o, c.r, c.g, c.b);
  }

  // The grey picks in use, in zone order, with their anchors and per-channel offsets.
  struct Zones {
    int32_t n = 0;
    double anchor[6] = {};
    double offset[6][3] = {};
  };

  // Packs the enabled zones together without gaps, lightest first. The anchor is the luminance of
  // the picked colour, and the offset is what turns that colour into the target grey T in each
  // channel. The six adjust slots must be consecutive, as they are reached by adding i to adjustA.
  Zones ZonesOf(int32_t method) const {
    Zones z;
    const int32_t count = greycast::ZoneCount(method);
    int32_t lastTarget = 0;
    for (int32_t i = 0; i < count; ++i) {
      if (!slots_[kUseSlots[i]]) continue;
      const int32_t T = int32_t(greycast::TargetLevel(method, i, slots_[slot::adjustA + i]) * t_.scale);
      const SlotColour c = Unpack(slots_[kColorSlots[i]], t_.scale);
      // The weights add up to 255, so a grey pick gets its own value as anchor.
      z.anchor[z.n] = (76 * c.v[0] + 150 * c.v[1] + 29 * c.v[2]) / 255;
      for (int32_t ch = 0; ch < 3; ++ch) z.offset[z.n][ch] = T - c.v[ch];
      lastTarget = T;
      ++z.n;
    }
    // A lone zone is anchored at its target level instead of the luminance of the pick, so the
    // full offset applies there and fades towards black and white.
    if (z.n == 1) z.anchor[0] = lastTarget;
    return z;
  }

  // Interpolates the offsets along luminance, fading to 0 at black and at max. With anchors 200
  // and 100 and offsets 10 and 20, L = 125 gives 20 * 0.75 + 10 * 0.25 = 17.5. Needs at least one
  // zone, which MethodPass checks.
  template <class Sample>
  void GreyPick(const Zones& z, const uint8_t* o, uint8_t* q) const {
    const double c[3] = {double(tonal::LoadSample<Sample>(o, 0)), double(tonal::LoadSample<Sample>(o, 1)),
                         double(tonal::LoadSample<Sample>(o, 2))};
    const double L = (76 * c[0] + 150 * c[1] + 29 * c[2]) / 255.0;
    const int32_t n = z.n;
    double d[3];
    // L is never negative, so this branch is entered only with a positive anchor and the division
    // is defined.
    if (L < z.anchor[n - 1]) {
      for (int32_t ch = 0; ch < 3; ++ch) d[ch] = z.offset[n - 1][ch] * L / z.anchor[n - 1];
    } else {
      // Walks up from the dark end to the first anchor above L. The one below it was already found
      // to be at or under L, so a - b is positive even if the picks are not in falling order.
      int32_t i = n - 2;
      while (i >= 0 && !(L < z.anchor[i])) --i;
      if (i >= 0) {
        const double a = z.anchor[i], b = z.anchor[i + 1];
        for (int32_t ch = 0; ch < 3; ++ch)
          d[ch] = z.offset[i + 1][ch] * (a - L) / (a - b) + z.offset[i][ch] * (L - b) / (a - b);
      } else if (t_.max - z.anchor[0] > 0) {
        for (int32_t ch = 0; ch < 3; ++ch) d[ch] = z.offset[0][ch] * (t_.max - L) / (t_.max - z.anchor[0]);
      } else {
        // The top anchor at white: the curve ends there, white keeps its value.
        d[0] = d[1] = d[2] = 0;
      }
    }
    Store<Sample>(q, o, c[0] + d[0], c[1] + d[1], c[2] + d[2]);
  }

  const GreycastTileData& data_;
  const int32_t* slots_;
  const TileCall& call_;
  TransformerContext& context_;
  ColumnSpan columns_;
  Terms t_;
};

// A cross of arms 2..7 around each grey pick in use: white on dark picks, black on light ones.
void DrawPickMarkers(const GreycastTileData& data, const int32_t* slots, const TileCall& call,
                     const TransformerContext& context) {
  const double scale = data.depthScale;
  const int32_t maxInt = data.maxValue;
  // Picks are stored in full-image coordinates and divided by the preview's reduction: x = 1000 at
  // scale 4 is marked at 250.
  const int32_t s = context.scale > 0 ? context.scale : 1;
  for (int32_t i = 0; i < 6; ++i) {
    // The use slots alone decide, whichever method is active.
    if (!slots[kUseSlots[i]]) continue;
    const SlotColour c = Unpack(slots[kColorSlots[i]], scale);
    const int32_t value = (c.v[0] + c.v[1] + c.v[2]) / 3 <= 0.5 * maxInt ? maxInt : 0;
    const int32_t px = data.picks[i].x / s, py = data.picks[i].y / s;
    const auto mark = [&](int32_t x, int32_t y) {
      // Points outside the destination are dropped, so a cross near its border is drawn in part.
      if (!call.dst.Contains(x, y)) return;
      call.dst.Set(x, y, 0, value);
      if (call.planes > 1) {
        call.dst.Set(x, y, 1, value);
        call.dst.Set(x, y, 2, value);
      }
    };
    // Starting at distance 2 leaves the picked pixel and its direct neighbours uncovered.
    for (int32_t d = 2; d <= 7; ++d) {
      mark(px - d, py);
      mark(px + d, py);
      mark(px, py - d);
      mark(px, py + d);
    }
  }
}

} // namespace

void TransformGreycastTile(const GreycastTileData& data, const int32_t* slots, const TileCall& call,
                           TransformerContext& context) {
  // Every method reads and writes three samples a pixel.
  if (call.planes < 3) return;
  // When the preview shows only the source, the correction, the alerts, the divider and the
  // markers are all skipped, but the dropper and histogram below are still drawn.
  const bool sourceOnly =
      tonal::PreviewShowsSourceOnly(context.isPreview, slots[slot::previewMode], slots[slot::liveUpdate]);
  const ColumnSpan columns =
      tonal::ProcessedColumns(context.isPreview, slots[slot::previewMode], call.left, call.right);
  const double s = data.depthScale;

  if (!sourceOnly) {
    GreycastPass pass(data, slots, call, context, columns);
    if (data.is8Bit) {
      pass.MethodPass<uint8_t>();
      pass.PostPass<uint8_t>();
    } else {
      pass.MethodPass<uint16_t>();
      pass.PostPass<uint16_t>();
    }
  }
  if (!context.isPreview) return;

  tonal::OverlaySettings overlays;
  overlays.previewMode = slots[slot::previewMode];
  overlays.alerts = tonal::MakeClipAlerts(slots[slot::blackAlert] != 0, slots[slot::whiteAlert] != 0,
                                          slots[slot::blackAlertColor], slots[slot::whiteAlertColor], s);
  overlays.alerts.edges = tonal::AlertEdges::Strict;
  overlays.dropperChannels = call.planes;
  overlays.histogramChannel = slots[slot::histogramType];
  // A zoom of 0 counts as 1.
  overlays.histogramScale = slots[slot::histogramZoom] != 0 ? slots[slot::histogramZoom] : 1;
  overlays.luminanceDivisor = 255;
  overlays.histogramCtl = kGreycastHistogramCtl;
  const int32_t channels = tonal::ColourChannels(call.planes, context.filterCase);
  if (!sourceOnly) {
    static constexpr tonal::Overlay kAfterCorrection[] = {tonal::Overlay::ClipAlerts, tonal::Overlay::SplitDivider};
    tonal::ApplyOverlays(kAfterCorrection, overlays, data, call, context, columns, channels);
    // Drawn after the alerts and the divider, so the crosses lie on top of them.
    DrawPickMarkers(data, slots, call, context);
  }
  static constexpr tonal::Overlay kAlways[] = {tonal::Overlay::Dropper, tonal::Overlay::Histogram};
  tonal::ApplyOverlays(kAlways, overlays, data, call, context, columns, channels);
}
