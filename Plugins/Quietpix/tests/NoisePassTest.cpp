// The Quietpix pixel work on small tiles, with the worked figures of the estimates, the clean-up
// and the range, and the guards on what would otherwise overflow, wrap or read out of range.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Plugins/Quietpix/Source/NoisePass.h"
#include "Plugins/Quietpix/Source/QuietpixParameters.h"
#include "PluginsCommon/EdgePadSourceBuffer.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

struct Image {
  int32_t width, height, planes;
  bool eightBit;
  std::vector<uint8_t> bytes;

  Image(int32_t w, int32_t h, int32_t planes = 3, bool eightBit = true)
      : width(w), height(h), planes(planes), eightBit(eightBit), bytes(size_t(RowBytes()) * size_t(h)) {}
  int32_t Pixel() const { return planes * (eightBit ? 1 : 2); }
  int32_t RowBytes() const { return width * Pixel(); }
  uint8_t* At(int32_t x, int32_t y) { return bytes.data() + ptrdiff_t(y) * RowBytes() + ptrdiff_t(x) * Pixel(); }
  int32_t Get(int32_t x, int32_t y, int32_t c) const {
    const uint8_t* p = const_cast<Image*>(this)->At(x, y);
    if (eightBit) return p[c];
    uint16_t v;
    std::memcpy(&v, p + 2 * c, 2);
    return v;
  }
  void Set(int32_t x, int32_t y, int32_t c, int32_t v) {
    uint8_t* p = At(x, y);
    if (eightBit) p[c] = uint8_t(v);
    else {
      const uint16_t w = uint16_t(v);
      std::memcpy(p + 2 * c, &w, 2);
    }
  }
  void Fill(int32_t r, int32_t g, int32_t b) {
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) SetRGB(x, y, r, g, b);
  }
  void SetRGB(int32_t x, int32_t y, int32_t r, int32_t g, int32_t b) {
    Set(x, y, 0, r);
    Set(x, y, 1, g);
    Set(x, y, 2, b);
  }
};

Parameters Defaults() {
  Parameters p;
  InitParameters(&p);
  return p;
}

int32_t PackRow(const RGBColor& c) { return quietpix::PackColour(c.red, c.green, c.blue); }

struct Options {
  bool preview = false;
  int32_t filterCase = filterCaseFlatImageNoSelection;
  ImageStatistics stats{INT32_MAX, 0, 0, false};
};

Image Filtered(const Image& src, const Parameters& p, const Options& o = {}) {
  Image dst = src;
  std::vector<uint8_t> t1(src.bytes.size()), t2(src.bytes.size());
  int32_t slots[256] = {};
  FillRowSlots(kParameterRows, p, slots, PackRow);
  const int mode = src.eightBit ? (src.planes == 4 ? plugInModeCMYKColor : plugInModeRGBColor)
                                : (src.planes == 4 ? plugInModeCMYK64 : plugInModeRGB48);
  const quietpix::TileData data = quietpix::MakeTileData(mode, p, src.planes, o.stats);
  const quietpix::Call call{src.planes, 0, src.width, 0, src.height, src.bytes.data(), dst.bytes.data(),
                            t1.data(), t2.data(), src.RowBytes(), dst.RowBytes(), src.RowBytes()};
  quietpix::Transform(data, slots, call, {o.preview, o.filterCase, {}});
  return dst;
}

Parameters With(quietpix::Method method) {
  Parameters p = Defaults();
  p.method = method;
  return p;
}

