// Whole apply passes pinned by fingerprint: 8- and 16-bit kinds, flat and on a layer, blur only
// (with the warm-up and with the edge start, all channels and luminance only) and a sharpening
// method, over tile sizes and thread counts. A faster blur or fill must leave every byte as it was.
#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Document;
using testkit::Key;

class SharpnessFingerprint : public testkit::PluginFixture {
 protected:
  SharpnessFingerprint() : PluginFixture("Sharpness") {}
};

TEST_F(SharpnessFingerprint, ApplyPassOutputIsPinnedForEveryKindSettingTileAndThreadCount) {
  struct Setting {
    const char* method;
    int32_t blur;
    bool luminanceOnly;
  };
  const Setting blur19{"ShM4", 19, false}, blur19Lum{"ShM4", 19, true}, blur80{"ShM4", 80, false},
      peak19{"ShM1", 19, false}, peak30Lum{"ShM1", 30, true};
  struct Case {
    int16_t mode;
    bool layer;
    Setting setting;
    uint64_t fingerprint;
  } cases[] = {
      {plugInModeRGBColor, false, blur19, 5082105806344193869ull},
      {plugInModeRGBColor, true, blur19, 6190151628899011793ull},
      {plugInModeRGBColor, false, blur19Lum, 8938085925275256219ull},
      {plugInModeRGBColor, false, blur80, 11314641584543825120ull},
      {plugInModeRGBColor, true, peak19, 17050390196289919183ull},
      {plugInModeRGBColor, false, peak30Lum, 11948006491708889860ull},
      {plugInModeRGB48, false, blur19, 11430498692693427758ull},
      {plugInModeRGB48, true, blur19Lum, 17093969064926928797ull},
      {plugInModeRGB48, false, blur80, 4796075719647566312ull},
      {plugInModeRGB48, false, peak19, 8149718093920307436ull},
      {plugInModeCMYKColor, true, blur19, 5722582892366026926ull},
      {plugInModeLabColor, false, peak30Lum, 5763012445299901454ull},
      {plugInModeGrayScale, false, blur19, 4237745705582673328ull},
      {plugInModeGray16, true, peak19, 15985882384322497829ull},
  };
  struct Tiling {
    int32_t tileWidth, tileHeight;
    int threads;
  } tilings[] = {{256, 256, 1}, {100, 37, 3}, {1000, 1000, 16}};
  for (const Case& c : cases) {
    // Three bands, the last one short; line counts that leave odd and paired lines past each eight.
    const Document original = testkit::Pattern(c.mode, 131, 257, c.layer);
    qlhost::Descriptor d = testkit::Settings({{"Blur", c.setting.blur}});
    d.PutEnumerated(Key("Meth"), Key("ShMt"), Key(c.setting.method));
    d.PutBoolean(Key("LumO"), c.setting.luminanceOnly);
    for (const Tiling& t : tilings) {
      Document doc = original;
      qlhost::RunOptions options = Options(d);
      options.tileWidth = t.tileWidth;
      options.tileHeight = t.tileHeight;
      options.threads = t.threads;
      ASSERT_EQ(Run(doc, options), noErr) << c.mode;
      EXPECT_EQ(testkit::Fingerprint(doc), c.fingerprint)
          << "mode " << c.mode << (c.layer ? " layer " : " flat ") << c.setting.method << " blur " << c.setting.blur
          << (c.setting.luminanceOnly ? " luminance" : "") << " tile " << t.tileWidth << "x" << t.tileHeight
          << " threads " << t.threads;
    }
  }
}

} // namespace
