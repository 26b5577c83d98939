/*
 * Replaces noisy pixels in a rectangle by estimates from their surroundings, at 8 or 16 bits per
 * sample. Transform turns the parameter slots into constants and runs a Pass, which copies the
 * source to t1, puts luma and colour differences in t2 where they are read, cleans specks in
 * place, filters into the destination and applies the tonal weights. CleanedRows can make the
 * speck walk beforehand in a ring of rows with the same test, and a Pass given its rows skips its
 * own walk. MakeTileData and the luminance statistics supply the brightness limits that Filter
 * consults.
 */
#include "Plugins/Quietpix/Source/NoisePass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Plugins/Quietpix/Source/QuietpixParameters.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/MTileTransformer.h"
#include "PluginsCommon/TilePixels.h"

namespace quietpix {

// Limits are brought to the sample scale here, once, so the per-pixel code compares them directly
// with luma. The statistics are read only for the night range, so they must be finished before
// this is called with night set.
TileData MakeTileData(int imageMode, const Parameters& p, int planes, const ImageStatistics& stats) {
  TileData d;
  bool eightBit = true;
  int bytes = d.bytesPerPixel;
  float scale = 1;
  GetImageStuff(imageMode, eightBit, bytes, scale);
  d.is8bit = eightBit;
  d.depthScale = scale;
  d.maxValue = eightBit ? 255 : 32768;
  MTileTransformer::UpdatePixelSizeForAlphaChannel(eightBit, planes, bytes);
  d.bytesPerPixel = bytes;
  if (p.useRange) {
    d.rangeOn = true;
    d.rangeKind = kBrightnessRange;
    const int32_t dark = int32_t(float(p.darkLimit) * scale), light = int32_t(float(p.lightLimit) * scale);
    const int32_t t = int32_t(float(p.target) * scale);
    d.rangeLow = dark;
    d.rangeHigh = light;
    // Softness moves the inner limits from the outer ones towards the target, in percent. At scale
    // 1 with dark 50, light 200, target 100 and softness 40, softHigh is 200 - 40 = 160 and
    // softLow is 50 + 20 = 70; RangeWeight ramps between each outer and inner pair.
    d.softHigh = light - ((light - t) * p.softness) / 100;
    d.softLow = dark + ((t - dark) * p.softness) / 100;
  }
  // Night comes second and so wins when both ranges are on. The soft limits may keep their earlier
  // values, as RangeWeight does not look at them for this kind.
  if (p.night) {
    d.rangeOn = true;
    d.rangeKind = kNightRange;
    d.rangeLow = stats.IMIN;
    d.rangeHigh = stats.IMAX;
  }
  return d;
}

void ClearStatistics(ImageStatistics& s) { s = {INT32_MAX, 0, 0, false}; }

// Folds the pixels into the extremes already in s, so an image can be scanned in several pieces
// between ClearStatistics and FinishStatistics. Modes other than the four listed, a null buffer or
// fewer than three planes leave s as it was.
void ScanLuminance(int32_t width, int32_t height, int32_t planes, const uint8_t* pixels, ptrdiff_t rowBytes,
                   int imageMode, ImageStatistics& s) {
  int32_t bytes = 0;
  switch (imageMode) {
    case plugInModeRGBColor:
    case plugInModeCMYKColor: bytes = 1; break;
    case plugInModeRGB48:
    case plugInModeCMYK64: bytes = 2; break;
    default: return;
  }
  if (!pixels || planes < 3) return;
  const ptrdiff_t pitch = ptrdiff_t(planes) * bytes;
  auto sample = [bytes](const uint8_t* p, int k) -> uint32_t {
    if (bytes == 1) return p[k];
    uint16_t v;
    // Copied rather than read through a cast pointer, which would need the address to be aligned
    // for 16 bits.
    std::memcpy(&v, p + 2 * k, sizeof v);
    return v;
  };
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = pixels + ptrdiff_t(y) * rowBytes;
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* p = row + x * pitch;
      // The weights add up to 1000, so a full-scale 16-bit pixel reaches 65,535,000 before the
      // division and fits 32 bits. Luma uses the same weights; the night limits found here and the
      // luma compared with them later are therefore on one scale.
      const int32_t luma = int32_t((299u * sample(p, 0) + 587u * sample(p, 1) + 114u * sample(p, 2)) / 1000u);
      s.IMIN = std::min(s.IMIN, luma);
      s.IMAX = std::max(s.IMAX, luma);
    }
  }
}

void FinishStatistics(ImageStatistics& s) {
  // The sum is taken in 64 bits, since two large 32-bit extremes could overflow before the
  // halving.
  s.IMID = int32_t((int64_t(s.IMIN) + s.IMAX) / 2);
  s.scandone = true;
}

// Brings each component down to a byte, with 32768 becoming 255, and packs red lowest, then green,
// then blue. ConstantsOf unpacks its colours in the same byte order.
int32_t PackColour(const uint16_t red, const uint16_t green, const uint16_t blue) {
  // The quotient in single precision, the rounding addition in double.
  auto byte = [](uint16_t c) { return uint32_t(int32_t(double(float(c) / 128.50197f) + 0.5)) & 0xffu; };
  return int32_t(byte(red) | byte(green) << 8 | byte(blue) << 16);
}

namespace {

// asin(d / 255) for the 8-bit ranges 0..255, and 256 held at the top of the domain.
const std::array<double, 257>& ArcSines() {
  // A function-local static is built once, on first use, even when several threads arrive
  // together; afterwards it is only read.
  static const std::array<double, 257> table = [] {
    std::array<double, 257> t{};
    for (int d = 0; d <= 256; ++d) t[size_t(d)] = std::asin(std::min(d, 255) / 255.0);
    return t;
  }();
  return table;
}

} // namespace