TEST(QuietpixEstimates, FocusWeightFollowsTheArcSine) {
  struct Case {
    int32_t range, gain, weight;
  } cases[] = {
      {64, 1000, 253}, {65, 1000, 255}, {0, 1000, 0}, {255, 180, 255}, {255, 160, 251},
      {256, 1000, 255}, // 0 and 32768 in one 16-bit window: the top of the arc sine, no NaN
      {1000, 1000, 255}, {-5, 1000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(quietpix::FocusWeight(c.range, c.gain), c.weight) << c.range << " " << c.gain;
}

// One window of nine values around the centre of a 3 x 3 tile, read by the rank methods.
TEST(QuietpixEstimates, RankMethodsTakeTheFourthSmallestOfNine) {
  const int32_t values[9] = {90, 10, 80, 20, 70, 30, 60, 40, 50};
  Image src(3, 3);
  for (int32_t i = 0; i < 9; ++i) src.SetRGB(i % 3, i / 3, values[i], values[i], values[i]);
  Parameters p = With(quietpix::ChannelRank);
  p.red = p.blue = 1;
  EXPECT_EQ(Filtered(src, p).Get(1, 1, 0), 40);
  EXPECT_EQ(Filtered(src, p).Get(1, 1, 1), 40);
  // Channels left out keep the pixel's own value.
  p.red = p.green = p.blue = 0;
  EXPECT_EQ(Filtered(src, p).Get(1, 1, 2), 70);
  // Grey pixels have no colour difference: the luma rank comes back as it is.
  EXPECT_EQ(Filtered(src, With(quietpix::LumaRank)).Get(1, 1, 1), 40);
}

TEST(QuietpixEstimates, SixteenBitRanksAreWholeBins) {
  Image flat(5, 5, 3, false);
  flat.Fill(1000, 1000, 1000);
  const Image out = Filtered(flat, With(quietpix::ChannelRank));
  EXPECT_EQ(out.Get(2, 2, 1), 896);
  EXPECT_EQ(out.Get(2, 2, 0), 1000); // red is not patched by default
  // A window mostly at 32768 ranks into the bin above the 256 of 8-bit values.
  Image white(3, 3, 3, false);
  white.Fill(32768, 32768, 32768);
  white.SetRGB(1, 1, 0, 0, 0);
  EXPECT_EQ(Filtered(white, With(quietpix::ChannelRank)).Get(1, 1, 1), 32768);
  EXPECT_EQ(Filtered(white, With(quietpix::LumaRank)).Get(1, 1, 0), 32768);
}

// A flat window gives back the pixel by every method; a method index past the five acts as the
// last one, never an unset result.
TEST(QuietpixEstimates, EveryMethodKeepsAFlatColour) {
  Image flat(7, 6);
  flat.Fill(120, 64, 200);
  for (int32_t method = 0; method <= 6; ++method) {
    Parameters p = With(quietpix::Method(method));
    p.red = p.green = p.blue = 1;
    const Image out = Filtered(flat, p);
    for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(out.Get(3, 3, c), flat.Get(3, 3, c), 2) << method << " " << c;
  }
  Image noisy(9, 9);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 9; ++x) noisy.SetRGB(x, y, (x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * y) % 256);
  EXPECT_EQ(Filtered(noisy, With(quietpix::Method(7))).bytes, Filtered(noisy, With(quietpix::PlainMean)).bytes);
}

TEST(QuietpixEstimates, EdgeAwareMeanKeepsHardEdgesAndSmoothsFlatNoise) {
  Image edge(6, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 6; ++x) edge.SetRGB(x, y, x < 3 ? 0 : 255, x < 3 ? 0 : 255, x < 3 ? 0 : 255);
  for (const int32_t focus : {9, 50, 100}) {
    Parameters p = Defaults();
    p.focus = focus;
    EXPECT_EQ(Filtered(edge, p).bytes, edge.bytes) << focus;
  }
  // A window spanning 64 levels at focus 50 keeps 253/255 of the pixel; the mean supplies the rest.
  Image soft(3, 3);
  soft.Fill(100, 100, 100);
  soft.SetRGB(0, 0, 164, 164, 164);
  const int32_t mean = (100 * 8 + 164) / 9; // 107
  EXPECT_EQ(Filtered(soft, Defaults()).Get(1, 1, 0), (100 * 253 + (100 * 8 + 164) * 2 / 9) / 255);
  EXPECT_LT(Filtered(soft, Defaults()).Get(1, 1, 0), mean);
}

TEST(QuietpixEstimates, ChromaMeanKeepsTheLuma) {
  Image src(3, 3);
  src.Fill(100, 100, 100);
  src.SetRGB(1, 1, 160, 100, 40);
  const Image out = Filtered(src, With(quietpix::ChromaMean));
  const auto luma = [](const Image& im) {
    return (299 * im.Get(1, 1, 0) + 587 * im.Get(1, 1, 1) + 114 * im.Get(1, 1, 2)) / 1000;
  };
  EXPECT_NEAR(luma(out), luma(src), 1);
  EXPECT_LT(out.Get(1, 1, 0), 160); // its colour pulled toward the grey around it
}

TEST(QuietpixCleanUp, ALoneSpeckBecomesTheMeanOfItsNeighbours) {
  Parameters p = Defaults();
  p.cleanUp = 1;
  p.size = 0; // the estimate leaves the cleaned pixel as it is
  p.level = 80;
  Image src(5, 5);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 5; ++x) src.SetRGB(x, y, 40 + x, 50, 60);
  src.SetRGB(2, 2, 250, 50, 60); // red 208 above its neighbours: beyond the threshold of 66
  const Image out = Filtered(src, p);
  EXPECT_EQ(out.Get(2, 2, 0), (41 * 3 + 42 * 2 + 43 * 3) / 8);
  Image pair = src;
  pair.SetRGB(3, 2, 250, 50, 60);
  EXPECT_EQ(Filtered(pair, p).bytes, pair.bytes);
  // Level 0 puts the threshold above every 8-bit difference.
  p.level = 0;
  EXPECT_EQ(Filtered(src, p).bytes, src.bytes);
}

