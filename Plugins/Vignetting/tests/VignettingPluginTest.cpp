// The Vignetting bundle run by the real host library: when transparency may be used, a one-pixel
// image, and the dither's repeatability.
#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/TestKit/PluginRun.h"
#include "Plugins/Vignetting/Source/VignettingParameters.h"

namespace {

using qlhost::Document;
using testkit::Pattern;
using testkit::Settings;

// Loads the plug-in by name through the host, so these tests cover the whole run and not just the
// pass.
class VignettingPlugin : public testkit::PluginFixture {
 protected:
  VignettingPlugin() : PluginFixture("Vignetting") {}
};

TEST_F(VignettingPlugin, TransparencyIsUsedOnlyOnLayersThatAreNeitherInkNorLab) {
  // Covers both sample depths, since the 16-bit modes have mode numbers of their own and could be
  // missed by a check on the 8-bit ones.
  struct Case { int16_t mode; bool layer, allowed; } cases[] = {
      {plugInModeRGBColor, true, true},   {plugInModeGrayScale, true, true}, {plugInModeRGB48, true, true},
      {plugInModeRGBColor, false, false}, {plugInModeLabColor, true, false}, {plugInModeCMYKColor, true, false},
      {plugInModeLab48, true, false},     {plugInModeCMYK64, true, false},
  };
  for (const Case& c : cases) {
    StartHost();
    Document doc = Pattern(c.mode, 24, 16, c.layer);
    qlhost::Descriptor settings = Settings({{"DarE", 50}});
    // Transparency is requested in every case, so a cleared useTransparency afterwards comes from
    // the filter's own decision at the start.
    settings.PutBoolean(testkit::Key("Trns"), true);
    ASSERT_EQ(Run(doc, Options(settings)), noErr) << c.mode;
    EXPECT_EQ(bool(Kept<Parameters>().transparencyAllowed), c.allowed) << "mode " << c.mode << " layer " << c.layer;
    EXPECT_EQ(bool(Kept<Parameters>().useTransparency), c.allowed) << "mode " << c.mode << " layer " << c.layer;
  }
}

TEST_F(VignettingPlugin, AOnePixelImageIsKept) {
  for (int16_t mode : {plugInModeRGBColor, plugInModeLabColor, plugInModeGray16}) {
    Document doc = Pattern(mode, 1, 1, false);
    const Document original = doc;
    // The amounts are at full strength, so the image survives only because a single pixel has no
    // radius and the radial pass is skipped.
    ASSERT_EQ(Run(doc, Options(Settings({{"LowE", 100}, {"BrtC", 100}, {"Corn", 100}}))), noErr);
    EXPECT_EQ(doc, original) << mode;
  }
}

TEST_F(VignettingPlugin, TheDitherRepeatsForAFixedSeedThreadCountAndTile) {
  const Document original = Pattern(plugInModeRGBColor, 301, 203, false);
  auto run = [&](uint32_t seed) {
    Document doc = original;
    qlhost::RunOptions options = Options(Settings({{"DarE", 60}, {"Diff", 50}}));
    options.seed = seed;
    options.threads = 3;
    // Tiles of 100 cut the 301 x 203 image into 4 by 3, with a last column 1 pixel wide and a last
    // row 3 pixels high.
    options.tileWidth = options.tileHeight = 100;
    EXPECT_EQ(Run(doc, options), noErr);
    return doc;
  };
  const Document first = run(7);
  EXPECT_EQ(qlhost::FirstDifference(run(7), first), "");
  // Another seed must change the picture; otherwise the match above would also pass with no dither
  // at all.
  EXPECT_NE(qlhost::FirstDifference(run(8), first), "");
}

} // namespace
