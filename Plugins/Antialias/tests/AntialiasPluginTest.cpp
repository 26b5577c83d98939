// The Antialias bundle run by the real host library: the result does not depend on the layout of
// tiles and bands, the host-derived fields follow the run's own image, and values out of range are
// clamped. What every filter shows is the contract suites' part.
#include <gtest/gtest.h>

#include <algorithm>

#include "Host/Document.h"
#include "Plugins/Antialias/Source/AntialiasParameters.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Document;
using testkit::Key;
using testkit::Pattern;
using testkit::Settings;

class AntialiasPlugin : public testkit::PluginFixture {
 protected:
  AntialiasPlugin() : PluginFixture("Antialias") {}

};

// Diagonal 0/full bars: stair steps everywhere, across every tile and band seam.
uint16_t Stairs(int32_t x, int32_t y, uint16_t top) { return ((x * 3 + y * 7) / 23) % 2 ? top : 0; }

Document StairsImage(int16_t mode, int32_t width, int32_t height, bool layer) {
  Document doc = qlhost::MakeDocument(mode, width, height);
  const uint16_t top = doc.MaxSample();
  size_t k = 0;
  for (auto& channel : doc.channels) {
    const int32_t shift = int32_t(k++) * 5;
    channel.plane.Generate([&](int32_t x, int32_t y) { return Stairs(x + shift, y, top); });
  }
  if (layer) {
    doc.AddTransparency(0);
    doc.transparency->plane.Generate([&](int32_t x, int32_t y) { return Stairs(y, x, top); });
  }
  return doc;
}

// Every key given, so that no case inherits a switch from the run before it.
qlhost::Descriptor Full(int32_t amount, int32_t maxTrailOff, bool transparentEdges = false, bool doublePass = false,
                        int32_t edge = 70, int32_t jag = 70) {
  qlhost::Descriptor d = Settings({{"AmtP", amount}, {"Maxx", maxTrailOff}, {"Edge", edge}, {"Jags", jag}});
  d.PutBoolean(Key("Tran"), transparentEdges);
  d.PutBoolean(Key("DblP"), doublePass);
  return d;
}

// Hard 0/255 bars: edges everywhere that every setting detects.
Document Bars() {
  Document bars = qlhost::MakeDocument(plugInModeGrayScale, 300, 420);
  bars.channels[0].plane.Generate([](int32_t x, int32_t y) { return uint16_t((x / 7 + y / 5) % 2 ? 255 : 0); });
  return bars;
}