// Turns a local 8-bit range into the share of the pixel's own value, out of 255. With a gain of
// 200, range 128 gives asin(0.502) * 200 = 105, while range 255 gives 314, held at 255. Filter
// tabulates the same product without the clamp, and Estimate deals with the ends.
int32_t FocusWeight(int32_t range, int32_t focusGain) {
  const int32_t a = int32_t(ArcSines()[size_t(std::clamp(range, 0, 256))] * focusGain);
  return std::clamp(a, 0, 255);
}

namespace {

template <class T>
inline int32_t Get(const uint8_t* px, int c) {
  T v;
  std::memcpy(&v, px + c * ptrdiff_t(sizeof(T)), sizeof v);
  return int32_t(v);
}

template <class T>
inline void Put(uint8_t* px, int c, int32_t v) {
  // The conversion keeps only the low bits of a value that does not fit, so results that may leave
  // the sample range have to be clamped before they get here.
  const T t = T(v);
  std::memcpy(px + c * ptrdiff_t(sizeof(T)), &t, sizeof t);
}

inline int32_t Luma(int32_t r, int32_t g, int32_t b) { return int32_t(uint32_t(299 * r + 587 * g + 114 * b) / 1000u); }

// A window position reflected into the span [lo, hi) (the first position is a mirror, the last one
// lies beside the mirror), then kept inside it.
inline int32_t Reflect(int32_t u, int32_t lo, int32_t hi) {
  // With the span 0..9 (hi = 10), -1 maps to 1 and -2 to 2, while 10 maps to 9 and 11 to 8: the
  // first sample is not repeated, the last one is.
  if (u < lo) u = 2 * lo - u;
  else if (u >= hi) u = 2 * hi - 1 - u;
  // In a span narrower than the window the mirrored position can fall outside the other end; in a
  // span of 2, position -3 mirrors to 3 and is held at 1. The span must not be empty.
  return std::clamp(u, lo, hi - 1);
}

// Byte offsets of the window's columns (or rows) around a span [lo, hi), for positions lo - m ..
// hi + m - 1: reflected into the span (or clamped, for the detail window).
std::vector<ptrdiff_t> Offsets(int32_t lo, int32_t hi, int32_t m, ptrdiff_t step, bool reflect) {
  std::vector<ptrdiff_t> out(size_t(hi - lo + 2 * m));
  for (int32_t u = lo - m; u < hi + m; ++u) {
    const int32_t v = reflect ? Reflect(u, lo, hi) : std::clamp(u, lo, hi - 1);
    // Offsets count from lo, so they are added to the address of the rectangle's corner. With lo =
    // 5 and m = 2, the first entry stands for position 3, which reflects to 7 and gives 2 * step.
    out[size_t(u - (lo - m))] = ptrdiff_t(v - lo) * step;
  }
  return out;
}

// The clean-up's test of one pixel against its eight neighbours as the walk has left them: a speck,
// which differs from every one of them by more than the threshold in some channel, becomes their
// mean. Answers whether it was one.
template <class T>
bool CleanSpeck(uint8_t* centre, const uint8_t* const (&around)[8], int32_t threshold) {
  const int32_t cr = Get<T>(centre, 0), cg = Get<T>(centre, 1), cb = Get<T>(centre, 2);
  int32_t sr = 0, sg = 0, sb = 0;
  for (const uint8_t* q : around) {
    const int32_t r = Get<T>(q, 0), g = Get<T>(q, 1), b = Get<T>(q, 2);
    // A single neighbour close in all three channels is enough to keep the pixel, which ends the
    // test early. The channel that sets the centre apart may be a different one for each
    // neighbour.
    if (std::abs(r - cr) <= threshold && std::abs(g - cg) <= threshold && std::abs(b - cb) <= threshold) return false;
    sr += r, sg += g, sb += b;
  }
  Put<T>(centre, 0, sr / 8);
  Put<T>(centre, 1, sg / 8);
  Put<T>(centre, 2, sb / 8);
  return true;
}

// A higher level lowers the threshold and so cleans more: level 0 gives 270, which no 8-bit
// difference exceeds, and level 100 gives 15. Pass and CleanedRows both take it from here, so
// their walks use the same test.
inline int32_t CleanThreshold(const int32_t* slots) { return 270 - (slots[slot::level] * 255) / 100; }

struct Constants {
  int32_t s, half, size, n, rank, focusGain, cleanThreshold, detailThreshold, method, spread;
  int32_t effect, degree, lights, midtones, darks;
  int32_t mask[3], detail[3];
  bool toneOn, showOutOfRange, showUnpreserved, cleanUp, preserve;
  bool channel[3];
};

Constants ConstantsOf(const TileData& d, const int32_t* slots, bool preview) {
  Constants k{};
  k.s = int32_t(d.depthScale);
  k.half = int32_t(d.maxValue * 0.5);
  k.size = std::clamp(slots[slot::size], 0, kLargestSize);
  k.n = (2 * k.size + 1) * (2 * k.size + 1);
  // For size 1 the window has 9 samples and the rank is 4, so the rank methods take the fourth
  // smallest, one place below the middle. At size 0 the rank is 0, but Filter makes no estimate
  // then.
  k.rank = k.n / 2;
  k.focusGain = slots[slot::focus] * 20;
  k.cleanThreshold = CleanThreshold(slots);
  // A higher selection lowers the luma span that counts as detail: 80 gives 20 * 255 / 100 = 51.
  k.detailThreshold = ((100 - slots[slot::selection]) * 255) / 100;
  // An index the method pop-up does not offer (a record written around the clamp) is the last one.
  k.method = std::clamp(slots[slot::method], 0, 4);
  k.spread = std::clamp(slots[slot::spread], 0, kLargestSpread);
  k.effect = slots[slot::effect];
  k.degree = slots[slot::degree];
  k.lights = slots[slot::lights];
  k.midtones = slots[slot::midtones];
  k.darks = slots[slot::darks];
  for (int c = 0; c < 3; ++c) {
    // The colours hold a byte per channel, red lowest; multiplying by s takes them to the sample
    // scale, so 255 becomes 32640 at 16 bits.
    k.mask[c] = int32_t((uint32_t(slots[slot::maskColor]) >> (8 * c)) & 0xffu) * k.s;
    k.detail[c] = int32_t((uint32_t(slots[slot::detailColor]) >> (8 * c)) & 0xffu) * k.s;
  }
  k.channel[0] = slots[slot::red] != 0;
  k.channel[1] = slots[slot::green] != 0;
  k.channel[2] = slots[slot::blue] != 0;
  // With all three weights at 100, Tone would give back the filtered values unchanged, so it runs
  // only once one of them is below that.
  k.toneOn = k.lights <= 99 || k.midtones <= 99 || k.darks <= 99;
  // The mask colours are for the preview alone; an applied image does not receive them, whatever
  // the slots say.
  k.showOutOfRange = slots[slot::maskOutOfRange] != 0 && preview;
  k.showUnpreserved = slots[slot::maskUnpreserved] != 0 && preview;
  k.cleanUp = slots[slot::cleanUp] != 0;
  k.preserve = slots[slot::preserve] != 0;
  return k;
}

// The rank-th smallest of the values divided by s (the bin of a 257-bin histogram, bin 256 for a
// 16-bit 32768), times s.
inline int32_t RankValue(int32_t* values, int32_t n, int32_t rank, int32_t s) {
  if (rank <= 0) return 0;
  // This reorders the values, so the caller has to gather the window anew for each pixel and
  // channel. At 16 bits the result is a multiple of s: a sample of 5000 is binned as 39 and comes
  // back as 4992.
  std::nth_element(values, values + (rank - 1), values + n);
  return values[rank - 1] * s;
}

template <class T>
class Pass {
public:
  Pass(const TileData& d, const Constants& k, const Call& c, const Context& ctx)
      : d_(d), k_(k), c_(c), ctx_(ctx), bpp_(d.bytesPerPixel), h_(c.bottom - c.top) {
    // At least 1 even at size 0, because Clean looks one pixel past each edge through the same
    // offset tables.
    margin_ = std::max(k.size, 1);
    // Rows outside the kept ones are still converted and cleaned, as context for the windows, but
    // not filtered or written. An empty keep range means the whole rectangle is kept.
    if (c.keepBottom > c.keepTop) keepTop_ = std::max(c.keepTop, c.top), keepBottom_ = std::min(c.keepBottom, c.bottom);
    cols_ = Offsets(c.left, c.right, margin_, bpp_, true);
    rows_ = Offsets(c.top, c.bottom, margin_, c.tRowBytes, true);
    values_.resize(size_t(k.n));
  }

