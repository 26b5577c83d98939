// The grain of whole apply passes pinned by fingerprint: every image kind, flat and on a layer,
// several seeds, softened and unsoftened grain, tile sizes and thread counts. A change in how the
// fields are synthesised (their order, the threads that draw them) must leave every byte as it was.
#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Document;

class SilvermoteFingerprint : public testkit::PluginFixture {
protected:
  SilvermoteFingerprint() : PluginFixture("Silvermote") {}
};

TEST_F(SilvermoteFingerprint, ApplyPassOutputIsPinnedForEveryKindSeedTileAndThreadCount) {
  // Softness 100 skips the softening; the lights weight above 100 raises the photo response's top.
  qlhost::Descriptor softened = testkit::Settings({{"P001", 80}, {"P002", 25}, {"P003", 70}, {"P004", 20}, {"P008", 70},
                                                   {"P009", 120}, {"P010", 30}, {"P011", 80}, {"P012", 140}});
  softened.PutBoolean(testkit::Key("P016"), true);
  qlhost::Descriptor unsoftened = testkit::Settings({{"P001", 60}, {"P004", 100}, {"P008", 40}, {"P011", 100}});
  unsoftened.PutBoolean(testkit::Key("P015"), false);
  struct Case {
    int16_t mode;
    bool layer;
    bool soft;
    uint32_t seed;
    uint64_t fingerprint;
  } cases[] = {
      {plugInModeRGBColor, false, true, 7, 10232034988463914307ull},
      {plugInModeRGBColor, false, false, 12345, 1967264260277762045ull},
      {plugInModeRGBColor, true, true, 99, 4352397761783220423ull},
      {plugInModeRGB48, false, true, 7, 17515789713140800893ull},
      {plugInModeRGB48, true, false, 31337, 15031899713828114200ull},
      {plugInModeCMYKColor, false, true, 7, 18250536955298178823ull},
      {plugInModeCMYK64, true, false, 5, 6226668735263078310ull},
      {plugInModeLabColor, false, true, 7, 442766319526592056ull},
      {plugInModeLab48, false, false, 2024, 7168127713389118084ull},
      {plugInModeGrayScale, false, true, 7, 2803279505702611461ull},
      {plugInModeGray16, true, false, 4242, 17073139305328966022ull},
  };
  struct Tiling {
    int32_t tile;
    int threads;
  } tilings[] = {{256, 1}, {64, 8}, {1000, 3}};
  for (const Case& c : cases) {
    // Three strips, the last one short, and a width that is no multiple of any tile.
    const Document original = testkit::Pattern(c.mode, 131, 257, c.layer);
    for (const Tiling& t : tilings) {
      Document doc = original;
      qlhost::RunOptions options = Options(c.soft ? softened : unsoftened);
      options.seed = c.seed;
      options.tileWidth = options.tileHeight = t.tile;
      options.threads = t.threads;
      ASSERT_EQ(Run(doc, options), noErr) << c.mode;
      EXPECT_EQ(testkit::Fingerprint(doc), c.fingerprint)
          << "mode " << c.mode << (c.layer ? " layer" : " flat") << " seed " << c.seed << " tile " << t.tile
          << " threads " << t.threads;
    }
  }
}

} // namespace
