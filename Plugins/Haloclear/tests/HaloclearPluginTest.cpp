// The Haloclear bundle run by the real host library: every tile is read with a margin of the
// image, so the detail test sees the same neighbours in every tile and band layout.
#include <gtest/gtest.h>

#include <cstdint>

#include "Host/Document.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Document;
using testkit::Settings;

class HaloclearPlugin : public testkit::PluginFixture {
 protected:
  HaloclearPlugin() : PluginFixture("Haloclear") {}
};

// Blocks of 4 x 4 pixels of two magentas (hue indices 197 and 202, inside definition one's range)
// whose first samples differ by 20, more than the default detail threshold: only a block's
// outermost rows and columns are on detail, and a block's first row or column does so through the
// neighbour above or to its left alone. Tiles of 100 x 37 and bands of 12 rows start at such rows
// and columns.
Document Blocks(int16_t mode, int32_t width, int32_t height) {
  Document doc = testkit::Pattern(mode, width, height, false);
  const int32_t scale = mode == plugInModeRGB48 ? 128 : 1;
  const int32_t colour[3] = {160, 60, 220};
  for (size_t c = 0; c < 3; ++c)
    doc.channels[c].plane.Generate([&](int32_t x, int32_t y) {
      const int32_t lift = c == 0 && (x / 4 + y / 4) % 2 ? 20 : 0;
      return uint16_t((colour[c] + lift) * scale);
    });
  return doc;
}

TEST_F(HaloclearPlugin, EveryLayoutGivesTheOneTileResult) {
  ExpectSameForEveryLayout(Blocks(plugInModeRGBColor, 130, 90), Settings({}));
  ExpectSameForEveryLayout(Blocks(plugInModeRGB48, 130, 90), Settings({{"BrF1", 40}}));
  ExpectSameForEveryLayout(testkit::SamplePhoto("chelsea.png"),
                           Settings({{"DtF1", 235}, {"FrF1", 0}, {"ToF1", 60}, {"DtF2", 235}, {"Dark", 70}}));
}

// The filter rectangle's own first row and column keep their clamp: a block's first row at the
// image's top edge has no neighbour above, so it is no detail there, while the same row one block
// lower is.
TEST_F(HaloclearPlugin, TheImageEdgesClampTheDetailTest) {
  Document doc = Blocks(plugInModeRGBColor, 16, 16);
  const Document original = doc;
  ASSERT_EQ(Run(doc, Options(Settings({}))), noErr);
  const auto changed = [&](int32_t x, int32_t y) {
    return doc.channels[0].plane.Get(x, y) != original.channels[0].plane.Get(x, y);
  };
  EXPECT_FALSE(changed(1, 0)) << "the top row";
  EXPECT_TRUE(changed(1, 4)) << "a block's first row inside the image";
  EXPECT_FALSE(changed(0, 1)) << "the left column";
  EXPECT_TRUE(changed(4, 1)) << "a block's first column inside the image";
}

} // namespace
