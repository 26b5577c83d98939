// The Brightness bundle's own figures, run by the real host library; what every filter shows is
// the contract suite's (Plugins/Contract).
#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Document;
using testkit::Settings;

class BrightnessPlugin : public testkit::PluginFixture {
 protected:
  BrightnessPlugin() : PluginFixture("Brightness") {}
};

TEST_F(BrightnessPlugin, FullBrightnessOnMidGreyGives242) {
  for (int16_t mode : {plugInModeRGBColor, plugInModeGrayScale}) {
    Document doc = qlhost::MakeDocument(mode, 40, 30, 128);
    ASSERT_EQ(Run(doc, Options(Settings({{"BrtP", 100}, {"Pres", 100}}))), noErr);
    for (size_t c = 0; c < doc.channels.size(); ++c) {
      EXPECT_EQ(doc.Get(c, 0, 0), 242) << "mode " << mode;
      EXPECT_EQ(doc.Get(c, 39, 29), 242) << "mode " << mode;
    }
  }
}

} // namespace
