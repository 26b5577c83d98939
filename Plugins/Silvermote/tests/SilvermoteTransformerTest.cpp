// The Silvermote transformer on in-memory tiles, as the framework calls it: the round trip of the
// luminance model, the split preview, the grain-only views, the planes each grain moves, the
// preview's fields against its size, the failure mark, a field its copies cannot hold, and the
// preview's grain pinned by fingerprint.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "Platform/MP/MP.h"
#include "Plugins/Silvermote/Source/MSilvermote.h"
#include "Plugins/Silvermote/Source/SilvermoteParameters.h"
#include "Plugins/Silvermote/tests/MallocHost.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

namespace {

using silvermote_test::MallocHost;

using testkit::Tile;

class Transformer : public ::testing::Test {
protected:
  void SetUp() override {
    MallocHost::failAfter = -1;
    MallocHost::allocations = 0;
    record.sSPBasic = &basic;
    record.imageMode = plugInModeRGBColor;
    gFilterRecord = &record;
    InitParameters(&params);
    gParams = &params;
  }
  void TearDown() override {
    gParams = nullptr;
    gFilterRecord = nullptr;
    MSilvermote::sFailed = false;
  }

  // One pass of one call over the whole tile, the destination starting as the source's copy.
  Tile Run(const Tile& src, int mode, bool preview, int filterCase = filterCaseFlatImageNoSelection, int scale = 1) {
    record.imageMode = int16_t(mode);
    record.filterCase = int16_t(filterCase);
    record.filterRect = Rect{0, 0, src.height, src.width};
    MSilvermote t(preview);
    t.OnFilterStart(src.planes, mode, src.width, src.height, src.planes, preview);
    t.SetupTileData(mode, &params, src.planes);
    t.scaleX = t.scaleY = scale;
    t.filterCase = filterCase;
    t.planes = src.planes;
    t.randomSeed = 7;
    Tile dst = src;
    t.TransformTile(src.width, src.height, src.planes, 0, src.width, 0, src.height, const_cast<uint8_t*>(src.bytes.data()),
                    dst.bytes.data(), int(src.rowBytes), int(dst.rowBytes));
    return dst;
  }

  // The columns where any sample differs.
  static std::set<int32_t> ChangedColumns(const Tile& a, const Tile& b) {
    std::set<int32_t> columns;
    for (int32_t y = 0; y < a.height; ++y)
      for (int32_t x = 0; x < a.width; ++x)
        for (int32_t c = 0; c < a.planes; ++c)
          if (a.Get(x, y, c) != b.Get(x, y, c)) columns.insert(x);
    return columns;
  }
  static uint64_t Fingerprint(const Tile& t) {
    uint64_t fingerprint = 14695981039346656037ull;
    for (uint8_t b : t.bytes) fingerprint = (fingerprint ^ b) * 1099511628211ull;
    return fingerprint;
  }
  // The planes where any sample differs.
  static std::string ChangedPlanes(const Tile& a, const Tile& b) {
    std::string planes;
    for (int32_t c = 0; c < a.planes; ++c) {
      bool changed = false;
      for (int32_t y = 0; y < a.height; ++y)
        for (int32_t x = 0; x < a.width; ++x) changed |= a.Get(x, y, c) != b.Get(x, y, c);
      planes += changed ? char('0' + c) : '-';
    }
    return planes;
  }