  // The order matters: Convert fills the planes over the full width, since windows near the middle
  // reach into the other half; Clean changes them before any estimate; Tone reads back what Filter
  // wrote.
  void Run() {
    const int32_t L = c_.left, R = c_.right;
    const int32_t mid = L + (R - L) / 2;
    const int32_t previewMode = ctx_.preview ? slotsPreviewMode_ : 1;
    int32_t c0 = L, c1 = R, shift = 0;
    if (ctx_.preview) {
      if (previewMode == 2) c0 = mid;
      else if (previewMode == 3) c1 = mid;
      else if (previewMode == 4) c1 = mid, shift = (R - L) - (R - L) / 2;
    }
    if (!skip_) {
      Convert();
      if (k_.cleanUp && !c_.cleaned) Clean(c0, c1);
      Filter(c0, c1, shift);
      if (k_.toneOn) Tone(c0, c1, shift);
    }
    // The line is drawn last because mode 2, and mode 4 at an even width, also write a filtered
    // pixel to this column. It appears even when filtering is skipped.
    if (ctx_.preview && (previewMode == 2 || previewMode == 3 || previewMode == 4)) {
      const int32_t n = filtercase::ColourPlanes(c_.planes, ctx_.filterCase);
      for (int32_t y = c_.top; y < c_.bottom; ++y) {
        uint8_t* px = Dst(mid, y);
        for (int32_t p = 0; p < n; ++p) Put<T>(px, p, 0);
      }
    }
  }

  int32_t slotsPreviewMode_ = 1;
  // Both this and the preview mode above are set by Transform before Run.
  bool skip_ = false;

private:
  const uint8_t* Src(int32_t x, int32_t y) const {
    return c_.src + ptrdiff_t(y - c_.top) * c_.srcRowBytes + ptrdiff_t(x - c_.left) * bpp_;
  }
  uint8_t* Dst(int32_t x, int32_t y) const {
    return c_.dst + ptrdiff_t(y - c_.top) * c_.dstRowBytes + ptrdiff_t(x - c_.left) * bpp_;
  }
  ptrdiff_t TOffset(int32_t x, int32_t y) const {
    return ptrdiff_t(y - c_.top) * c_.tRowBytes + ptrdiff_t(x - c_.left) * bpp_;
  }
  // The window's reflected offsets: columns and rows relative to the rectangle's corner.
  ptrdiff_t Col(int32_t u) const { return cols_[size_t(u - (c_.left - margin_))]; }
  ptrdiff_t Row(int32_t v) const { return rows_[size_t(v - (c_.top - margin_))]; }