// The clean-up walked down in bands, letting the rows above each band go and (ahead) cleaning the
// next band's rows before they are asked for, in room that wraps round and may start too small:
// every band sees the pixels of one walk over the whole image, and each row is read once.
TEST(QuietpixCleanUp, AWalkInBandsGivesTheWholeWalksPixels) {
  struct Case {
    bool eightBit;
    int32_t bandRows, pad;
    bool ahead;
    int32_t rowsAtOnce;
  };
  const Case cases[] = {{true, 8, 1, true, 0},   {true, 8, 1, true, 20},  {true, 5, 2, false, 0},
                        {true, 13, 3, true, 7},  {false, 9, 1, true, 22}, {true, 61, 1, false, 61},
                        {false, 4, 4, false, 3}};
  Parameters p = Defaults();
  p.cleanUp = 1;
  p.level = 80;
  int32_t slots[256] = {};
  FillRowSlots(kParameterRows, p, slots, PackRow);
  for (const Case& c : cases) {
    const std::string what = std::string(c.eightBit ? "8" : "16") + "-bit, bands of " + std::to_string(c.bandRows) +
                             ", margin " + std::to_string(c.pad) + (c.ahead ? ", ahead" : "") + ", room " +
                             std::to_string(c.rowsAtOnce);
    Image src(7, 61, 3, c.eightBit);
    const int32_t top = c.eightBit ? 255 : 32768;
    for (int32_t y = 0; y < src.height; ++y)
      for (int32_t x = 0; x < src.width; ++x) {
        const int32_t v = (x * 37 + y * 11) % 23 == 0 ? top : (x * 5 + y * 3) % 40;
        src.SetRGB(x, y, v, c.eightBit ? v : v / 2, 20);
      }
    const quietpix::TileData data =
        quietpix::MakeTileData(c.eightBit ? plugInModeRGBColor : plugInModeRGB48, p, 3, ImageStatistics{});
    std::vector<int32_t> reads(size_t(src.height), 0);
    const quietpix::CleanedRows::ReadRows read = [&](int32_t first, int32_t last, uint8_t* into, ptrdiff_t rowBytes) {
      for (int32_t y = first; y < last; ++y) {
        ++reads[size_t(y)];
        std::memcpy(into + ptrdiff_t(y - first) * rowBytes, src.At(0, y), size_t(src.RowBytes()));
      }
    };
    const quietpix::CleanedRows::ReadRows readWhole = [&](int32_t first, int32_t last, uint8_t* into,
                                                          ptrdiff_t rowBytes) {
      for (int32_t y = first; y < last; ++y)
        std::memcpy(into + ptrdiff_t(y - first) * rowBytes, src.At(0, y), size_t(src.RowBytes()));
    };
    quietpix::CleanedRows whole(data, slots, src.width, src.height, readWhole, src.height);
    whole.Reach(0, src.height);
    quietpix::CleanedRows walk(data, slots, src.width, src.height, read, c.rowsAtOnce);
    for (int32_t bandTop = 0; bandTop < src.height; bandTop += c.bandRows) {
      const int32_t first = std::max(bandTop - c.pad, 0);
      const int32_t last = std::min(bandTop + c.bandRows + c.pad, src.height);
      walk.Reach(first, last);
      for (int32_t y = first; y < last; ++y)
        ASSERT_EQ(std::memcmp(walk.Pixel(0, y), whole.Pixel(0, y), size_t(src.RowBytes())), 0) << what << ", row " << y;
      if (!c.ahead) continue;
      const int32_t next = std::min(bandTop + 2 * c.bandRows + c.pad, src.height);
      walk.Ready(first, next);
      walk.Sweep(next, read);
    }
    // The specks were cleaned, so the comparison means something.
    int32_t cleanedRows = 0;
    for (int32_t y = 0; y < src.height; ++y)
      cleanedRows += std::memcmp(whole.Pixel(0, y), src.At(0, y), size_t(src.RowBytes())) != 0 ? 1 : 0;
    EXPECT_GT(cleanedRows, 10) << what;
    for (int32_t y = 0; y < src.height; ++y) EXPECT_EQ(reads[size_t(y)], 1) << what << ", row " << y;
  }
}