  SPBasicSuite basic{MallocHost::Acquire, MallocHost::Release};
  FilterRecord record{};
  Parameters params{};
};

TEST_F(Transformer, WhiteComesBackThroughTheLuminanceModelAsItsWeightsSum) {
  // Intensity 0 moves nothing, so only the model's round trip shows.
  params.lumIntensity = 0;
  params.colorGrain = 0;
  struct Case {
    int mode;
    bool eightBit;
    int32_t white, back;
  } cases[] = {{plugInModeRGBColor, true, 255, 254}, {plugInModeRGB48, false, 32768, 32640}};
  for (const Case& c : cases)
    for (bool preview : {false, true}) {
      Tile src(4, 3, 3, c.eightBit);
      src.Fill({c.white, c.white, c.white});
      const Tile dst = Run(src, c.mode, preview);
      for (int32_t ch = 0; ch < 3; ++ch) EXPECT_EQ(dst.Get(2, 1, ch), c.back) << c.mode << " " << preview;
    }
}

TEST_F(Transformer, SplitPreviewProcessesItsColumnsAndDrawsTheLine) {
  // The luminance field shown on white: every processed column takes grain values below white.
  params.grainOnly = 1;
  struct Case {
    int32_t width, previewMode;
    bool live;
    std::set<int32_t> changed;
  } cases[] = {
      {10, 0, true, {}},
      {10, 1, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {10, 1, false, {}},
      {10, 2, true, {5, 6, 7, 8, 9}},
      {10, 2, false, {5}}, // the line is drawn with nothing processed
      {10, 3, true, {0, 1, 2, 3, 4, 5}},
      {10, 4, true, {5, 6, 7, 8, 9}},      // columns 0..4 shown at 5..9, the line over 5
      {11, 4, true, {5, 6, 7, 8, 9, 10}},  // 0..4 at 6..10, the line at 5
  };
  for (const Case& c : cases) {
    params.previewMode = c.previewMode;
    params.liveUpdate = c.live;
    Tile src(c.width, 3, 4, true);
    src.Fill({255, 255, 255, 200});
    const Tile dst = Run(src, plugInModeRGBColor, true, filterCaseEditableTransparencyNoSelection);
    EXPECT_EQ(ChangedColumns(src, dst), c.changed) << "mode " << c.previewMode << " width " << c.width;
    for (int32_t y = 0; y < 3; ++y) {
      EXPECT_EQ(dst.Get(c.width / 2, y, 3), 200) << "the line leaves the transparency";
      if (c.previewMode >= 2) {
        for (int32_t ch = 0; ch < 3; ++ch) EXPECT_EQ(dst.Get(c.width / 2, y, ch), 0);
      }
    }
  }
  // The apply pass processes every column whatever the preview's settings.
  params.previewMode = 0;
  params.liveUpdate = 0;
  params.grainOnly = 0;
  Tile src(10, 3, 3, true);
  src.Fill({100, 120, 140});
  EXPECT_EQ(ChangedColumns(src, Run(src, plugInModeRGBColor, false)).size(), 10u);
}

TEST_F(Transformer, GrainOnlyViewsShowTheirFieldPerImageKind) {
  // Per plane of the result: 'g' a grain value (every colour plane alike for the luminance field
  // of RGB), 'm' mid, 's' the source.
  struct Case {
    int mode, planes;
    bool lumView;
    const char* expected;
  } cases[] = {
      {plugInModeRGBColor, 3, true, "ggg"},   {plugInModeLabColor, 3, true, "gmm"},
      {plugInModeCMYKColor, 4, true, "mmmg"}, {plugInModeGrayScale, 1, true, "g"},
      {plugInModeRGBColor, 3, false, "ggg"},  {plugInModeLabColor, 3, false, "mgg"},
      {plugInModeCMYKColor, 4, false, "gggm"},
  };
  for (const Case& c : cases) {
    params.grainOnly = 1;
    params.showLumGrain = c.lumView;
    params.showColorGrain = !c.lumView;
    Tile src(40, 6, c.planes, true);
    for (int32_t y = 0; y < src.height; ++y)
      for (int32_t x = 0; x < src.width; ++x)
        for (int32_t ch = 0; ch < c.planes; ++ch) src.Set(x, y, ch, 3);
    const Tile dst = Run(src, c.mode, true);
    bool varies = false;
    for (int32_t y = 0; y < src.height; ++y)
      for (int32_t x = 0; x < src.width; ++x)
        for (int32_t ch = 0; ch < c.planes; ++ch) {
          const int32_t v = dst.Get(x, y, ch);
          switch (c.expected[ch]) {
          case 'm': ASSERT_EQ(v, 127) << c.mode << " plane " << ch; break;
          case 's': ASSERT_EQ(v, 3) << c.mode << " plane " << ch; break;
          default:
            ASSERT_NE(v, 3) << c.mode << " plane " << ch;
            varies |= v != dst.Get(0, 0, ch);
            if (c.lumView && c.mode == plugInModeRGBColor) {
              ASSERT_EQ(v, dst.Get(x, y, 0));
            }
          }
        }
    EXPECT_TRUE(varies) << c.mode;
  }
  // Both fields chosen, or the luminance field with its grain off: neither stage runs.
  Tile src(20, 4, 3, true);
  src.FillPattern(255);
  params.grainOnly = params.showLumGrain = params.showColorGrain = 1;
  EXPECT_EQ(Run(src, plugInModeRGBColor, true).bytes, src.bytes);
  params.showColorGrain = 0;
  params.lumGrain = 0;
  EXPECT_EQ(Run(src, plugInModeRGBColor, true).bytes, src.bytes);
}

TEST_F(Transformer, EachGrainMovesItsOwnPlanes) {
  struct Case {
    int mode, planes, filterCase;
    bool lum, colour;
    const char* changed;
  } cases[] = {
      {plugInModeCMYKColor, 4, filterCaseFlatImageNoSelection, true, false, "---3"},   // the luminance grain moves K only
      {plugInModeCMYKColor, 4, filterCaseFlatImageNoSelection, false, true, "012-"},   // the colour grain C, M and Y
      {plugInModeLabColor, 3, filterCaseFlatImageNoSelection, true, false, "0--"},     // L only
      {plugInModeLabColor, 3, filterCaseFlatImageNoSelection, false, true, "012"},
      {plugInModeRGBColor, 4, filterCaseEditableTransparencyNoSelection, false, true, "012-"},    // a layer's transparency is no colour plane
      {plugInModeRGBColor, 4, filterCaseEditableTransparencyWithSelection, true, true, "012-"},
      {plugInModeGrayScale, 2, filterCaseEditableTransparencyNoSelection, true, true, "0-"},      // no colour grain on grey
      {plugInModeGrayScale, 1, filterCaseFlatImageNoSelection, false, true, "-"},
      {plugInModeCMYK64, 5, filterCaseEditableTransparencyNoSelection, true, true, "0123-"},
      {plugInModeMultichannel, 2, filterCaseFlatImageNoSelection, true, false, "0-"},  // two planes read as one channel, never as three
  };
  for (const Case& c : cases) {
    params.lumGrain = c.lum;
    params.colorGrain = c.colour;
    params.greyImage = IsGreyImage(c.mode, c.planes);
    const bool eightBit = c.mode < plugInModeGray16;
    Tile src(30, 8, c.planes, eightBit);
    src.FillPattern(src.MaxValue() / 2);
    for (bool preview : {false, true})
      EXPECT_EQ(ChangedPlanes(src, Run(src, c.mode, preview, c.filterCase)), c.changed)
          << "mode " << c.mode << " planes " << c.planes << " preview " << preview;
  }
}

TEST_F(Transformer, PlaneAndKindRules) {
  struct Case {
    int mode, planes, filterCase, colourPlanes;
    GrainKind kind;
  } cases[] = {
      {plugInModeRGBColor, 3, filterCaseFlatImageNoSelection, 3, GrainKind::RGB},
      {plugInModeRGBColor, 4, filterCaseEditableTransparencyNoSelection, 3, GrainKind::RGB},
      {plugInModeCMYKColor, 4, filterCaseFlatImageNoSelection, 3, GrainKind::CMYK},
      {plugInModeCMYK64, 5, filterCaseEditableTransparencyWithSelection, 3, GrainKind::CMYK},
      {plugInModeLab48, 3, filterCaseFlatImageWithSelection, 3, GrainKind::Lab},
      {plugInModeGrayScale, 2, filterCaseEditableTransparencyNoSelection, 1, GrainKind::Grey},
      {plugInModeMultichannel, 2, filterCaseFlatImageNoSelection, 2, GrainKind::Grey},
      {plugInModeMultichannel, 3, filterCaseFlatImageNoSelection, 3, GrainKind::RGB},
      {plugInModeDuotone16, 1, filterCaseFlatImageNoSelection, 1, GrainKind::Grey},
  };
  for (const Case& c : cases) {
    const int32_t n = ColourPlanesOf(c.mode, c.planes, c.filterCase);
    EXPECT_EQ(n, c.colourPlanes) << c.mode;
    EXPECT_EQ(GrainKindOf(c.mode, IsGreyImage(c.mode, c.planes), n), c.kind) << c.mode;
  }
  EXPECT_TRUE(IsGreyImage(plugInModeDuotone16, 1));
  EXPECT_TRUE(IsGreyImage(plugInModeMultichannel, 1));
  EXPECT_FALSE(IsGreyImage(plugInModeLabColor, 3));
  EXPECT_FALSE(IsGreyImage(plugInModeRGB48, 3));
}

TEST_F(Transformer, PreviewFieldsCoverThePreviewAndFollowItsSize) {
  // Wider than the fixed fields once were: no column beyond them reads the missing field as 0.
  params.grainOnly = 1;
  MSilvermote t(true);
  record.imageMode = plugInModeRGBColor;
  t.OnFilterStart(3, plugInModeRGBColor, 4000, 100, 3, true);
  t.filterCase = filterCaseFlatImageNoSelection;
  auto show = [&](int32_t width, int32_t height) {
    record.filterRect = Rect{0, 0, height, width};
    t.SetupTileData(plugInModeRGBColor, &params, 3);
    Tile src(width, height, 3, true);
    Tile dst = src;
    t.TransformTile(width, height, 3, 0, width, 0, height, src.bytes.data(), dst.bytes.data(), int(src.rowBytes),
                    int(dst.rowBytes));
    return dst;
  };
  for (auto [width, height] : {std::pair{100, 10}, std::pair{3000, 12}, std::pair{3000, 12}, std::pair{50, 1600}}) {
    const Tile dst = show(width, height);
    int64_t far = 0;
    for (int32_t y = 0; y < height; ++y) far += dst.Get(width - 1, y, 0) + dst.Get(width / 2, y, 0);
    EXPECT_GT(far / (2 * height), 60) << width << " x " << height << ": grain around mid, not black";
    EXPECT_EQ(t.arrays[MSilvermote::kLumField].width, width);
    EXPECT_EQ(t.arrays[MSilvermote::kLumField].height, height);
  }
  // Same size again: the fields carry on, so the refresh shows new grain.
  const Tile first = show(64, 8), second = show(64, 8);
  EXPECT_NE(first.bytes, second.bytes);

  // A resize that finds no memory leaves the preview unprocessed; the next refresh tries again.
  MallocHost::failAfter = MallocHost::allocations;
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(show(80, 9), int);
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(MSilvermote::sFailed);
  MallocHost::failAfter = -1;
  const Tile again = show(80, 9);
  EXPECT_FALSE(MSilvermote::sFailed);
  EXPECT_EQ(t.arrays[MSilvermote::kColorField].width, 80);
}

TEST_F(Transformer, AFailedFieldEndsThePassUntilTheNextStart) {
  Tile src(8, 4, 3, true);
  src.FillPattern(255);
  record.imageMode = plugInModeRGBColor;
  record.filterRect = Rect{0, 0, 4, 8};
  // The transformer's own blocks (scratch array, array table) and then each field in turn.
  for (int fieldsBefore : {0, 1}) {
    MallocHost::allocations = 0;
    MallocHost::failAfter = -1;
    MSilvermote t(false);
    MallocHost::failAfter = MallocHost::allocations + fieldsBefore;
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(t.OnFilterStart(3, plugInModeRGBColor, 8, 4, 3, false), int);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(fieldsBefore == 0 ? "BW Array 2 allocation failed" : "Color array 3 allocation failed"),
              std::string::npos)
        << log;
    EXPECT_TRUE(MSilvermote::sFailed);
    Tile dst = src;
    EXPECT_THROW(t.TransformTile(8, 4, 3, 0, 8, 0, 4, src.bytes.data(), dst.bytes.data(), int(src.rowBytes),
                                 int(dst.rowBytes)),
                 int);
    EXPECT_EQ(dst.bytes, src.bytes) << "nothing touched";
  }
  MallocHost::failAfter = -1;
  EXPECT_NE(Run(src, plugInModeRGBColor, false).bytes, src.bytes) << "the next start clears the mark";
  EXPECT_FALSE(MSilvermote::sFailed);
}

TEST_F(Transformer, AFieldItsCopiesCannotHoldIsWalkedInPlaceAsOnOneThread) {
  // The luminance field made again with a border of one cell, which its copies refuse: its grain is
  // walked in the field itself, and each strip made before it is moved, while the colour field is
  // made in its copies. Three strips, the last one short; every thread count gives the grain of one,
  // which is pinned.
  const int32_t width = 300, height = 250;
  Tile src(width, height, 3, true);
  src.FillPattern(255);
  record.imageMode = plugInModeRGBColor;
  record.filterCase = filterCaseFlatImageNoSelection;
  record.filterRect = Rect{0, 0, int16_t(height), int16_t(width)};
  auto apply = [&](int threads) {
    MPSetProcessorCount(threads);
    MSilvermote t(false);
    t.OnFilterStart(3, plugInModeRGBColor, width, height, 3, false);
    EXPECT_EQ(t.allocArrayPad(MSilvermote::kLumField, width, MSilvermote::kStripRows, 0, 1, 1), 1);
    t.fillArray(MSilvermote::kLumField, silvermote::kDepth8.mid);
    t.SetupTileData(plugInModeRGBColor, &params, 3);
    t.filterCase = filterCaseFlatImageNoSelection;
    t.planes = 3;
    t.randomSeed = 7;
    Tile dst = src;
    for (int32_t top = 0; top < height; top += MSilvermote::kStripRows) {
      const int32_t bottom = std::min(top + MSilvermote::kStripRows, height);
      t.TransformTile(width, bottom - top, 3, 0, width, top, bottom,
                      const_cast<uint8_t*>(src.bytes.data()) + size_t(top) * src.rowBytes,
                      dst.bytes.data() + size_t(top) * dst.rowBytes, int(src.rowBytes), int(dst.rowBytes));
    }
    MPSetProcessorCount(0);
    // Only a field walked in place holds its grain: the copies never write theirs back.
    int32_t grained = 0;
    for (int32_t x = 0; x < width; ++x)
      grained += t.arrays[MSilvermote::kLumField].get(MSilvermote::kLumField, x, 0, 0, t.arrays) != silvermote::kDepth8.mid;
    EXPECT_GT(grained, 0) << threads << " threads";
    return dst;
  };
  const Tile one = apply(1);
  EXPECT_EQ(Fingerprint(one), 1121561921425692601ull);
  for (const int threads : {2, 4, 8}) EXPECT_EQ(apply(threads).bytes, one.bytes) << threads << " threads";
}

TEST_F(Transformer, PreviewGrainIsPinnedByFingerprint) {
  // The preview synthesises its fields like the apply pass, at the preview's scale.
  params.lumSoftness = 30;
  params.colorSoftness = 60;
  struct Case {
    int mode, planes;
    bool eightBit;
    int scale;
    uint64_t fingerprint;
  } cases[] = {
      {plugInModeRGBColor, 3, true, 1, 14137783183286240191ull}, {plugInModeRGB48, 3, false, 2, 11540341345092440633ull},
      {plugInModeCMYKColor, 4, true, 3, 7644772355960952715ull}, {plugInModeLab48, 3, false, 1, 6513052030406796450ull},
      {plugInModeGrayScale, 1, true, 1, 6106833332254448594ull},
  };
  for (const Case& c : cases) {
    Tile src(37, 23, c.planes, c.eightBit);
    src.FillPattern(src.MaxValue());
    EXPECT_EQ(Fingerprint(Run(src, c.mode, true, filterCaseFlatImageNoSelection, c.scale)), c.fingerprint)
        << "mode " << c.mode;
  }
}

} // namespace
