/*
 * Corrects the colours of one tile: a pixel is selected by its hue and lightness, pushed, shifted,
 * saturated and brightened, then blended back over its source. FillControlSlots must run first,
 * since MakeTileData reads the hue ends from the slots. TransformHuemendTile copies the slots the
 * correction needs into a Correction, has a CorrectionPass walk the pixels, then runs the tonal
 * zones and the framing on the same call. HueSelection and BrightnessWeight supply the weights,
 * and the results for recent colours are cached for the length of one pass.
 */
#include "Plugins/Huemend/Source/HuemendPass.h"

#include <algorithm>
#include <vector>

#include "PluginsCommon/Tonal/ColourSteps.h"

using tonal::ColumnSpan;
using tonal::DepthFacts;
using tonal::TileCall;
using tonal::TransformerContext;

// Colours go through PackColor into a single slot; Correction takes the mask colour apart again
// byte by byte.
void FillControlSlots(const Parameters& p, int32_t* slots) { FillRowSlots(kParameterRows, p, slots, tonal::PackColor); }

namespace {

// Dialog hue v sits at 127.5 k - v k on the circle, wrapped once into 0..255 k.
double HuePositionOf(int32_t sliderValue, double k) {
  // With k = 1, slider 40 gives 87.5, and slider 200 gives -72.5, which wraps to 182.5. Sliders 0
  // and 255 both land on 127.5, so that pair closes the circle.
  const double position = 127.5 * k - std::clamp(sliderValue, 0, 255) * k;
  return position < 0 ? position + 255 * k : position;
}

} // namespace

TileData MakeTileData(int32_t imageMode, const Parameters& params, const int32_t* slots, bool eightBit,
                      int32_t bytesPerPixel, double depthScale) {
  auto d = tonal::TileDataOf<TileData>(imageMode, params, eightBit, bytesPerPixel, depthScale);
  d.hueFrom = HuePositionOf(slots[slot::fromColor], depthScale);
  d.hueTo = HuePositionOf(slots[slot::toColor], depthScale);
  d.ditherRange = eightBit ? 5 : 96;
  return d;
}

double BrightnessWeight(const tonal::BrightnessBand& b, double Yl) {
  // With dark 40, lo 60, hi 180 and light 200, a lightness of 50 weighs 0.5, 100 weighs 1 and 190
  // weighs 0.5. When dark equals lo, this test passes for that one value, and the 1 avoids
  // dividing 0 by 0.
  if (b.dark <= Yl && Yl <= b.lo) return b.lo > b.dark ? (Yl - b.dark) / (b.lo - b.dark) : 1;
  if (b.hi <= Yl && Yl <= b.light) return b.light > b.hi ? (b.light - Yl) / (b.light - b.hi) : 1;
  if (b.lo <= Yl && Yl <= b.hi) return 1;
  return 0;
}

// A From above the To selects the band E..F. Otherwise the selection runs from E up past M and
// round to F, and gap is the stretch left out. BB and Bd are the ramp widths of these two cases: F
// 87.5, E 182.5, softness 50 and M 255 give gap 95 and Bd (255 - 95) * 0.5 * 0.5 = 40.
HueSelection::HueSelection(double from, double to, int32_t softness, double M)
    : F(from), E(to), M(M), gap(to - from), plain(from > to) {
  const double c = softness / 100.0, H2 = 0.5 * M;
  BB = (F - E) * 0.5 * c;
  if (F <= H2 && H2 <= E)
    Bd = (M - gap) * 0.5 * c;
  else if (F >= H2)
    Bd = gap * 0.5 * c;
  else
    Bd = gap * 0.05 * c;
}

// Every position has a weight: the From end (dd 0 of a range with a gap) is the far end of the
// circle, where the falling ramp reaches 0; the top of a ramp is 1; a ramp of no width is an edge.
tonal::RangeWeight HueSelection::At(double hp) const {
  // At softness 0 BB is 0, but then neither ramp test can hold inside E..F, so nothing is divided
  // by it. Softness 100 makes the two ramps meet halfway.
  if (plain) {
    if (hp < E || hp > F) return {false, 0};
    if (hp > F - BB) return {true, (F - hp) / BB};
    if (hp < E + BB) return {true, (hp - E) / BB};
    return {true, 1};
  }
  if (F < hp && hp < E) return {false, 0};
  double dd = hp - F;
  // dd is the distance upwards from F. A position exactly at F counts as a full turn, since dd 0
  // would fall through to the last line and give a negative weight. With gap 95 and Bd 40, dd
  // 112.5 weighs 17.5 / 40 = 0.4375.
  if (dd < 0 || (dd == 0 && gap > 0)) dd += M;
  if (gap + Bd <= dd && dd <= M - Bd) return {true, 1};
  if (dd > M - Bd) return {true, (M - dd) / Bd};
  return {true, (dd - gap) / Bd};
}