  // A sample divided by s: s is 1 at 8 bits and 128 at 16 (the truncated depth scale), and
  // samples are never negative, so a shift gives the quotient without a division per sample.
  static int32_t ToEightBit(int32_t v) {
    if constexpr (sizeof(T) == 1) return v;
    else return v >> 7;
  }

  // Without a callback the answer is false and the work goes on. The total is eight times the
  // rows: Convert reports the first eighth, Clean the second and Filter the other six.
  bool Progress(int32_t row, int32_t total) const { return ctx_.progress && ctx_.progress(row, total); }

  void StoreChroma(uint8_t* t2, int32_t r, int32_t b, int32_t y) const {
    // The differences are signed, so half is added for storage and taken off again by the readers.
    // At 8 bits half is 127: a grey pixel stores 127, and pure blue, with luma 29, stores 127 +
    // 127 = 254.
    Put<T>(t2, 1, ((b - y) * 565) / 1000 + k_.half);
    Put<T>(t2, 2, ((r - y) * 713) / 1000 + k_.half);
  }

  // Whether anything reads the luma and colour-difference plane (the clean-up only writes it).
  bool LumaPlaneRead() const {
    return k_.method == ChromaMean || k_.method == LumaRank || k_.preserve || d_.rangeOn;
  }

  // The first plane from the source, or from the pixels the clean-up walk left; the second as the
  // in-place clean-up leaves it: a cleaned pixel's luma from its new colour, its colour differences
  // from the source's unless the luma rank rereads them.
  void Convert() {
    const bool fourth = c_.planes == 4, lumaPlane = LumaPlaneRead();
    // Without the second plane, and with pixels packed, the first is a plain copy of each row.
    const bool rowCopy = !lumaPlane && bpp_ == ptrdiff_t(c_.planes) * ptrdiff_t(sizeof(T));
    for (int32_t y = c_.top; y < c_.bottom; ++y) {
      const uint8_t* from = c_.cleaned ? c_.cleaned->Pixel(c_.left, y) : Src(c_.left, y);
      if (rowCopy) std::memcpy(c_.t1 + TOffset(c_.left, y), from, size_t(c_.right - c_.left) * size_t(bpp_));
      else
        for (int32_t x = c_.left; x < c_.right; ++x, from += bpp_) {
          const uint8_t* s = Src(x, y);
          uint8_t* t1 = c_.t1 + TOffset(x, y);
          const int32_t r = Get<T>(from, 0), g = Get<T>(from, 1), b = Get<T>(from, 2);
          Put<T>(t1, 0, r);
          Put<T>(t1, 1, g);
          Put<T>(t1, 2, b);
          if (fourth) Put<T>(t1, 3, Get<T>(s, 3));
          if (!lumaPlane) continue;
          uint8_t* t2 = c_.t2 + TOffset(x, y);
          const int32_t luma = Luma(r, g, b);
          Put<T>(t2, 0, luma);
          // Clean updates only luma in t2 for most methods, and this keeps the same outcome when
          // the walk was made beforehand. LumaRank puts the pixel's own colour differences back
          // together with a new luma, so there they must belong to the cleaned colour.
          const int32_t sr = Get<T>(s, 0), sg = Get<T>(s, 1), sb = Get<T>(s, 2);
          if (k_.method == LumaRank || (sr == r && sg == g && sb == b)) StoreChroma(t2, r, b, luma);
          else StoreChroma(t2, sr, sb, Luma(sr, sg, sb));
        }
      if (Progress(y - c_.top, 8 * h_)) MTileTransformer::abort();
    }
  }

  // Works in place from the top left, so the neighbours above and to the left are already cleaned
  // while those to the right and below are not. Changing the order of the walk changes the result.
  void Clean(int32_t c0, int32_t c1) {
    for (int32_t y = c_.top; y < c_.bottom; ++y) {
      const uint8_t* above = c_.t1 + Row(y - 1);
      const uint8_t* here = c_.t1 + Row(y);
      const uint8_t* below = c_.t1 + Row(y + 1);
      for (int32_t x = c0; x < c1; ++x) {
        uint8_t* t1 = c_.t1 + TOffset(x, y);
        const ptrdiff_t l = Col(x - 1), m = Col(x), r = Col(x + 1);
        const uint8_t* const around[8] = {above + l, above + m, above + r, here + l,
                                          here + r,  below + l, below + m, below + r};
        if (!CleanSpeck<T>(t1, around, k_.cleanThreshold)) continue;
        uint8_t* t2 = c_.t2 + TOffset(x, y);
        const int32_t red = Get<T>(t1, 0), blue = Get<T>(t1, 2);
        const int32_t luma = Luma(red, Get<T>(t1, 1), blue);
        Put<T>(t2, 0, luma);
        if (k_.method == LumaRank) StoreChroma(t2, red, blue, luma);
      }
      if ((y - c_.top) % 20 == 0 && Progress(h_ + (y - c_.top), 8 * h_)) MTileTransformer::abort();
    }
  }