TEST_F(AntialiasPlugin, TheResultIsTheSameForEveryLayoutOfTilesAndBands) {
  struct Case {
    const char* what;
    Document doc;
    qlhost::Descriptor settings;
  };
  const Case cases[] = {
      {"8-bit stairs", StairsImage(plugInModeRGBColor, 300, 420, false), Full(100, 9)},
      {"16-bit grey stairs", StairsImage(plugInModeGray16, 257, 301, false), Full(80, 4)},
      {"a layer's edges", StairsImage(plugInModeRGBColor, 280, 333, true), Full(80, 7)},
      {"a layer's transparent edges only", StairsImage(plugInModeCMYK64, 190, 270, true), Full(80, 5, true)},
      {"trails of 0", StairsImage(plugInModeGrayScale, 200, 240, false), Full(80, 0)},
      {"a photo", testkit::SamplePhoto("chelsea.png"), Full(80, 6, false, false, 100, 90)},
      // The second pass reads what the first wrote around a band's and a tile's edges.
      {"the second pass", StairsImage(plugInModeRGBColor, 300, 420, false), Full(100, 9, false, true)},
      {"a photo twice", testkit::SamplePhoto("chelsea.png"), Full(100, 12, false, true, 100, 100)},
      {"bars twice", Bars(), Full(100, 12, false, true, 110, 100)},
      {"16-bit grey stairs twice", StairsImage(plugInModeGray16, 257, 301, false), Full(80, 4, false, true)},
      {"a layer's transparent edges twice", StairsImage(plugInModeCMYK64, 190, 270, true), Full(80, 5, true, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSameForEveryLayout(c.doc, c.settings);
  }
}

// The stairs repeat every 46 rows, and so must the result away from the image's top and bottom:
// the bands the apply pass is cut into, whatever the layout, leave no seam.
TEST_F(AntialiasPlugin, BandSeamsLeaveNoTrace) {
  constexpr int32_t kPeriod = 46, kHeight = 2300;
  const Document stairs = StairsImage(plugInModeRGBColor, 50, kHeight, false);
  for (const bool twice : {false, true}) {
    const Document out = RunLaidOut(stairs, Full(100, 12, false, twice, 100, 100), 8, 256, 256);
    ASSERT_NE(out, stairs);
    for (const auto& channel : out.channels)
      for (int32_t y = 2 * kPeriod; y < kHeight - 3 * kPeriod; ++y)
        for (int32_t x = 0; x < 50; ++x)
          ASSERT_EQ(channel.plane.Get(x, y), channel.plane.Get(x, y + kPeriod)) << x << ", " << y << (twice ? ", twice" : "");
  }
}

// The host-derived fields describe this run's image: a flat RGB image after a layer is smoothed as
// a flat one, its blue never taken for transparency.
TEST_F(AntialiasPlugin, AFlatRunAfterALayerRunIsAFlatRun) {
  Document flat = StairsImage(plugInModeRGBColor, 64, 48, false);
  Document fresh = flat;
  ASSERT_EQ(Run(fresh, Options(Settings({{"Maxx", 5}}))), noErr);

  StartHost();
  Document layer = StairsImage(plugInModeGrayScale, 64, 48, true);
  ASSERT_EQ(Run(layer, Options(Settings({{"Maxx", 5}}))), noErr);
  Parameters p = Kept<Parameters>();
  EXPECT_EQ(p.hostFilterCase, filterCaseEditableTransparencyNoSelection);
  EXPECT_EQ(p.singleChannel, 1);
  EXPECT_EQ(p.hasTransparency, 1);
  ASSERT_EQ(Run(flat, Options()), noErr);
  p = Kept<Parameters>();
  EXPECT_EQ(p.hostFilterCase, filterCaseFlatImageNoSelection);
  EXPECT_EQ(p.singleChannel, 0);
  EXPECT_EQ(p.hasTransparency, 0);
  EXPECT_EQ(qlhost::FirstDifference(flat, fresh), "");
}

TEST_F(AntialiasPlugin, OutOfRangeValuesAreClampedAndEveryKeyReadsBack) {
  struct Case {
    qlhost::Descriptor settings;
    int32_t amount, maxTrailOff, edge, jag;
  };
  qlhost::Descriptor twice = Settings({{"Maxx", -7}, {"AmtP", -1}});
  twice.PutBoolean(Key("DblP"), true);
  // Run one after the other: what a case does not set comes from the run before.
  const Case cases[] = {
      {twice, 0, 0, 70, 70},
      {Settings({{"AmtP", 500}, {"Maxx", 1 << 30}, {"Edge", -3}, {"Jags", 9999}}), 100, kLongestTrail, 0, 100},
      {Settings({{"Edge", 111}, {"Jags", -1}}), 100, kLongestTrail, 110, 0},
  };
  for (const Case& c : cases) {
    Document doc = StairsImage(plugInModeRGB48, 40, 30, true);
    ASSERT_EQ(Run(doc, Options(c.settings)), noErr);
    const Parameters p = Kept<Parameters>();
    EXPECT_EQ(p.amount, c.amount);
    EXPECT_EQ(p.maxTrailOff, c.maxTrailOff);
    EXPECT_EQ(p.edge, c.edge);
    EXPECT_EQ(p.jag, c.jag);
    EXPECT_EQ(p.doublePass, 1); // the key is read back on replay, and kept by the runs after
  }
}

} // namespace