namespace {

// The per-call constants of the correction pass.
struct Correction {
  // Without the colour range both hue ends sit at half the top, which leaves gap 0: the whole
  // circle is selected, and at softness 0 each position weighs 1.
  Correction(const TileData& data, const int32_t* s, bool preview, const DepthFacts& depth)
      : M(depth.top), Hi(depth.half),
        selection(s[slot::useColorRange] ? data.hueFrom : 0.5 * depth.top,
                  s[slot::useColorRange] ? data.hueTo : 0.5 * depth.top, s[slot::softnessColor], depth.top) {
    // Each of the three adjust sliders enters two channels. cyanRed 45, magentaAdjust 25 and
    // yellowAdjust -35 make push[0] 0.35.
    push[0] = (s[slot::cyanRed] + s[slot::magentaAdjust] + s[slot::yellowAdjust]) / 100.0;
    push[1] = (s[slot::magentaGreen] + s[slot::cyanAdjust] + s[slot::yellowAdjust]) / 100.0;
    push[2] = (s[slot::yellowBlue] + s[slot::cyanAdjust] + s[slot::magentaAdjust]) / 100.0;
    shift = s[slot::shiftSpectrum] / 180.0;
    brighten = s[slot::brighten] / 100.0;
    saturate = s[slot::saturate] / 100.0;
    // A draw of 300 in Pixel turns slider 33 into 0.99 of a level at 8 bits and 2.97 at 16.
    dither = s[slot::antiPosterize] / 10000.0 * (data.is8Bit ? 1 : 3);
    ditherOn = s[slot::antiPosterize] != 0;
    saturated = s[slot::saturatedWeight];
    unsaturated = s[slot::unsaturatedWeight];
    rangeOn = s[slot::useBrightnessRange] != 0;
    // The band is filled only while the range is on, so its readers test rangeOn first.
    if (rangeOn) {
      const double k = depth.scale;
      band = tonal::SoftBrightnessBand(s[slot::darkLimit] * k, s[slot::lightLimit] * k, s[slot::target] * k,
                                       s[slot::softness] + 1);
    }
    emphasis = s[slot::midtoneEmphasis] != 0;
    masking = preview && s[slot::maskOutOfRange] != 0;
    pushes = push[0] != 0 || push[1] != 0 || push[2] != 0;
    // Channel c comes from bits 8c to 8c + 7: 0x6420 gives 32, 100 and 0 before scaling to the
    // working depth.
    const int32_t packed = s[slot::maskColor];
    for (int c = 0; c < 3; ++c) mask[c] = tonal::TruncatedInt(((packed >> (8 * c)) & 0xFF) * depth.scale);
    scale = depth.scale;
  }

  double M;
  int32_t Hi;
  HueSelection selection;
  double push[3];
  double shift, brighten, saturate, dither, scale;
  bool pushes;
  bool ditherOn;
  int32_t saturated, unsaturated;
  bool rangeOn;
  tonal::BrightnessBand band;
  bool emphasis, masking;
  int32_t mask[3];
};

// Walks the chosen columns for one sample width. The correction, call and context are held by
// reference and must outlive the pass. Cached states hold good only for one unchanged Correction,
// so the cache belongs to the pass.
template <class Sample>
class CorrectionPass {
 public:
  CorrectionPass(const Correction& k, const TileData& data, const TileCall& call, TransformerContext& context,
                 ColumnSpan columns)
      : k_(k), cmyk_(data.isCMYK), planes_(call.planes), call_(call), context_(context), columns_(columns),
        cache_(kCacheSize) {}

  void Run() {
    tonal::ForEachPixel(call_, columns_, [this](const uint8_t* o, uint8_t* q) { Pixel(o, q); },
                        tonal::PreviewProgress(context_));
  }

 private:
  // What the pass makes of a pixel's samples before its dither: nothing (outside a crossed
  // brightness range), the mask, or the corrected values to blend with the source by `w`.
  enum class Outcome : uint8_t { Keep, Mask, Write };
  struct State {
    double v[3];
    double w;
    Outcome kind;
  };
  // A pixel's state depends on its three samples only: photos repeat colours, so the states of
  // recent ones are kept by their samples (exactly what they would be again).
  struct CacheEntry {
    uint64_t key = 0; // samples + 1 << 48; 0: empty
    State state;
  };
  static constexpr size_t kCacheBits = 12, kCacheSize = size_t(1) << kCacheBits;