  static void FromLumaChroma(int32_t y, int32_t cb, int32_t cr, int32_t out[3]) {
    // The differences arrive with half already removed. Luma 100 with cb 10 and cr 20 gives 128,
    // 82 and 117. Results can leave the sample range; Filter clamps them after mixing.
    out[0] = (1000 * y + 1403 * cr) / 1000;
    out[1] = (1000 * y - 344 * cb - 714 * cr) / 1000;
    out[2] = (1000 * y + 1770 * cb) / 1000;
  }

  void Estimate(int32_t x, int32_t y, const int32_t o[3], int32_t out[3]) {
    const int32_t size = k_.size, n = k_.n;
    switch (k_.method) {
      case EdgeAwareMean: {
        // The window's columns, already reduced down their rows; each channel's figures stay its own.
        const ColumnFigures* f = &columns_[size_t(x - size - columnBase_)];
        int32_t lo0 = f->lo[0], lo1 = f->lo[1], lo2 = f->lo[2], hi0 = f->hi[0], hi1 = f->hi[1], hi2 = f->hi[2];
        int32_t sum0 = f->sum[0], sum1 = f->sum[1], sum2 = f->sum[2];
        for (int32_t du = 1; du <= 2 * size; ++du) {
          const ColumnFigures& g = f[du];
          lo0 = std::min(lo0, g.lo[0]), hi0 = std::max(hi0, g.hi[0]), sum0 += g.sum[0];
          lo1 = std::min(lo1, g.lo[1]), hi1 = std::max(hi1, g.hi[1]), sum1 += g.sum[1];
          lo2 = std::min(lo2, g.lo[2]), hi2 = std::max(hi2, g.hi[2]), sum2 += g.sum[2];
        }
        const int32_t lo[3] = {lo0, lo1, lo2}, hi[3] = {hi0, hi1, hi2}, sum[3] = {sum0, sum1, sum2};
        for (int c = 0; c < 3; ++c) {
          // A wide range, as at an edge, keeps more of the pixel's own value, and a narrow one
          // takes more of the mean. With a sum of 900 over 9 samples, own value 120 and a = 105,
          // the result is (120 * 105 + 900 * 150 / 9) / 255 = 108.
          const int32_t a = focus_[size_t(std::clamp(hi[c] - lo[c], 0, 256))];
          uint64_t weight, rest;
          if (a >= 255) weight = 255, rest = 0;
          else if (a <= 0) weight = 0, rest = uint64_t(sum[c]) * 255;
          else weight = uint64_t(a), rest = uint64_t(sum[c]) * uint64_t(255 - a);
          out[c] = int32_t((uint64_t(o[c]) * weight + DivideByN(rest)) / 255);
        }
        return;
      }
      case ChromaMean: {
        int32_t cb = 0, cr = 0;
        for (int32_t dv = -size; dv <= size; ++dv) {
          const uint8_t* row = c_.t2 + Row(y + dv);
          for (int32_t du = -size; du <= size; ++du) {
            const uint8_t* q = row + Col(x + du);
            cb += Get<T>(q, 1) - k_.half;
            cr += Get<T>(q, 2) - k_.half;
          }
        }
        // Only the colour differences are averaged; the pixel keeps its own luma and with it the
        // fine brightness structure.
        FromLumaChroma(Get<T>(c_.t2 + TOffset(x, y), 0), cb / n, cr / n, out);
        return;
      }
      case LumaRank: {
        int32_t i = 0;
        for (int32_t dv = -size; dv <= size; ++dv) {
          const uint8_t* row = c_.t2 + Row(y + dv);
          for (int32_t du = -size; du <= size; ++du) values_[size_t(i++)] = ToEightBit(Get<T>(row + Col(x + du), 0));
        }
        const uint8_t* own = c_.t2 + TOffset(x, y);
        FromLumaChroma(RankValue(values_.data(), n, k_.rank, k_.s), Get<T>(own, 1) - k_.half,
                       Get<T>(own, 2) - k_.half, out);
        return;
      }
      case ChannelRank:
        for (int c = 0; c < 3; ++c) {
          if (!k_.channel[c]) {
            // A channel that is switched off passes through from t1, which already has the
            // clean-up in it.
            out[c] = o[c];
            continue;
          }
          int32_t i = 0;
          for (int32_t dv = -size; dv <= size; ++dv) {
            const uint8_t* row = c_.t1 + Row(y + dv);
            for (int32_t du = -size; du <= size; ++du) values_[size_t(i++)] = ToEightBit(Get<T>(row + Col(x + du), c));
          }
          out[c] = RankValue(values_.data(), n, k_.rank, k_.s);
        }
        return;
      default: {
        int32_t sum[3] = {0, 0, 0};
        for (int32_t dv = -size; dv <= size; ++dv) {
          const uint8_t* row = c_.t1 + Row(y + dv);
          for (int32_t du = -size; du <= size; ++du) {
            const uint8_t* q = row + Col(x + du);
            for (int c = 0; c < 3; ++c) sum[c] += Get<T>(q, c);
          }
        }
        for (int c = 0; c < 3; ++c) out[c] = sum[c] / n;
        return;
      }
    }
  }

  // Whether the detail window around (x, y) spans less luma than the detail threshold.
  bool Flat(int32_t x, int32_t y) const {
    const int32_t sp = k_.spread;
    int32_t lo = d_.maxValue, hi = 0;
    // The window takes sp positions before the pixel but only sp - 1 after it. With a spread of 0
    // it is empty, hi - lo becomes -maxValue, and the pixel counts as flat for any threshold from
    // 0 up.
    for (int32_t v = y - sp; v < y + sp; ++v) {
      const int32_t vy = std::clamp(v, c_.top, c_.bottom - 1);
      for (int32_t u = x - sp; u < x + sp; ++u) {
        const int32_t ux = std::clamp(u, c_.left, c_.right - 1);
        const int32_t luma = Get<T>(c_.t2 + TOffset(ux, vy), 0);
        lo = std::min(lo, luma);
        hi = std::max(hi, luma);
      }
    }
    return k_.detailThreshold > hi - lo;
  }

