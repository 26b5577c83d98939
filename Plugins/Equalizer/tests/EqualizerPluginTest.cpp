// The Equalizer bundle run by the real host library: the scan before the apply pass, and amount 0
// in every mode. What every filter shows is the contract suites' part.
#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/Equalizer/Source/EqualizerParameters.h"
#include "Plugins/TestKit/PluginRun.h"
#include "PluginsCommon/Tonal/ImageModes.h"

namespace {

using qlhost::Document;
using testkit::Pattern;
using testkit::Settings;

class EqualizerPlugin : public testkit::PluginFixture {
 protected:
  EqualizerPlugin() : PluginFixture("Equalizer") {}
};

TEST_F(EqualizerPlugin, AmountZeroLeavesEveryModeUnchanged) {
  for (const int16_t mode : tonal::kTonalModes)
    for (const bool alpha : {false, true}) {
      Document doc = Pattern(mode, 61, 37, alpha);
      const Document original = doc;
      ASSERT_EQ(Run(doc, Options(Settings({{"Eqal", 0}}))), noErr) << "mode " << mode;
      EXPECT_EQ(doc, original) << "mode " << mode << " alpha " << alpha;
    }
}

TEST_F(EqualizerPlugin, AFlatGreyBecomesWhite) {
  // One level everywhere: the cumulative table reaches the top at that level.
  Document doc = qlhost::MakeDocument(plugInModeGrayScale, 40, 30, 100);
  ASSERT_EQ(Run(doc, Options()), noErr);
  EXPECT_EQ(doc.Get(0, 7, 9), 255);
}

} // namespace
