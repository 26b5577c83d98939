// The Huemend bundle's own rules: the keys a record leaves out, the images it refuses. What every
// filter shows is the contract suites' part.
#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/Huemend/Source/HuemendParameters.h"
#include "Plugins/TestKit/PluginRun.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

namespace {

using qlhost::Document;
using testkit::Key;

class HuemendPlugin : public testkit::PluginFixture {
 protected:
  HuemendPlugin() : PluginFixture("Huemend") {}
};

TEST(HuemendParameters, RecordLeavesOutOnlyTheGraduatedKeysWhileItIsOff) {
  Parameters p{};
  InitParameters(&p);
  // The defaults have the graduated effect off, which is why these five keys stay out; GRDu,
  // tested next, is recorded all the same.
  for (const char* key : {"GRDc", "GRDi", "GRDm", "GRDp", "GRDs"}) EXPECT_TRUE(IgnoreScriptParameter(Key(key), &p)) << key;
  for (const char* key : {"GRDu", "UseB", "DkLm", "LtLm", "Targ", "Soft", "ReCy", "Unsa"})
    EXPECT_FALSE(IgnoreScriptParameter(Key(key), &p)) << key;
  const RGBColor mask{25700, 0, 8224};
  EXPECT_TRUE(testkit::SameColor(p.maskColor, mask));
}

TEST_F(HuemendPlugin, RefusesImagesWithoutThreeColourPlanes) {
  for (const int16_t mode : {plugInModeGrayScale, plugInModeDuotone, plugInModeGray16})
    for (const bool alpha : {false, true}) ExpectRefused(testkit::Pattern(mode, 8, 8, alpha), testkit::Settings({}));
  // The mode decides here, not the count: a multichannel image with three channels is refused as
  // well.
  for (const int32_t channels : {1, 2, 3}) ExpectRefused(qlhost::MakeMultichannelDocument(8, 8, 8, channels), testkit::Settings({}));
}

TEST_F(HuemendPlugin, RunsEveryAcceptedModeFlatAndWithTransparency) {
  for (const int16_t mode : kAcceptedModes)
    for (const bool alpha : {false, true}) {
      Document doc = testkit::Pattern(mode, 40, 30, alpha);
      const Document original = doc;
      // Settings that change colours are needed, since the defaults leave an image as it is and
      // the comparison with the copy would fail. ASSERT ends the whole test at the first failed
      // run, because the comparison says nothing after one.
      ASSERT_EQ(Run(doc, Options(testkit::Settings({{"ShSp", 60}, {"CyRe", 40}}))), noErr) << mode;
      EXPECT_NE(doc, original) << mode << " " << alpha;
    }
}

} // namespace
