// The Exposure bundle's own figures and rules, run by the real host library; what every filter
// shows is the contract suite's (Plugins/Contract).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Host/Document.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Descriptor;
using qlhost::Document;
using qlhost::RunOptions;
using testkit::Key;
using testkit::Pattern;

class ExposurePlugin : public testkit::PluginFixture {
 protected:
  ExposurePlugin() : PluginFixture("Exposure") {}
};

Descriptor Settings(std::initializer_list<std::pair<const char*, int32_t>> items,
                    std::initializer_list<std::pair<const char*, bool>> switches = {}) {
  Descriptor d = testkit::Settings(items);
  for (const auto& [key, value] : switches) d.PutBoolean(Key(key), value);
  return d;
}

TEST_F(ExposurePlugin, OneStopOnMidGreyGives166Or179WithoutPreservedDynamics) {
  for (int16_t mode : {plugInModeRGBColor, plugInModeGrayScale, plugInModeLabColor}) {
    for (const auto& [preserve, expected] : {std::pair{true, 166}, std::pair{false, 179}}) {
      Document doc = qlhost::MakeDocument(mode, 40, 30, 128);
      ASSERT_EQ(Run(doc, Options(Settings({{"ExSt", 100}}, {{"Expr", preserve}}))), noErr);
      const size_t processed = mode == plugInModeLabColor ? 1 : doc.channels.size();
      for (size_t c = 0; c < processed; ++c) {
        EXPECT_EQ(doc.Get(c, 0, 0), expected) << "mode " << mode;
        EXPECT_EQ(doc.Get(c, 39, 29), expected) << "mode " << mode;
      }
    }
  }
}

// The passes see whole pixels whatever is targeted: the targeted channels come out as in a run on
// the whole image, the others as they were.
TEST_F(ExposurePlugin, PartlyTargetedImagesChangeOnlyTheTargetedChannels) {
  struct Case { int16_t mode; std::vector<size_t> untargeted; }; // AllChannels order
  for (const Case& c : {Case{plugInModeRGBColor, {0, 2}}, Case{plugInModeCMYK64, {3}}, Case{plugInModeLabColor, {1, 2}},
                        Case{plugInModeGrayScale, {0}}, Case{plugInModeRGBColor, {3}}, Case{plugInModeRGB48, {0, 1, 2}}}) {
    // The graduated effect counts the colour channels by the filter case.
    RunOptions options = Options(Settings({{"ExSt", 100}, {"SatP", 30}, {"GRDi", 60}}, {{"GRDu", true}}));
    options.seed = 7;
    options.threads = 1;
    const Document original = Pattern(c.mode, 32, 32, true);
    Document whole = original;
    ASSERT_EQ(Run(whole, options), noErr) << c.mode;
    Document doc = original;
    for (size_t channel : c.untargeted) doc.AllChannels()[channel]->target = false;
    ASSERT_EQ(Run(doc, options), noErr) << c.mode;
    const std::vector<const qlhost::Channel*> got = std::as_const(doc).AllChannels();
    const std::vector<const qlhost::Channel*> all = std::as_const(whole).AllChannels(), before = original.AllChannels();
    for (size_t k = 0; k < got.size(); ++k)
      EXPECT_EQ(got[k]->plane, (got[k]->target ? all : before)[k]->plane) << "mode " << c.mode << " channel " << k;
  }
}

} // namespace