  void Pixel(const uint8_t* o, uint8_t* q) {
    const int32_t R = tonal::LoadSample<Sample>(o, 0), G = tonal::LoadSample<Sample>(o, 1),
                  B = tonal::LoadSample<Sample>(o, 2);
    // Bit 48 keeps the key of black from being 0, which would match an empty entry.
    const uint64_t key = uint64_t(R) | (uint64_t(G) << 16) | (uint64_t(B) << 32) | (uint64_t(1) << 48);
    // The product's top 12 bits pick one of 4096 entries. Colours that share an entry overwrite
    // each other, and the whole key is compared so that one never takes the other's state.
    CacheEntry& entry = cache_[size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kCacheBits))];
    if (entry.key != key) entry = {key, Compute(R, G, B)};
    const State& st = entry.state;
    if (st.kind == Outcome::Keep) {
      CopyFrom(o, q, 0);
      return;
    }
    // The noise is drawn per pixel and left out of the cached state, so equal colours can still
    // get different noise. Masked pixels use up a draw as well; kept ones do not.
    const double z = k_.ditherOn ? (context_.random.Next() % 601 - 300) * k_.dither : 0;
    if (st.kind == Outcome::Mask) {
      for (int c = 0; c < 3; ++c) tonal::SaveSample<Sample>(q, c, k_.mask[c]);
      // The fourth plane goes to the top value under the mask, so copying resumes at plane 4
      // instead of 3.
      if (cmyk_) tonal::SaveSample<Sample>(q, 3, int32_t(k_.M));
      CopyFrom(o, q, cmyk_ ? 4 : 3);
      return;
    }
    const double src[3] = {double(R), double(G), double(B)};
    // The noise is scaled by w like the correction, so at w 0 the bare source comes back.
    for (int c = 0; c < 3; ++c)
      tonal::SaveSample<Sample>(q, c, tonal::StoreRounded(src[c] * (1 - st.w) + (st.v[c] + z) * st.w, k_.M));
    CopyFrom(o, q, 3);
  }

  // The hue weight acts inside Correct, the brightness weight blends that result with the source,
  // and the saturation weight w is left for Pixel's final blend. An unselected pixel carries its
  // source in v, so unless it is masked only the dither can change it.
  State Compute(int32_t R, int32_t G, int32_t B) const {
    const double M = k_.M;
    const double src[3] = {double(R), double(G), double(B)};
    const tonal::Hsl hsl = tonal::HslOf(src[0] / M, src[1] / M, src[2] / M);
    const double sPercent = 100 * hsl.s, Yl = hsl.l * M;
    // Both comparisons hold only when the band's light end lies below its dark end: with dark 200
    // and light 100, a lightness of 150 is kept.
    if (k_.rangeOn && Yl < k_.band.dark && Yl > k_.band.light) return {{}, 0, Outcome::Keep};
    const tonal::RangeWeight selected = k_.selection.At(hsl.h * M);
    State st{{src[0], src[1], src[2]}, 0, Outcome::Write};
    double wB = 1;
    if (selected.inside) {
      Correct(st.v, hsl, selected.weight);
      wB = k_.rangeOn ? BrightnessWeight(k_.band, Yl) : 1;
      if (k_.emphasis) wB *= Yl < k_.Hi ? Yl / k_.Hi : (M - Yl) / k_.Hi;
      for (int c = 0; c < 3; ++c) st.v[c] = src[c] * (1 - wB) + st.v[c] * wB;
    }
    // Weights 60 and 30 at 50 % saturation give (3000 + 1500) / 10000 = 0.45.
    st.w = (k_.saturated * sPercent + k_.unsaturated * (100 - sPercent)) / 10000;
    if (k_.masking && (!selected.inside || wB == 0)) st.kind = Outcome::Mask;
    return st;
  }

  // Pushes, hue shift, saturation, brightening: the selected pixel's correction at hue weight wH.
  // `source` is the HSL of v, which stands without pushes.
  void Correct(double (&v)[3], const tonal::Hsl& source, double wH) const {
    const double M = k_.M;
    tonal::Hsl shifted = source;
    if (k_.pushes) {
      double pushed[3];
      for (int c = 0; c < 3; ++c) {
        const double f = k_.push[c];
        // A positive push covers its share of the way to M, a negative one its share of the way to
        // 0: with M 255 and wH 1, 100 becomes 177.5 at 0.5 and 50 at -0.5.
        pushed[c] = f > 0 ? v[c] + (M - v[c]) * f * wH : f < 0 ? v[c] + v[c] * f * wH : v[c];
      }
      shifted = tonal::HslOf(pushed[0] / M, pushed[1] / M, pushed[2] / M);
    }
    double hh = shifted.h * M, ss = shifted.s * M;
    if (k_.shift != 0) {
      // Slider 180 means half the circle, and -120 at full weight moves the hue back by 85 at M
      // 255. A move of up to one turn needs only a single wrap.
      hh += k_.shift * wH * 0.5 * M;
      if (k_.shift > 0 && hh > M) hh -= M;
      if (k_.shift < 0 && hh < 0) hh += M;
    }
    // Lowering is proportional. Raising also depends on the saturation already there, so greys
    // stay grey: with M 255, scale 1 and wH 1, 100 at saturate 0.5 gains 155 * 0.5 * 100 / 255 =
    // 30.4.
    if (k_.saturate < 0) ss += k_.saturate * ss * wH;
    else if (k_.saturate > 0) ss += (M - ss) * k_.saturate * tonal::TruncatedInt(ss / k_.scale) * wH / 255;
    double rgb[3];
    tonal::RgbOf({hh / M, ss / M, shifted.l}, rgb);
    for (int c = 0; c < 3; ++c) v[c] = rgb[c] * M;
    if (k_.brighten != 0) {
      // Only the luma changes while U and V are kept, so the three channels move by about the same
      // amount: with M 255 and wH 1, brighten 0.15 lifts a Y of 100 to 123.25 and adds about 23.25
      // to each.
      const double Y = 0.299 * v[0] + 0.587 * v[1] + 0.114 * v[2];
      const double U = 0.4426149692 * (v[2] - Y), V = 0.5594249112 * (v[0] - Y);
      const double Yp = k_.brighten > 0 ? Y + (M - Y) * k_.brighten * wH : Y + k_.brighten * Y * wH;
      v[0] = Yp + 1.7875365771 * V;
      v[1] = Yp - 0.4387737649 * U - 0.9105237649 * V;
      v[2] = Yp + 2.2593 * U;
    }
  }

  // Planes from `first` on as the source has them (K, transparency).
  void CopyFrom(const uint8_t* o, uint8_t* q, int32_t first) const {
    for (int32_t c = first; c < planes_; ++c) tonal::SaveSample<Sample>(q, c, tonal::LoadSample<Sample>(o, c));
  }

  const Correction& k_;
  bool cmyk_;
  int32_t planes_;
  const TileCall& call_;
  TransformerContext& context_;
  ColumnSpan columns_;
  std::vector<CacheEntry> cache_;
};

