// The Antialias transformer on small tiles, run in-process against the host library as the tiles
// manager and the preview call it: the blend and feather figures, the thresholds, the mark by mode,
// the trail lengths, the split preview and the second pass.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "Host/Document.h"
#include "Host/HostContext.h"
#include "Host/PluginSession.h"
#include "Plugins/Antialias/Source/AntialiasParameters.h"
#include "Plugins/Antialias/Source/AntialiasWalks.h"
#include "Plugins/Antialias/Source/MBlurTilesManager.h"
#include "Plugins/Antialias/Source/PAntialias.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/PluginEntry.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

namespace {

using testkit::Tile;

struct Call {
  int mode = plugInModeGrayScale;
  bool preview = false;
  int filterCase = filterCaseFlatImageNoSelection; // the pass's, as the tiles manager gives it
  std::function<void(Parameters&)> set = nullptr;
  int x0 = 0, x1 = -1, y0 = 0, y1 = -1; // -1: the tile's side
};

class AntialiasPass : public ::testing::Test {
 protected:
  void TearDown() override {
    if (bound_) session_.End(false);
    gFilterRecord = nullptr;
  }

  void Bind(int mode, int filterCase) {
    if (bound_) session_.End(false);
    doc_ = qlhost::MakeDocument(int16_t(mode), 8, 8);
    if (filtercase::HasTransparencyPlane(filterCase)) doc_.AddTransparency(doc_.MaxSample());
    session_.Begin(doc_, {});
    ASSERT_EQ(session_.CallSelector(filterSelectorPrepare), noErr);
    bound_ = true;
    gFilterRecord = &session_.Record();
    gResult = &result_;
  }

  // One TransformTile over `src` (the destination starting as its copy), after SetupTileData.
  Tile Run(const Tile& src, const Call& c) {
    Bind(c.mode, c.filterCase);
    qlhost::ActiveHostScope host(&session_.Host());
    Parameters p{};
    InitParameters(&p);
    p.hostFilterCase = c.filterCase;
    if (c.set) c.set(p);
    Tile dst = src;
    PAntialias t(c.preview);
    t.src_image = const_cast<uint8_t*>(src.bytes.data());
    t.dest_image = dst.bytes.data();
    t.src_rowbytes = t.dest_rowbytes = int32_t(src.rowBytes);
    t.tile_top = t.tile_left = 0;
    t.tile_bottom = src.height - 1;
    t.tile_right = src.width - 1;
    t.is8bit = src.eightBit;
    t.filterCase = c.filterCase;
    t.SetupTileData(c.mode, &p, src.planes);
    t.TransformTile(src.width, src.height, src.planes, c.x0, c.x1 < 0 ? src.width : c.x1, c.y0,
                    c.y1 < 0 ? src.height : c.y1, nullptr, nullptr, 0, 0);
    return dst;
  }