  // Gives the filter's share out of 10000. Filter asks only for luma inside the outer limits.
  int64_t RangeWeight(int32_t Y) const {
    if (d_.rangeKind == kNightRange) {
      // An image of a single luma would otherwise divide by zero below.
      if (d_.rangeHigh == d_.rangeLow) return 0;
      // The share is full at the darkest luma and falls to nothing at the brightest: with limits
      // 20 and 220, luma 70 gets 150 * 10000 / 200 = 7500.
      return (int64_t(d_.rangeHigh) - Y) * 10000 / (int64_t(d_.rangeHigh) - d_.rangeLow);
    }
    int64_t w = 0;
    // With limits 50, 70, 160 and 200, luma 60 gets 5000 and luma 190 gets 2500. Where a soft
    // limit equals its outer limit no luma meets the ramp's condition, so its zero divisor is
    // never used.
    if (d_.rangeLow <= Y && Y < d_.softLow) w = (int64_t(Y) - d_.rangeLow) * 10000 / (int64_t(d_.softLow) - d_.rangeLow);
    if (d_.softHigh < Y && Y <= d_.rangeHigh)
      w = (int64_t(d_.rangeHigh) - Y) * 10000 / (int64_t(d_.rangeHigh) - d_.softHigh);
    if (d_.softLow <= Y && Y <= d_.softHigh) w = 10000;
    if (Y < d_.rangeLow || Y > d_.rangeHigh) w = 0;
    return w;
  }

  // Per column of the edge-aware mean's window: its samples' 8-bit extremes and their sum.
  struct ColumnFigures {
    int32_t lo[3], hi[3], sum[3];
  };

  // Reduces each column of the window once per row, so that Estimate combines 2 * size + 1 columns
  // instead of rereading the whole square: at size 5, 11 figures rather than 121 samples. The
  // extra size columns on each side serve the first and last pixels.
  void ReduceColumns(int32_t y, int32_t c0, int32_t c1) {
    // Locals throughout: stores through the buffers would otherwise make every member a reload.
    const int32_t size = k_.size, rows = 2 * size + 1;
    columnBase_ = c0 - size;
    columns_.resize(size_t(c1 - c0 + 2 * size));
    ColumnFigures* out = columns_.data();
    const ptrdiff_t* col = &cols_[size_t(columnBase_ - (c_.left - margin_))];
    const ptrdiff_t* row = &rows_[size_t(y - size - (c_.top - margin_))];
    const uint8_t* t1 = c_.t1;
    for (int32_t i = 0, end = c1 - c0 + 2 * size; i < end; ++i) {
      const uint8_t* q = t1 + col[i];
      // Named scalars, not arrays: they stay in registers.
      int32_t lo0 = INT32_MAX, lo1 = INT32_MAX, lo2 = INT32_MAX, hi0 = INT32_MIN, hi1 = INT32_MIN, hi2 = INT32_MIN;
      int32_t sum0 = 0, sum1 = 0, sum2 = 0;
      for (int32_t dv = 0; dv < rows; ++dv) {
        const uint8_t* px = q + row[dv];
        const int32_t v0 = Get<T>(px, 0), v1 = Get<T>(px, 1), v2 = Get<T>(px, 2);
        // Extremes are taken at 8 bits, to index focus_, while the sums keep full depth for the
        // mean.
        lo0 = std::min(lo0, ToEightBit(v0)), hi0 = std::max(hi0, ToEightBit(v0)), sum0 += v0;
        lo1 = std::min(lo1, ToEightBit(v1)), hi1 = std::max(hi1, ToEightBit(v1)), sum1 += v1;
        lo2 = std::min(lo2, ToEightBit(v2)), hi2 = std::max(hi2, ToEightBit(v2)), sum2 += v2;
      }
      out[i] = {{lo0, lo1, lo2}, {hi0, hi1, hi2}, {sum0, sum1, sum2}};
    }
  }

  // rest / n by a multiply: rest stays below 2^64 / n, where the rounded-up reciprocal is exact.
  uint64_t DivideByN(uint64_t rest) const { return uint64_t((unsigned __int128)rest * reciprocal_ >> 64); }