// The initialisers are positional and must follow the member order of FramingSlots.
constexpr tonal::FramingSlots kFramingSlots{slot::previewMode,  slot::useGraduated,  slot::gradDirection,
                                            slot::gradMidpoint, slot::gradContrast,  slot::photoMode,
                                            slot::showDirection, slot::histogramChannel, slot::histogramScale};

} // namespace

// The framing and the correction read the slots before the read-out step writes to them. The
// histogram step is called even when the preview shows the source alone.
void TransformHuemendTile(const TileData& data, int32_t* slots, const TileCall& call, TransformerContext& context) {
  const int32_t previewMode = slots[slot::previewMode];
  const ColumnSpan columns = tonal::ProcessedColumns(context.isPreview, previewMode, call.left, call.right);
  const tonal::ColourFraming framing =
      tonal::FramingFromSlots(slots, kFramingSlots, data.ditherRange, ctlHistogram);
  if (!tonal::PreviewShowsSourceOnly(context.isPreview, previewMode, slots[slot::liveUpdate] != 0)) {
    const DepthFacts depth = tonal::DepthFactsFor(data.depthScale);
    const Correction correction(data, slots, context.isPreview, depth);
    if (data.is8Bit)
      CorrectionPass<uint8_t>(correction, data, call, context, columns).Run();
    else
      CorrectionPass<uint16_t>(correction, data, call, context, columns).Run();
    tonal::ApplyThreeZones(tonal::ThreeZonePercent(slots[slot::lights], slots[slot::midtones], slots[slot::darks], depth),
                           call, columns, depth);
    tonal::FrameColourTile(framing, data, call, context, columns);
    if (context.isPreview && data.dropper.set == 1) tonal::WriteReadoutSlots(data, context.readout, slots);
  }
  tonal::ShowColourHistogram(framing, data, call, context, columns);
}