  qlhost::PluginSession session_{PluginMain, "Antialias in-process"};
  qlhost::Document doc_;
  bool bound_ = false;
  int16_t result_ = 0;
};

// A block of `inside` over rows 0..3 and columns 0..7 of a 12 x 8 tile, `outside` elsewhere: corner A
// at (7, 3), with its trails running left along row 3 and up column 7.
Tile Block(int planes, bool eightBit, int32_t inside, int32_t outside, int plane = -1) {
  Tile t(12, 8, planes, eightBit);
  for (int32_t y = 0; y < t.height; ++y)
    for (int32_t x = 0; x < t.width; ++x)
      for (int32_t c = 0; c < planes; ++c)
        t.Set(x, y, c, (plane < 0 || c == plane) && x <= 7 && y <= 3 ? inside : (plane < 0 || c == plane ? outside : inside));
  return t;
}

bool Same(const Tile& a, const Tile& b) { return a.bytes == b.bytes; }

TEST_F(AntialiasPass, TheBlendFallsWithTheDistanceFromTheCorner) {
  const Tile src = Block(1, true, 200, 0);
  const Tile out = Run(src, {});
  // amount 80: a = 52. The corner and the first sample of each trail at k = 1, then k = 2, 3, 4, 5.
  const int32_t expected[] = {148, 148, 174, 183, 187, 190};
  for (int32_t d = 0; d < 6; ++d) EXPECT_EQ(out.Get(7 - d, 3, 0), expected[d]) << "row trail, distance " << d;
  for (int32_t d = 0; d <= 3; ++d) EXPECT_EQ(out.Get(7, 3 - d, 0), expected[d]) << "column trail, distance " << d;
  EXPECT_EQ(out.Get(1, 3, 0), 200); // beyond maxTrailOff - 1
  for (int32_t x = 0; x < 12; ++x) EXPECT_EQ(out.Get(x, 5, 0), 0) << x;
}

// On a layer the transparency plane is feathered where an opaque pixel meets a transparent one,
// from the corner itself: t = 128 at amount 80.
TEST_F(AntialiasPass, ALayersTransparencyIsFeatheredTowardTheTransparentSide) {
  struct Case {
    bool eightBit;
    int mode;
    std::vector<int32_t> expected;
  };
  // k = 1..6 along the row trail (maxTrailOff 6).
  for (const Case& c : {Case{true, plugInModeRGBColor, {91, 173, 201, 214, 223, 228}},
                        Case{false, plugInModeRGB48, {11796, 22282, 25886, 27525, 28672, 29327}}}) {
    const int32_t opaque = c.eightBit ? 255 : 32768, colour = c.eightBit ? 100 : 12850;
    const Tile src = Block(4, c.eightBit, opaque, 0, 3);
    Tile flatColour = src;
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 12; ++x)
        for (int32_t k = 0; k < 3; ++k) flatColour.Set(x, y, k, colour);
    const Tile out = Run(flatColour, {.mode = c.mode, .filterCase = filterCaseEditableTransparencyNoSelection});
    for (int32_t d = 0; d < 6; ++d) {
      EXPECT_EQ(out.Get(7 - d, 3, 3), c.expected[size_t(d)]) << "distance " << d;
      for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(out.Get(7 - d, 3, k), colour);
    }
    EXPECT_EQ(out.Get(7, 2, 3), opaque); // an upward trail keeps to rows from y0 + maxTrailOff
    EXPECT_EQ(out.Get(1, 3, 3), opaque); // beyond maxTrailOff - 1
  }
}

// Two samples differ from a difference of E on (40 at 8 bits, 5140 at 16 with the defaults) and are
// alike up to J (70, 8995).
TEST_F(AntialiasPass, TheThresholdsAreTheEdgeAndJagLevelsAtTheImagesDepth) {
  struct Case {
    bool eightBit;
    int mode;
    int32_t high, E, J;
  };
  for (const Case& c : {Case{true, plugInModeGrayScale, 200, 40, 70}, Case{false, plugInModeGray16, 25000, 5140, 8995}}) {
    auto changed = [&](const Tile& src) { return !Same(Run(src, {.mode = c.mode}), src); };
    EXPECT_TRUE(changed(Block(1, c.eightBit, c.high, c.high - c.E))) << c.mode;
    EXPECT_FALSE(changed(Block(1, c.eightBit, c.high, c.high - c.E + 1))) << c.mode;
    // U against P: alike at J, not beyond. Only corner A's row above varies.
    for (const int32_t step : {c.J, c.J + 1}) {
      Tile src = Block(1, c.eightBit, c.high, 0);
      for (int32_t x = 0; x <= 7; ++x)
        for (int32_t y = 0; y <= 2; ++y) src.Set(x, y, 0, c.high - step);
      const Tile out = Run(src, {.mode = c.mode});
      EXPECT_EQ(out.Get(7, 3, 0) != c.high, step == c.J) << c.mode << " step " << step;
    }
  }
}