  void Filter(int32_t c0, int32_t c1, int32_t shift) {
    const bool fourth = c_.planes == 4;
    const bool edgeMean = k_.method == EdgeAwareMean && k_.size >= 1;
    // Copies: the byte stores below would otherwise reload them for every sample.
    const int32_t effect = k_.effect, maxValue = d_.maxValue;
    if (edgeMean) {
      for (int32_t r = 0; r <= 256; ++r) focus_[size_t(r)] = int32_t(ArcSines()[size_t(r)] * k_.focusGain);
      // With size at least 1, n is odd and 9 or more, so it does not divide 2^64 and this is the
      // quotient rounded up. For n = 1 the addition would wrap to 0, which the size test in
      // edgeMean rules out.
      reciprocal_ = UINT64_MAX / uint64_t(k_.n) + 1;
    }
    for (int32_t y = keepTop_; y < keepBottom_; ++y) {
      if (edgeMean && c0 < c1) ReduceColumns(y, c0, c1);
      for (int32_t x = c0; x < c1; ++x) {
        const uint8_t* t1 = c_.t1 + TOffset(x, y);
        const int32_t o[3] = {Get<T>(t1, 0), Get<T>(t1, 1), Get<T>(t1, 2)};
        // t2 may not have been filled when no range is on, so it is left unread then.
        const int32_t Y = d_.rangeOn ? Get<T>(c_.t2 + TOffset(x, y), 0) : 0;
        int32_t result[3] = {o[0], o[1], o[2]};
        if (k_.size >= 1) {
          if (d_.rangeOn && (Y < d_.rangeLow || Y > d_.rangeHigh)) {
            if (k_.showOutOfRange) std::copy(k_.mask, k_.mask + 3, result);
          } else {
            Estimate(x, y, o, result);
            if (k_.preserve) {
              if (Flat(x, y)) {
                if (k_.showUnpreserved) std::copy(k_.detail, k_.detail + 3, result);
              } else {
                // Detailed pixels get back the degree share of their own value, in percent; flat
                // ones keep the full estimate.
                for (int c = 0; c < 3; ++c) result[c] = (o[c] * k_.degree + result[c] * (100 - k_.degree)) / 100;
              }
            }
            // While the unpreserved areas are shown, the range blend is left out for all in-range
            // pixels, so the mask colour stays undiluted.
            if (d_.rangeOn && !k_.showUnpreserved) {
              const int64_t w = RangeWeight(Y);
              for (int c = 0; c < 3; ++c) result[c] = int32_t((int64_t(o[c]) * (10000 - w) + int64_t(result[c]) * w) / 10000);
            }
          }
        }
        uint8_t* out = Dst(x + shift, y);
        for (int c = 0; c < 3; ++c) {
          // The other share comes from the cleaned pixel, so an effect of 0 still shows the
          // clean-up. Each share is truncated by itself: at effect 50 with both values 101 the sum
          // is 50 + 50 = 100, and one common division would give 101.
          const int32_t v = (result[c] * effect) / 100 + (o[c] * (100 - effect)) / 100;
          Put<T>(out, c, std::clamp(v, 0, maxValue));
        }
        if (fourth) Put<T>(out, 3, Get<T>(Src(x, y), 3));
      }
      if ((y - c_.top) % 20 == 0 && Progress(2 * h_ + 6 * (y - c_.top), 8 * h_)) MTileTransformer::abort();
    }
  }

  // Mixes the filtered pixel with the untouched source by a weight that follows the source's
  // brightness. It reads the destination, so it has to come after Filter and cover the same rows,
  // columns and shift.
  void Tone(int32_t c0, int32_t c1, int32_t shift) {
    for (int32_t y = keepTop_; y < keepBottom_; ++y)
      for (int32_t x = c0; x < c1; ++x) {
        const uint8_t* s = Src(x, y);
        uint8_t* out = Dst(x + shift, y);
        const int32_t S[3] = {Get<T>(s, 0), Get<T>(s, 1), Get<T>(s, 2)};
        const int32_t L = (76 * S[0] + 150 * S[1] + 29 * S[2]) / 255;
        // The weight runs in straight lines from darks at black through midtones at half to lights
        // at full. At 8 bits with darks 0, midtones 100 and lights 50, brightness 64 gets 50 and
        // 191 gets 75.
        const int32_t w = L < k_.half ? (L * (k_.midtones - k_.darks)) / k_.half + k_.darks
                                      : ((d_.maxValue - L) * (k_.midtones - k_.lights)) / k_.half + k_.lights;
        for (int c = 0; c < 3; ++c) {
          // Weights above 100 push past the filtered value, out of the sample range.
          const int32_t v = ((100 - w) * S[c] + w * Get<T>(out, c)) / 100;
          Put<T>(out, c, std::clamp(v, 0, d_.maxValue));
        }
      }
  }

  // These are references, so the caller's objects must outlive the pass.
  const TileData& d_;
  const Constants& k_;
  const Call& c_;
  const Context& ctx_;
  ptrdiff_t bpp_;
  int32_t h_;
  int32_t margin_ = 1;
  int32_t keepTop_ = c_.top, keepBottom_ = c_.bottom;
  std::vector<ptrdiff_t> cols_, rows_;
  std::vector<int32_t> values_;
  std::vector<ColumnFigures> columns_;
  int32_t columnBase_ = 0;
  std::array<int32_t, 257> focus_{};
  uint64_t reciprocal_ = 0;
};

} // namespace

CleanedRows::CleanedRows(const TileData& data, const int32_t* slots, int32_t width, int32_t height, ReadRows read,
                         int32_t rowsAtOnce)
    : read_(std::move(read)), width_(std::max(width, 0)), height_(std::max(height, 0)),
      threshold_(CleanThreshold(slots)), pixelBytes_(data.bytesPerPixel),
      rowBytes_(ptrdiff_t(width_) * data.bytesPerPixel), eightBit_(data.is8bit) {
  // Left as it comes: every row is read before it is used, each page touched first by the walk.
  slots_ = std::clamp(rowsAtOnce, 0, height_);
  if (slots_ > 0 && rowBytes_ > 0) rows_ = std::make_unique_for_overwrite<uint8_t[]>(size_t(slots_) * size_t(rowBytes_));
  else slots_ = 0;
}

// For a caller that walks alone: makes room, then reads and cleans down to bottom. Rows above
// first_ have been given up and cannot be asked for again.
void CleanedRows::Reach(int32_t top, int32_t bottom) {
  if (top < first_) throw std::logic_error("cleaned rows asked for after they were let go");
  if (width_ == 0 || std::clamp(bottom, 0, height_) <= swept_) return;
  Ready(top, bottom);
  Sweep(bottom, read_);
}

