// The Levels bundle's own figures and rules, run by the real host library; what every filter shows
// is the contract suite's (Plugins/Contract).
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "Host/Document.h"
#include "Host/Registry.h"
#include "Plugins/Contract/BundleRows.h"
#include "Plugins/Levels/Source/LevelsParameters.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Document;
using testkit::Pattern;
using testkit::Settings;

// Has to equal the key the plug-in looks up, since the repeat run below finds its balances through
// it.
constexpr const char* kRegistryKey = "Quorvellandis-Levels QL-010200_beta";

class LevelsPlugin : public testkit::PluginFixture {
 protected:
  LevelsPlugin() : PluginFixture("Levels") {}
  // Gives the tests the settings record kept from the last run, typed as this plug-in's own.
  Parameters KeptParameters() const { return Kept<Parameters>(); }
};

// Repeats the balance-zero curve of the pass tests through the whole plug-in at both depths, with
// green and blue required to stay untouched.
TEST_F(LevelsPlugin, RedBalanceZeroSplitsAtTheMiddle) {
  for (int16_t mode : {plugInModeRGBColor, plugInModeRGB48}) {
    Document doc = qlhost::MakeDocument(mode, 256, 2);
    const bool eightBit = mode == plugInModeRGBColor;
    // At 16 bits the ramp steps by 128 and ends at 32640, so column 128 holds 16384, exactly M /
    // 2. There 2v - M is 0, and the two branches meet without a jump; at 8 bits the same column
    // gives 1.
    for (int32_t x = 0; x < 256; ++x)
      for (size_t c = 0; c < 3; ++c) doc.Set(c, x, 0, uint16_t(eightBit ? x : x * 128));
    const Document original = doc;
    ASSERT_EQ(Run(doc, Options(Settings({{"RBal", 0}}))), noErr);
    const int32_t M = eightBit ? 255 : 32768;
    for (int32_t x = 0; x < 256; ++x) {
      const int32_t v = original.Get(0, x, 0);
      EXPECT_EQ(doc.Get(0, x, 0), v < (eightBit ? 128 : M / 2) ? 0 : 2 * v - M) << "mode " << mode << " v " << v;
      EXPECT_EQ(doc.Get(1, x, 0), original.Get(1, x, 0));
      EXPECT_EQ(doc.Get(2, x, 0), original.Get(2, x, 0));
    }
  }
}

TEST_F(LevelsPlugin, RepeatRunTakesTheBalancesFromTheRegistry) {
  const std::vector<contract::RowFacts> rows = contract::LoadRows("Levels");
  const contract::Setting balances[] = {{"RBal", 90}, {"GBal", 90}, {"BBal", 90}, {"LBal", 90}};
  // The entry must be stored before the run, which passes no settings of its own; the 90s can then
  // come only from here.
  ASSERT_TRUE(qlhost::Registry(registryDir_).Register(kRegistryKey, contract::RegistryEntryOf(rows, {std::begin(balances), std::end(balances)}), true));
  Document doc = Pattern(plugInModeRGBColor, 40, 30, false);
  const Document original = doc;
  ASSERT_EQ(Run(doc, Options()), noErr);
  const Parameters p = KeptParameters();
  for (int32_t balance : {p.redBalance, p.greenBalance, p.blueBalance, p.luminanceBalance}) EXPECT_EQ(balance, 90);
  // A setting not overridden in the entry keeps its default.
  EXPECT_EQ(p.alertThreshold, 10);
  EXPECT_NE(qlhost::FirstDifference(doc, original), "");
}

} // namespace
