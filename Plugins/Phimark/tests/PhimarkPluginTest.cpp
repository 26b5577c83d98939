// The Phimark bundle run by the real host library: the guides' pixels in the image, the levels and
// planes of every mode, the transparency plane, the tile layout, and the bounds of the settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Host/Document.h"
#include "Plugins/Contract/BundleRows.h"
#include "Plugins/Phimark/Source/PhimarkParameters.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Document;

class PhimarkPlugin : public testkit::PluginFixture {
 protected:
  PhimarkPlugin() : PluginFixture("Phimark"), rows(contract::LoadRows("Phimark")) {}

  // Switches travel as booleans.
  qlhost::Descriptor Settings(const std::vector<contract::Setting>& settings) const {
    return contract::DescriptorOf(rows, settings);
  }

  Document Drawn(Document doc, const qlhost::Descriptor& settings, int32_t tile = 256) {
    qlhost::RunOptions options = Options(settings);
    options.tileWidth = options.tileHeight = tile;
    EXPECT_EQ(Run(doc, options), noErr);
    StartHost();
    return doc;
  }

  const std::vector<contract::RowFacts> rows;
};

// Rows of column `x` that differ from `fill` in channel 0.
std::vector<int32_t> MarkedRows(const Document& doc, int32_t x, uint16_t fill) {
  std::vector<int32_t> rows;
  for (int32_t y = 0; y < doc.height; ++y)
    if (doc.Get(0, x, y) != fill) rows.push_back(y);
  return rows;
}
std::vector<int32_t> MarkedColumns(const Document& doc, int32_t y, uint16_t fill) {
  std::vector<int32_t> columns;
  for (int32_t x = 0; x < doc.width; ++x)
    if (doc.Get(0, x, y) != fill) columns.push_back(x);
  return columns;
}

TEST_F(PhimarkPlugin, GoldenBandsAndOutlineForEveryTileSize) {
  const Document photo = qlhost::MakeDocument(plugInModeRGBColor, 1000, 600, 200);
  const qlhost::Descriptor settings = Settings({{"Bl07", 3}, {"Bl08", 100}});
  const Document whole = Drawn(photo, settings, 1024);
  EXPECT_EQ(MarkedRows(whole, 500, 200), (std::vector<int32_t>{0, 228, 229, 230, 369, 370, 371, 599}));
  EXPECT_EQ(MarkedColumns(whole, 300, 200), (std::vector<int32_t>{0, 380, 381, 382, 617, 618, 619, 999}));
  for (size_t c = 0; c < 3; ++c) EXPECT_EQ(whole.Get(c, 500, 229), 100) << c;
  for (int32_t tile : {64, 97}) EXPECT_EQ(qlhost::FirstDifference(Drawn(photo, settings, tile), whole), "") << tile;
}

// A Lab guide is a neutral grey: the level in L, a and b at their middle (not the level, which
// would colour the line).
TEST_F(PhimarkPlugin, TheLevelGoesIntoThePaintedPlanesAndTheTransparencyIsMadeOpaque) {
  struct Case {
    int16_t mode;
    int32_t darkness;
    uint16_t level, opaque;
    int32_t neutral = -1; // what a and b get
  };
  const Case cases[] = {
      {plugInModeGrayScale, 100, 100, 255}, {plugInModeRGBColor, 255, 255, 255}, {plugInModeCMYKColor, 100, 100, 255},
      {plugInModeLabColor, 100, 100, 255, 128},  {plugInModeDuotone, 0, 0, 255},  {plugInModeGray16, 100, 12850, 32768},
      {plugInModeRGB48, 255, 32768, 32768}, {plugInModeCMYK64, 100, 12850, 32768},
      {plugInModeLab48, 100, 12850, 32768, 16384},
  };
  for (const Case& c : cases)
    for (const bool transparency : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " transparency " << transparency);
      Document doc = qlhost::MakeDocument(c.mode, 100, 100, 7);
      if (transparency) doc.AddTransparency(3);
      const Document out = Drawn(doc, Settings({{"Bl07", 1}, {"Bl08", c.darkness}}));
      // Row 38 is a golden line, (20, 20) lies on no guide.
      for (size_t ch = 0; ch < out.channels.size(); ++ch) {
        EXPECT_EQ(out.Get(ch, 20, 38), c.neutral >= 0 && ch > 0 ? c.neutral : c.level) << ch;
        EXPECT_EQ(out.Get(ch, 20, 20), 7) << ch;
      }
      if (transparency) {
        EXPECT_EQ(out.transparency->plane.Get(20, 38), c.opaque);
        EXPECT_EQ(out.transparency->plane.Get(20, 20), 3);
      }
    }
}

TEST_F(PhimarkPlugin, TheFrameIsCappedByTheFilterAndEverySettingByItsRange) {
  Document doc = qlhost::MakeDocument(plugInModeRGBColor, 100, 80, 50);
  ASSERT_EQ(Run(doc, Options(Settings({{"Bl05", -5}, {"Bl06", 5000}, {"Bl07", 2000000000}, {"Bl08", 2000000000}}))),
            noErr);
  const Parameters p = Kept<Parameters>();
  EXPECT_EQ(p.frameHeight, 0);
  EXPECT_EQ(p.frameWidth, 100);
  EXPECT_EQ(p.filterWidth, 100);
  EXPECT_EQ(p.filterHeight, 80);
  EXPECT_EQ(p.thickness, kMaxThickness);
  EXPECT_EQ(p.darkness, 255);
}

TEST_F(PhimarkPlugin, ASmallerFrameKeepsItsGuidesInsideIt) {
  Document doc = qlhost::MakeDocument(plugInModeGrayScale, 200, 120, 90);
  const Document out = Drawn(doc, Settings({{"Bl05", 100}, {"Bl06", 100}, {"Bl07", 1}, {"Bl01", 1}}));
  // Outline at 0 and 99, golden lines at 38 and 61, thirds at 33 and 66; nothing right of the frame.
  EXPECT_EQ(MarkedColumns(out, 50, 90), (std::vector<int32_t>{0, 33, 38, 61, 66, 99}));
  EXPECT_EQ(MarkedRows(out, 150, 90), std::vector<int32_t>{});
  // With the size off, the whole filter rectangle is the frame.
  const Document whole = Drawn(doc, Settings({{"Bl03", 0}, {"Gl01", 0}, {"Bl07", 1}}));
  EXPECT_EQ(MarkedColumns(whole, 50, 90), (std::vector<int32_t>{0, 199}));
}

} // namespace