void CleanedRows::Ready(int32_t top, int32_t bottom) {
  if (top < first_) throw std::logic_error("cleaned rows asked for after they were let go");
  if (width_ == 0) return;
  // The walk reads the row above the next one it cleans.
  first_ = std::clamp(std::min(top, swept_ - 1), first_, loaded_);
  // ... and the row below it, as it was.
  const int32_t need = std::min(std::clamp(bottom, 0, height_) + 1, height_);
  if (need - first_ <= slots_ && rows_) return;
  // More rows at once than ever before: the rows held move to their slots in a larger ring.
  const int32_t slots = std::max(need - first_, 1);
  auto rows = std::make_unique_for_overwrite<uint8_t[]>(size_t(slots) * size_t(rowBytes_));
  // A row's slot is its number modulo the ring's size, so a new size moves every held row. The new
  // ring is larger than the number of rows held, so no two of them meet in one slot.
  for (int32_t y = first_; y < loaded_; ++y)
    std::memcpy(rows.get() + ptrdiff_t(y % slots) * rowBytes_, Row(y), size_t(rowBytes_));
  rows_ = std::move(rows);
  slots_ = slots;
}

// Needs the room that Ready makes and throws without it. It loads one row more than it cleans,
// except at the bottom, because a row is tested against the one below before that is changed.
void CleanedRows::Sweep(int32_t bottom, const ReadRows& read) {
  bottom = std::clamp(bottom, 0, height_);
  if (width_ == 0 || bottom <= swept_) return;
  const int32_t need = std::min(bottom + 1, height_);
  if (need > loaded_) {
    if (need - first_ > slots_ || !rows_) throw std::logic_error("cleaned rows without room");
    // In runs of rows that do not wrap round the ring.
    while (loaded_ < need) {
      // With 10 slots, rows 17 to 23 are read as 17..19 and then 20..23, each run being contiguous
      // in memory.
      const int32_t end = std::min(need, loaded_ + slots_ - loaded_ % slots_);
      read(loaded_, end, Row(loaded_), rowBytes_);
      // Moved on only after the read has returned, so a read that throws does not leave unread
      // rows counted as loaded.
      loaded_ = end;
    }
  }
  for (; swept_ < bottom; ++swept_) {
    if (eightBit_) CleanRow<uint8_t>(swept_);
    else CleanRow<uint16_t>(swept_);
  }
}

template <class T>
void CleanedRows::CleanRow(int32_t y) {
  const uint8_t* above = Row(Reflect(y - 1, 0, height_));
  uint8_t* here = Row(y);
  const uint8_t* below = Row(Reflect(y + 1, 0, height_));
  const ptrdiff_t step = pixelBytes_;
  auto clean = [&](int32_t x, ptrdiff_t l, ptrdiff_t r) {
    const ptrdiff_t m = ptrdiff_t(x) * step;
    const uint8_t* const around[8] = {above + l, above + m, above + r, here + l,
                                      here + r,  below + l, below + m, below + r};
    CleanSpeck<T>(here + m, around, threshold_);
  };
  auto column = [&](int32_t u) { return ptrdiff_t(Reflect(u, 0, width_)) * step; };
  // The quick path below treats the first and last columns separately and needs at least one
  // between them; narrower images reflect every column.
  if (width_ < 3) {
    for (int32_t x = 0; x < width_; ++x) clean(x, column(x - 1), column(x + 1));
    return;
  }
  clean(0, column(-1), column(1));
  // Inside the row no neighbour is reflected. Most pixels of a photo are close to the first
  // neighbour tried, so that test comes first, inline.
  const int32_t t = threshold_;
  for (int32_t x = 1; x < width_ - 1; ++x) {
    const uint8_t* c = here + ptrdiff_t(x) * step;
    const uint8_t* q = above + ptrdiff_t(x - 1) * step; // above to the left: the first neighbour tried
    // This is the first comparison CleanSpeck would make, with the same outcome, so skipping the
    // pixel here does not alter the result.
    if (std::abs(Get<T>(q, 0) - Get<T>(c, 0)) <= t && std::abs(Get<T>(q, 1) - Get<T>(c, 1)) <= t &&
        std::abs(Get<T>(q, 2) - Get<T>(c, 2)) <= t)
      continue;
    clean(x, ptrdiff_t(x - 1) * step, ptrdiff_t(x + 1) * step);
  }
  clean(width_ - 1, column(width_ - 2), column(width_));
}

// An empty rectangle, fewer than three planes or a missing buffer returns without writing. Both
// work planes are required, even for settings that do not read t2.
void Transform(const TileData& data, const int32_t* slots, const Call& call, const Context& context) {
  if (call.right <= call.left || call.bottom <= call.top || call.planes < 3 || !call.src || !call.dst ||
      !call.t1 || !call.t2)
    return;
  const Constants k = ConstantsOf(data, slots, context.preview);
  auto run = [&](auto&& pass) {
    pass.slotsPreviewMode_ = slots[slot::previewMode];
    // Only a preview can be skipped, when its mode is 0 or live update is off; applying always
    // filters.
    pass.skip_ = context.preview && (slots[slot::previewMode] == 0 || slots[slot::liveUpdate] == 0);
    pass.Run();
  };
  if (data.is8bit) run(Pass<uint8_t>(data, k, call, context));
  else run(Pass<uint16_t>(data, k, call, context));
}

} // namespace quietpix