TEST(QuietpixRange, TileDataScalesTheBrightnessRange) {
  Parameters p = Defaults();
  p.useRange = 1;
  const ImageStatistics stats{12, 200, 106, true};
  quietpix::TileData d = quietpix::MakeTileData(plugInModeRGB48, p, 3, stats);
  EXPECT_EQ(d.rangeLow, 0);
  EXPECT_EQ(d.rangeHigh, 32768);
  EXPECT_EQ(d.softLow, 16448 / 2);
  EXPECT_EQ(d.softHigh, 32768 - (32768 - 16448) / 2);
  EXPECT_EQ(d.bytesPerPixel, 6);
  EXPECT_EQ(d.rangeKind, quietpix::kBrightnessRange);
  p.softness = 100;
  d = quietpix::MakeTileData(plugInModeRGB48, p, 4, stats);
  EXPECT_EQ(d.softLow, 16448);
  EXPECT_EQ(d.softHigh, 16448);
  EXPECT_EQ(d.bytesPerPixel, 8);
  p.night = 1;
  d = quietpix::MakeTileData(plugInModeRGBColor, p, 4, stats);
  EXPECT_EQ(d.rangeKind, quietpix::kNightRange);
  EXPECT_EQ(d.rangeLow, 12);
  EXPECT_EQ(d.rangeHigh, 200);
  EXPECT_EQ(d.bytesPerPixel, 4);
}

TEST(QuietpixRange, PixelsOutsideTheRangeKeepTheirValue) {
  Image src(4, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) src.SetRGB(x, y, 30 + 50 * ((x + y) % 2), 30, 30);
  Parameters p = With(quietpix::PlainMean);
  p.useRange = 1;
  p.darkLimit = 200; // every luma lies below
  EXPECT_EQ(Filtered(src, p).bytes, src.bytes);
  // Night mode over a scan that found one luminance: the weight is 0 everywhere.
  p.useRange = 0;
  p.night = 1;
  Options o;
  o.stats = {0, 0, 0, true};
  EXPECT_EQ(Filtered(src, p, o).bytes, src.bytes);
  // Without a scan every pixel is outside the range.
  o.stats = {INT32_MAX, 0, 0, false};
  EXPECT_EQ(Filtered(src, p, o).bytes, src.bytes);
}

TEST(QuietpixOutput, EffectTermsAreDividedSeparately) {
  Image src(3, 3);
  src.Fill(1, 1, 1);
  Parameters p = Defaults();
  p.size = 0;
  p.effect = 50;
  EXPECT_EQ(Filtered(src, p).Get(1, 1, 0), 0);
}

// Tone weights above 100 push the filtered value past the sample range: stored clamped, never
// wrapped.
TEST(QuietpixOutput, ToneWeightsClampTheirResult) {
  Image src(3, 1);
  src.SetRGB(0, 0, 255, 255, 255);
  src.SetRGB(1, 0, 200, 200, 200);
  src.SetRGB(2, 0, 255, 255, 255);
  Parameters p = With(quietpix::PlainMean);
  p.lights = 200;
  p.midtones = 200;
  p.darks = 0; // one weight at 99 or less switches the weighting on
  const Image out = Filtered(src, p);
  EXPECT_EQ(out.Get(1, 0, 0), 255);
  Image dark(3, 1);
  dark.SetRGB(0, 0, 0, 0, 0);
  dark.SetRGB(1, 0, 60, 60, 60);
  dark.SetRGB(2, 0, 0, 0, 0);
  p.darks = 200;
  p.lights = 0;
  EXPECT_EQ(Filtered(dark, p).Get(1, 0, 0), 0);
  p.lights = p.midtones = p.darks = 0;
  EXPECT_EQ(Filtered(src, p).bytes, src.bytes);
}