// The preview with showChanged paints every sample that would change in the mask colour at the
// image's depth; a one-plane pixel carries the grey mark in its one sample and nothing beyond it.
TEST_F(AntialiasPass, TheChangedPixelDisplayMarksByMode) {
  struct Case {
    int mode, planes;
    bool eightBit;
    std::vector<int32_t> mark;
  };
  const Case cases[] = {
      {plugInModeRGBColor, 3, true, {255, 0, 0}},     {plugInModeRGB48, 3, false, {32768, 0, 0}},
      {plugInModeGrayScale, 1, true, {85}},           {plugInModeGray16, 1, false, {10922}},
      {plugInModeLabColor, 3, true, {255, 191, 191}}, {plugInModeCMYKColor, 4, true, {255, 0, 0, 100}},
      {plugInModeDuotone, 1, true, {85}},             {plugInModeDuotone16, 1, false, {10922}},
  };
  for (const Case& c : cases) {
    const int32_t high = c.eightBit ? 100 : 12850;
    // A one-sample-wide line down the last column from row 2: corner C at (11, 2), its down trail
    // reaching the tile's last pixel.
    Tile src(12, 8, c.planes, c.eightBit);
    for (int32_t y = 2; y < 8; ++y)
      for (int32_t k = 0; k < c.planes; ++k) src.Set(11, y, k, high);
    const Tile out = Run(src, {.mode = c.mode, .preview = true, .set = [](Parameters& p) { p.showChanged = 1; }});
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 12; ++x)
        for (int32_t k = 0; k < c.planes; ++k) {
          const bool marked = x == 11 && y >= 2;
          EXPECT_EQ(out.Get(x, y, k), marked ? c.mark[size_t(k)] : src.Get(x, y, k))
              << "mode " << c.mode << " at " << x << "," << y << " plane " << k;
        }
  }
}

TEST_F(AntialiasPass, SettingsThatChangeNothing) {
  const Tile block = Block(1, true, 200, 0);
  Tile flat(12, 8, 1, true);
  flat.Fill({90});
  struct Case {
    const char* what;
    const Tile* src;
    Call call;
  };
  const auto amountZero = [](Parameters& p) { p.amount = 0, p.doublePass = 1; };
  const Case cases[] = {
      {"amount 0", &block, {.set = amountZero}},
      {"amount 0 on a layer", &block, {.filterCase = filterCaseEditableTransparencyNoSelection, .set = amountZero}},
      {"a flat tile", &flat, {.set = [](Parameters& p) { p.doublePass = 1; }}},
      {"maxTrailOff 0 on a layer", &block, {.filterCase = filterCaseEditableTransparencyNoSelection, .set = [](Parameters& p) { p.maxTrailOff = 0; }}},
      {"preview mode 0", &block, {.preview = true, .set = [](Parameters& p) { p.previewMode = 0; }}},
      {"a corner in the band's last row", &block, {.y1 = 4}},
      {"a corner in the call's last column", &block, {.x1 = 8}},
  };
  for (const Case& c : cases) {
    Tile src = *c.src;
    if (filtercase::HasTransparencyPlane(c.call.filterCase)) { // the block in the colour, an opaque layer
      Tile layer(12, 8, 2, true);
      for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 12; ++x) layer.Set(x, y, 0, src.Get(x, y, 0)), layer.Set(x, y, 1, 255);
      src = layer;
    }
    EXPECT_TRUE(Same(Run(src, c.call), src)) << c.what;
  }
}

// Trails of one sample: the opaque variant still blends the corner itself, the transparent one only
// the corner's own samples at distance 0.
TEST_F(AntialiasPass, TheShortestTrails) {
  const Tile src = Block(1, true, 200, 0);
  Tile out = Run(src, {.set = [](Parameters& p) { p.maxTrailOff = 1; }});
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 12; ++x) EXPECT_EQ(out.Get(x, y, 0), x == 7 && y == 3 ? 148 : src.Get(x, y, 0));
  out = Run(src, {.set = [](Parameters& p) { p.maxTrailOff = 0; }});
  EXPECT_EQ(out.Get(7, 3, 0), 148);
  EXPECT_EQ(out.Get(6, 3, 0), 200);
}

