// The Greycast bundle run by the real host library: the scan before the apply pass feeds the
// automatic methods. What every filter shows is the contract suites' part.
#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/Greycast/Source/GreycastParameters.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Document;

class GreycastPlugin : public testkit::PluginFixture {
 protected:
  GreycastPlugin() : PluginFixture("Greycast") {}
};

// The method as a descriptor carries it: its enumeration.
qlhost::Descriptor Method(const char* code) {
  qlhost::Descriptor d;
  d.PutEnumerated(testkit::Key("Char"), testkit::Key("ShMt"), testkit::Key(code));
  return d;
}

// A flat bluish grey: the automatic methods from the lights and from the whole image measure its
// cast and take it out (a flat image has no midtone band).
Document BluishGrey(int16_t mode) {
  Document doc = qlhost::MakeDocument(mode, 40, 30);
  const bool sixteen = mode == plugInModeRGB48 || mode == plugInModeCMYK64;
  const uint16_t level[3] = {150, 160, 200};
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x)
      for (size_t c = 0; c < 3; ++c) doc.Set(c, x, y, uint16_t(sixteen ? level[c] * 32768 / 255 : level[c]));
  return doc;
}

TEST_F(GreycastPlugin, AutomaticMethodsTakeTheScannedCastOut) {
  for (const int16_t mode : kAcceptedModes)
    for (const char* method : {"ShM1", "ShM3"}) {
      Document doc = BluishGrey(mode);
      ASSERT_EQ(Run(doc, Options(Method(method))), noErr) << mode;
      // Blue falls towards red and green: the spread of the three shrinks.
      const int32_t before = 200 - 150, after = int32_t(doc.Get(2, 5, 5)) - int32_t(doc.Get(0, 5, 5));
      const bool sixteen = mode == plugInModeRGB48 || mode == plugInModeCMYK64;
      EXPECT_LT(after, (sixteen ? before * 128 : before) / 2) << "mode " << mode << " method " << method;
    }
}

TEST_F(GreycastPlugin, NeutralMethodsLeaveEveryModeUnchanged) {
  // Pick a colour without a change, and a grey-pick method without picks, post pass off.
  for (const char* method : {"ShM5", "ShM8"})
    for (const int16_t mode : kAcceptedModes)
      for (const bool alpha : {false, true}) {
        Document doc = testkit::Pattern(mode, 61, 37, alpha);
        const Document original = doc;
        ASSERT_EQ(Run(doc, Options(Method(method))), noErr) << mode;
        EXPECT_EQ(doc, original) << method << " mode " << mode << " alpha " << alpha;
      }
}

TEST_F(GreycastPlugin, ModesWithoutThreeSamplesAreRefused) {
  for (const int16_t mode : {plugInModeGrayScale, plugInModeDuotone, plugInModeLabColor, plugInModeGray16})
    ExpectRefused(qlhost::MakeDocument(mode, 20, 10, 90), Method("ShM3"));
}

} // namespace