TEST(QuietpixOutput, DetailPreservation) {
  Image src(8, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) src.SetRGB(x, y, x < 4 ? 20 : 220, 90, 90);
  Parameters p = With(quietpix::PlainMean);
  p.preserve = 1;
  p.degree = 100;
  // Detail everywhere near the edge: the pixels keep their value.
  EXPECT_EQ(Filtered(src, p).Get(3, 4, 0), 20);
  // Spread 0: every pixel counts as flat, and the preview paints them in the detail colour.
  p.spread = 0;
  EXPECT_NE(Filtered(src, p).Get(3, 4, 0), 20);
  p.maskUnpreserved = 1;
  Options preview;
  preview.preview = true;
  const Image shown = Filtered(src, p, preview);
  EXPECT_EQ(shown.Get(6, 6, 0), 0);
  EXPECT_EQ(shown.Get(6, 6, 1), 100);
}

TEST(QuietpixOutput, PreviewSplitDrawsItsSeparator) {
  Image src(10, 3, 4);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 10; ++x)
      for (int32_t c = 0; c < 4; ++c) src.Set(x, y, c, 100 + 10 * c);
  Parameters p = Defaults();
  p.previewMode = 2;
  p.liveUpdate = 0;
  Options preview;
  preview.preview = true;
  preview.filterCase = filterCaseEditableTransparencyNoSelection;
  const Image out = Filtered(src, p, preview);
  for (int32_t y = 0; y < 3; ++y) {
    EXPECT_EQ(out.Get(5, y, 0), 0);
    EXPECT_EQ(out.Get(5, y, 3), 130); // a layer keeps its transparency
    EXPECT_EQ(out.Get(4, y, 0), 100);
  }
}

TEST(QuietpixEdgePad, CopiesEdgePixelsOutwardInsideTheBuffer) {
  const int32_t cols = 20, rows = 18;
  std::vector<uint8_t> buffer(size_t(cols * rows), 0);
  auto at = [&](int32_t x, int32_t y) -> uint8_t& { return buffer[size_t(y * cols + x)]; };
  const Rect image{4, 5, 14, 15};
  for (int32_t y = image.top; y < image.bottom; ++y)
    for (int32_t x = image.left; x < image.right; ++x) at(x, y) = uint8_t(1 + x + 16 * (y - 4));
  EdgePadBuffer(buffer.data(), cols, rows, cols, 1, image, 3);
  for (int32_t y = image.top; y < image.bottom; ++y) {
    for (int32_t x = 2; x < 5; ++x) EXPECT_EQ(at(x, y), at(5, y));
    for (int32_t x = 15; x < 18; ++x) EXPECT_EQ(at(x, y), at(14, y));
    EXPECT_EQ(at(1, y), 0);
    EXPECT_EQ(at(18, y), 0);
  }
  for (int32_t x = image.left; x < image.right; ++x) {
    for (int32_t y = 1; y < 4; ++y) EXPECT_EQ(at(x, y), at(x, 4));
    for (int32_t y = 14; y < 17; ++y) EXPECT_EQ(at(x, y), at(x, 13));
  }
  for (int32_t y = 1; y < 4; ++y)
    for (int32_t x = 2; x < 5; ++x) EXPECT_EQ(at(x, y), 0); // the corners stay
  // An image at the buffer's left edge pads nothing there; one reaching past the buffer's sides
  // reads and writes only inside it (the sanitizer sees any stray access).
  std::vector<uint8_t> small(size_t(cols * rows), 7);
  EdgePadBuffer(small.data(), cols, rows, cols, 1, Rect{2, 0, 10, 8}, 3);
  EdgePadBuffer(small.data(), cols, rows, cols, 1, Rect{-5, -3, 25, 30}, 40);
  EdgePadBuffer(small.data(), cols, rows, cols, 1, Rect{17, 19, 40, 50}, 40);
  EdgePadBuffer(small.data(), cols, rows, cols, 1, Rect{-40, -50, -17, -19}, 40);
}

} // namespace