// Split preview: mode 2 processes the right half, 3 the left, 4 shows the processed left half on
// the right; the divider at the middle column is 0 in the colour planes.
TEST_F(AntialiasPass, TheSplitPreview) {
  const Tile src = Block(1, true, 200, 0); // the corner at column 7, right of the middle (6)
  const auto mode = [](int m, bool live = true) {
    return [m, live](Parameters& p) { p.previewMode = m, p.liveUpdate = live; };
  };
  Tile out = Run(src, {.preview = true, .set = mode(2)});
  EXPECT_EQ(out.Get(7, 3, 0), 148);
  EXPECT_EQ(out.Get(6, 1, 0), 0); // the divider
  EXPECT_EQ(out.Get(5, 3, 0), 174); // a trail keeps to the call's columns, not to the processed half
  EXPECT_EQ(out.Get(3, 1, 0), 200);
  out = Run(src, {.preview = true, .set = mode(3)});
  EXPECT_EQ(out.Get(7, 3, 0), 200);
  EXPECT_EQ(out.Get(6, 1, 0), 0);

  // Mode 4: the left half copied to the right (half = 6), the corner at column 3 now.
  Tile left(12, 8, 1, true);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 12; ++x) left.Set(x, y, 0, x <= 3 && y <= 3 ? 200 : 0);
  out = Run(left, {.preview = true, .set = mode(4)});
  EXPECT_EQ(out.Get(3, 3, 0), 200);
  EXPECT_EQ(out.Get(9, 3, 0), 148);
  EXPECT_EQ(out.Get(7, 3, 0), 174);
  EXPECT_EQ(out.Get(6, 0, 0), 0);
  out = Run(left, {.preview = true, .set = mode(4, false)});
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 6; x < 12; ++x) EXPECT_EQ(out.Get(x, y, 0), left.Get(x - 6, y, 0)) << x << "," << y;
}

// A step in one plane changes only that plane; the second pass starts from the first pass's result.
TEST_F(AntialiasPass, PlanesAreSmoothedEachOnItsOwnAndTheSecondPassGoesOn) {
  const Tile src = Block(3, true, 200, 0, 1);
  const Tile once = Run(src, {.mode = plugInModeRGBColor});
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      EXPECT_EQ(once.Get(x, y, 0), 200);
      EXPECT_EQ(once.Get(x, y, 2), 200);
    }
  EXPECT_EQ(once.Get(7, 3, 1), 148);
  const Tile twice = Run(src, {.mode = plugInModeRGBColor, .set = [](Parameters& p) { p.doublePass = 1; }});
  EXPECT_FALSE(Same(twice, once));
  // The corner and the first two samples of its row trail (148, 148, 174) blended again toward 0,
  // from the first pass's values.
  EXPECT_EQ(twice.Get(7, 3, 1), 109);
  EXPECT_EQ(twice.Get(6, 3, 1), 109);
  EXPECT_EQ(twice.Get(5, 3, 1), 151);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 12; ++x) EXPECT_LE(twice.Get(x, y, 1), once.Get(x, y, 1)) << x << "," << y;
}

// The keyless fields follow the filter case and the image mode the host reports: a protected layer
// counts as a flat image's, yet with transparency.
TEST_F(AntialiasPass, TheHostFieldsFollowTheFilterCaseAndTheMode) {
  struct Case {
    int mode, filterCase;
    int32_t hostFilterCase;
    Boolean singleChannel, hasTransparency;
  };
  constexpr int flat = filterCaseFlatImageNoSelection, selected = filterCaseFlatImageWithSelection;
  constexpr int layer = filterCaseEditableTransparencyNoSelection, layerSelected = filterCaseEditableTransparencyWithSelection;
  const Case cases[] = {{plugInModeRGBColor, flat, flat, 0, 0},
                        {plugInModeGrayScale, layer, layer, 1, 1},
                        {plugInModeRGBColor, filterCaseProtectedTransparencyWithSelection, flat, 0, 1},
                        {plugInModeRGBColor, filterCaseProtectedTransparencyNoSelection, flat, 0, 1},
                        {plugInModeDuotone16, selected, selected, 1, 0},
                        {plugInModeLab48, layerSelected, layerSelected, 0, 1}};
  for (const Case& c : cases) {
    Bind(c.mode, 1);
    session_.Record().filterCase = int16_t(c.filterCase);
    Parameters p{};
    InitParameters(&p);
    EXPECT_EQ(std::tuple(p.hostFilterCase, p.singleChannel, p.hasTransparency),
              std::tuple(c.hostFilterCase, c.singleChannel, c.hasTransparency))
        << "mode " << c.mode << ", filter case " << c.filterCase;
  }
}

