// The Contrast bundle's own figures and rules, run by the real host library; what every filter
// shows is the contract suite's (Plugins/Contract).
#include <gtest/gtest.h>

#include <iterator>

#include "Host/Document.h"
#include "Host/Registry.h"
#include "Plugins/Contract/BundleRows.h"
#include "Plugins/Contrast/Source/ContrastParameters.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Descriptor;
using qlhost::Document;
using testkit::Key;
using testkit::Pattern;
using testkit::Settings;

// Every Run in these tests goes through the fixture's host, so what the plug-in keeps between runs
// carries over until StartHost is called.
class ContrastPlugin : public testkit::PluginFixture {
 protected:
  ContrastPlugin() : PluginFixture("Contrast") {}
  Parameters KeptParameters() const { return Kept<Parameters>(); }
};

TEST_F(ContrastPlugin, ShiftWorkedFigureAtBothDepths) {
  Document grey = qlhost::MakeDocument(plugInModeGrayScale, 30, 20, 200);
  // With the shift at 0 an 8-bit sample becomes v - (255 - v) = 2v - 255, so 200 gives 400 - 255 =
  // 145. The last pixel is read, so a run that stopped short of the bottom right corner would
  // fail.
  ASSERT_EQ(Run(grey, Options(Settings({{"ShBW", 0}}))), noErr);
  EXPECT_EQ(grey.Get(0, 29, 19), 145);

  // 16 bits: sh = 16384, k2 = 1/16384, so v - (32768 - v) = 2v - 32768.
  Document deep = qlhost::MakeDocument(plugInModeGray16, 30, 20, 25000);
  ASSERT_EQ(Run(deep, Options(Settings({{"ShBW", 0}}))), noErr);
  EXPECT_EQ(deep.Get(0, 0, 0), 2 * 25000 - 32768);
}

TEST_F(ContrastPlugin, TransparencyIsNeverTouched) {
  for (int16_t mode : {plugInModeRGBColor, plugInModeGrayScale, plugInModeCMYK64}) {
    const Document original = Pattern(mode, 64, 64, true);
    Document doc = original;
    Descriptor d = Settings({{"GenC", 60}, {"BWCo", 40}, {"Dark", 30}});
    d.PutBoolean(Key("GRDu"), true);
    ASSERT_EQ(Run(doc, Options(d)), noErr) << mode;
    EXPECT_EQ(doc.transparency->plane, original.transparency->plane) << mode;
    // Without this check a filter that changed nothing at all would pass the transparency
    // comparison.
    EXPECT_NE(doc.channels[0].plane, original.channels[0].plane) << mode;
  }
}

TEST_F(ContrastPlugin, ShiftAndColourContrastsLastOneHostSession) {
  Document doc = Pattern(plugInModeRGBColor, 40, 30, false);
  ASSERT_EQ(Run(doc, Options(Settings({{"ShBW", 50}, {"WrmC", 30}, {"YelC", -20}}))), noErr);
  // These three keys are absent from the first run's descriptor, so their values can reach the
  // later runs only through the registry.
  const contract::Setting stored[] = {{"GenC", 25}, {"BWCo", 20}, {"Dark", 60}};
  ASSERT_TRUE(qlhost::Registry(registryDir_).Register(
      "Quorvellandis-Contrast QL-060500",
      contract::RegistryEntryOf(contract::LoadRows("Contrast"), {std::begin(stored), std::end(stored)}), true));

  ASSERT_EQ(Run(doc, Options()), noErr); // a repeat in the same host
  // The record now mixes two sources: shift, warm and green still come from the first run, the
  // other three from the registry entry. The key YelC lands in greenContrast, which is why that
  // field holds -20.
  Parameters p = KeptParameters();
  EXPECT_EQ(p.shift, 50);
  EXPECT_EQ(p.warmContrast, 30);
  EXPECT_EQ(p.greenContrast, -20);
  EXPECT_EQ(p.generalContrast, 25);
  EXPECT_EQ(p.bwContrast, 20);
  EXPECT_EQ(p.darks, 60);

  // A new host loses what was held for the session but still finds the registry entry. Shift
  // therefore falls back to its neutral 128 and the two colour contrasts to 0, while 25, 20 and 60
  // survive.
  StartHost();
  ASSERT_EQ(Run(doc, Options()), noErr);
  p = KeptParameters();
  EXPECT_EQ(p.shift, 128);
  EXPECT_EQ(p.warmContrast, 0);
  EXPECT_EQ(p.greenContrast, 0);
  EXPECT_EQ(p.generalContrast, 25);
  EXPECT_EQ(p.bwContrast, 20);
  EXPECT_EQ(p.darks, 60);
}

// Possible only through a replayed descriptor: the dialog turns the colour range off for them.
TEST_F(ContrastPlugin, ColourRangeOnOneChannelImagesIsIgnored) {
  for (int16_t mode : {plugInModeGrayScale, plugInModeDuotone16, plugInModeLabColor}) {
    const Document original = Pattern(mode, 90, 70, true);
    Document plain = original, ranged = original;
    // Both runs get the same range limits, so the Colr flag set before the second run is the only
    // difference between them.
    Descriptor d = Settings({{"GenC", 50}, {"FrCl", 100}, {"ToCl", 150}});
    ASSERT_EQ(Run(plain, Options(d)), noErr);
    d.PutBoolean(Key("Colr"), true);
    ASSERT_EQ(Run(ranged, Options(d)), noErr);
    EXPECT_EQ(qlhost::FirstDifference(ranged, plain), "") << mode;
    // Guards the comparison above: two runs that both left the image alone would also be equal.
    EXPECT_NE(qlhost::FirstDifference(plain, original), "") << mode;
  }
}

} // namespace