// Host tiles 256 x 256 of an 8-bit RGB image: (256 + 2 x margin)^2 x 3 bytes. The margin is the
// trail length, at least the one sample the corner tests read, and a band's context with the second
// pass.
TEST_F(AntialiasPass, APaddedTileBufferHoldsTheMarginOnEverySide) {
  Bind(plugInModeRGBColor, 1);
  qlhost::ActiveHostScope host(&session_.Host());
  struct Case {
    int32_t maxTrailOff;
    bool doublePass;
    int64_t bytes;
  };
  const Case cases[] = {
      {6, false, 215472},         {0, false, 258 * 258 * 3}, {-40, false, 258 * 258 * 3}, // as a damaged record holds it
      {6, true, 284 * 284 * 3},   {1 << 30, false, 316 * 316 * 3},
  };
  for (const Case& c : cases) {
    Parameters p{};
    InitParameters(&p);
    p.maxTrailOff = c.maxTrailOff;
    p.doublePass = c.doublePass;
    MBlurTilesManager manager(true);
    EXPECT_EQ(manager.TileSize(&p), c.bytes) << c.maxTrailOff << (c.doublePass ? " twice" : "");
  }
}

TEST_F(AntialiasPass, TheSampleBySampleWalkEndsAsTheCentreByCentreOne) {
  // Steps and noise where few samples or nearly all are corners, every trail length from none to
  // the longest, a band inside the tile, split columns with and without the shifted output, and a
  // destination that differs from the input (as in the second pass): each sample ends as the last
  // write the centre-by-centre walk gives it, or as it was.
  Bind(plugInModeRGBColor, 1);
  qlhost::ActiveHostScope host(&session_.Host());
  PAntialias progress(false);
  struct Split {
    int32_t xs, xe, off;
  };
  for (const bool eightBit : {true, false}) {
    const int32_t scale = eightBit ? 1 : 128;
    Tile in(23, 19, 3, eightBit), before(23, 19, 3, eightBit);
    uint32_t state = 99;
    for (int32_t y = 0; y < in.height; ++y)
      for (int32_t x = 0; x < in.width; ++x)
        for (int32_t c = 0; c < 3; ++c) {
          state = state * 1103515245u + 12345u;
          const int32_t step = (x / 4 + y / 3 + c) % 3 * 90, noise = int32_t(state >> 27);
          in.Set(x, y, c, (step + noise) * scale);
          before.Set(x, y, c, ((x * 7 + y * 13 + c) % 256) * scale);
        }
    for (const int32_t E : {0, 3, 40})
      for (const int32_t J : {0, 20, 70, 255})
        for (const int32_t M : {0, 1, 2, 6, 30})
          for (const Split split : {Split{0, 23, 0}, Split{11, 23, 0}, Split{0, 11, 0}, Split{0, 11, 12}})
            for (const bool sameStart : {true, false}) {
              const Tile start = sameStart ? in : before;
              Tile byCentre = start, bySample = start;
              const auto run = [&](auto sample, Tile& out, bool lastWrite) {
                using T = decltype(sample);
                antialias::Pass<T> s{};
                s.in = {const_cast<uint8_t*>(in.bytes.data()), in.rowBytes, 3, 0, 0, in.height - 1, in.width - 1};
                s.out = {out.bytes.data(), out.rowBytes, 3, 0, 0, out.height - 1, out.width - 1};
                s.E = E * scale, s.J = J * scale, s.M = M, s.a = 80 * 66 / 100, s.t = 80 * 160 / 100;
                s.x0 = 0, s.x1 = in.width, s.y0 = 2, s.y1 = 16;
                s.xs = split.xs, s.xe = split.xe, s.off = split.off;
                s.planes = 3, s.alpha = 2;
                std::vector<uint8_t> bits;
                antialias::FindCorners(s, bits);
                if (lastWrite) antialias::OpaqueByLastWrite(s, bits.data(), progress);
                else antialias::OpaqueFromCorners(s, bits.data(), progress);
              };
              if (eightBit) run(uint8_t{}, byCentre, false), run(uint8_t{}, bySample, true);
              else run(uint16_t{}, byCentre, false), run(uint16_t{}, bySample, true);
              ASSERT_TRUE(Same(byCentre, bySample)) << "8-bit " << eightBit << " E " << E << " J " << J << " M " << M
                                                    << " columns " << split.xs << ".." << split.xe << " shifted "
                                                    << split.off << " same start " << sameStart;
            }
  }
}

} // namespace
