// The fixture filter bundle run through PluginSession, as qlhost runs it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Host/Handles.h"
#include "Host/PluginSession.h"
#include "Host/tests/support/TempDir.h"

namespace qlhost {
namespace {

constexpr FourCC kAmnt = MakeFourCC("Amnt");
constexpr FourCC kInvr = MakeFourCC("Invr");
constexpr FourCC kFmod = MakeFourCC("Fmod");
constexpr FourCC kRand = MakeFourCC("Rand");

BundleInfo Fixture() { return ReadBundleInfo(std::filesystem::path(QL_TEST_BUNDLE_DIR) / "FixtureFilter.plugin"); }

// Makes neighbouring pixels and channels differ, so a swapped tile or channel shows up. The
// remainder keeps samples within 0 to the maximum: in 8 bits, channel 1 at (3, 4) holds 111 + 44 +
// 50 = 205, and channel 0 at (7, 0) wraps from 259 to 3.
Document Patterned(int16_t mode, int32_t width = 23, int32_t height = 17) {
  Document doc = MakeDocument(mode, width, height);
  const uint16_t maxValue = doc.MaxSample();
  for (size_t c = 0; c < doc.channels.size(); ++c)
    doc.channels[c].plane.Generate(
        [&](int32_t x, int32_t y) { return uint16_t((x * 37 + y * 11 + int32_t(c) * 50) % (maxValue + 1)); });
  return doc;
}

// Sets just amount and inversion; the other keys stay absent, so a replay has to cope with a
// partial descriptor.
Descriptor Values(int32_t amount, bool invert) {
  Descriptor d;
  d.PutInteger(kAmnt, amount);
  d.PutBoolean(kInvr, invert);
  return d;
}

class FixtureSession : public ::testing::Test {
protected:
  // The variable scripts the fixture's dialog and belongs to the whole process. It is cleared on
  // both sides so that no value leaks in from the environment or on to the next test.
  void SetUp() override { unsetenv("QL_FIXTURE_DIALOG"); }
  void TearDown() override { unsetenv("QL_FIXTURE_DIALOG"); }

  RunOptions Options() {
    RunOptions options;
    // A folder of its own for each test keeps stored last-used values from changing what a silent
    // run does.
    options.registryDir = registry.Path();
    // 7 x 5 does not divide the 23 x 17 pattern, so the last column and row of tiles are only 2
    // pixels wide and high.
    options.tileWidth = 7;
    options.tileHeight = 5;
    return options;
  }

  // A run leaves no suite acquired, no buffer, and no handle but the plug-in's two.
  void ExpectNothingHeld(PluginSession& session) {
    for (const char* suite : {kPSChannelPortsSuite, kPSBufferSuite, kPSDescriptorRegistrySuite, kPSActionDescriptorSuite})
      EXPECT_EQ(session.SuiteCounts(suite).Outstanding(), 0) << suite;
    EXPECT_EQ(session.Host().buffers.LiveCount(), 0u);
    EXPECT_TRUE(session.Host().actionDescriptors.empty());
    // The session may keep the parameters and data handles between runs; the rest must be back to
    // the count taken before the test.
    size_t own = (session.ParametersHandle() ? 1 : 0) + (session.DataSlot() ? 1 : 0);
    EXPECT_EQ(LiveHandleCount(), handlesBefore + own);
  }

  qlhost::testing::TempDir registry;
  // Set when the fixture is built, before a test body creates its session, so that session's
  // handles are not part of the baseline.
  size_t handlesBefore = LiveHandleCount();
};

class FixtureByMode : public FixtureSession, public ::testing::WithParamInterface<int16_t> {};

TEST_P(FixtureByMode, SilentRunInvertsEveryTileOfEveryChannel) {
  Document doc = Patterned(GetParam());
  // Apply changes the document in place, so the comparison needs a copy taken first.
  const Document original = doc;
  PluginSession session(Fixture());
  // With no dialog, no descriptor and an empty registry the plug-in runs on its defaults, which
  // invert and add nothing.
  ASSERT_EQ(session.Apply(doc, Options()), noErr);
  const uint16_t maxValue = doc.MaxSample();
  for (size_t c = 0; c < doc.channels.size(); ++c)
    for (int32_t y = 0; y < doc.height; ++y)
      for (int32_t x = 0; x < doc.width; ++x)
        ASSERT_EQ(doc.Get(c, x, y), maxValue - original.Get(c, x, y)) << c << " " << x << "," << y;
  EXPECT_FALSE(session.RecordedDescriptor().has_value()); // no dialog, nothing recorded
  // Progress counts tiles of the image, not tiles times channels: the total is 16 in grey as well
  // as in CMYK.
  EXPECT_EQ(session.Host().lastProgressDone, 4 * 4);       // 23x17 in 7x5 tiles
  EXPECT_EQ(session.Host().lastProgressTotal, 4 * 4);
  ExpectNothingHeld(session);
}

INSTANTIATE_TEST_SUITE_P(Modes, FixtureByMode,
                         ::testing::Values(plugInModeGrayScale, plugInModeRGBColor, plugInModeCMYKColor,
                                           plugInModeLab48, plugInModeRGB48));

TEST_F(FixtureSession, SelectionBlendsResultAndOriginalByTheMask) {
  Document doc = MakeDocument(plugInModeGrayScale, 4, 1, 55);
  // The selection starts empty at 0 and is then filled with the two ends, a middle value and the
  // smallest step.
  Plane& mask = doc.AddSelection(0);
  const uint8_t m[] = {0, 128, 255, 1};
  for (int32_t x = 0; x < 4; ++x) mask.Set(x, 0, m[x]);
  PluginSession session(Fixture());
  ASSERT_EQ(session.Apply(doc, Options()), noErr);
  // Inverted 55 is 200: 55 + 145 * m / 255 rounded.
  EXPECT_EQ(doc.Get(0, 0, 0), 55);
  EXPECT_EQ(doc.Get(0, 1, 0), 128); // 55 + 72.8
  EXPECT_EQ(doc.Get(0, 2, 0), 200);
  EXPECT_EQ(doc.Get(0, 3, 0), 56); // 55 + 0.57
  EXPECT_EQ(session.Record().filterCase, filterCaseFlatImageWithSelection);
}

TEST_F(FixtureSession, OnlyTargetedChannelsChange) {
  Document doc = Patterned(plugInModeRGBColor);
  doc.AddTransparency(200);
  // Leaves channel 1 as the only target.
  doc.channels[0].target = doc.channels[2].target = false;
  const Document original = doc;
  PluginSession session(Fixture());
  ASSERT_EQ(session.Apply(doc, Options()), noErr);
  EXPECT_EQ(doc.channels[0], original.channels[0]);
  EXPECT_EQ(doc.channels[2], original.channels[2]);
  EXPECT_EQ(doc.transparency, original.transparency);
  EXPECT_EQ(doc.Get(1, 3, 4), 255 - original.Get(1, 3, 4));
  EXPECT_EQ(session.Record().filterCase, filterCaseEditableTransparencyNoSelection);
  // Three colour channels and the transparency, although only one channel is filtered.
  EXPECT_EQ(session.Record().planes, 4);
}

TEST_F(FixtureSession, DialogRunRecordsTheDescriptorAndTheRegistryWhichARepeatUses) {
  // Has to be set before Apply, as the dialog is answered during the run.
  setenv("QL_FIXTURE_DIALOG", "amount:5", 1);
  Document doc = MakeDocument(plugInModeGrayScale, 3, 3, 10);
  {
    PluginSession session(Fixture());
    RunOptions options = Options();
    options.showDialog = true;
    ASSERT_EQ(session.Apply(doc, options), noErr);
    EXPECT_EQ(doc.Get(0, 1, 1), 255 - 10 + 5);
    ASSERT_TRUE(session.RecordedDescriptor().has_value());
    EXPECT_EQ(session.RecordedDescriptor()->Find(kAmnt)->integer, 5);
    EXPECT_EQ(session.RecordedDescriptor()->Find(kFmod)->enumValue, MakeFourCC("AddV"));
    ExpectNothingHeld(session);
  }
  EXPECT_TRUE(std::filesystem::exists(registry / "Fixture%20Filter-QL%201%2F..%2Fx.json"));
  // Without this the repeat could take its amount from the variable, and the test would prove
  // nothing about the registry.
  unsetenv("QL_FIXTURE_DIALOG");
  // A new host repeating the filter silently takes the last-used values.
  PluginSession repeat(Fixture());
  Document again = MakeDocument(plugInModeGrayScale, 3, 3, 10);
  ASSERT_EQ(repeat.Apply(again, Options()), noErr);
  EXPECT_EQ(again.Get(0, 0, 0), 255 - 10 + 5);
}

TEST_F(FixtureSession, ReplayedDescriptorAppliesSilentlyOrFillsTheDialog) {
  Document doc = MakeDocument(plugInModeGrayScale, 2, 2, 100);
  PluginSession session(Fixture());
  RunOptions options = Options();
  options.descriptor = Values(3, false);
  ASSERT_EQ(session.Apply(doc, options), noErr);
  // Without inversion the amount is simply added: 100 + 3.
  EXPECT_EQ(doc.Get(0, 0, 0), 103);
  EXPECT_FALSE(session.RecordedDescriptor().has_value());
  EXPECT_TRUE(std::filesystem::is_empty(registry.Path())); // silent replays store nothing

  options.showDialog = true; // the dialog, filled with the replayed values, is confirmed
  // The second run works on the result of the first, so 103 becomes 106. A confirmed dialog
  // records its values even when it changes none of them.
  ASSERT_EQ(session.Apply(doc, options), noErr);
  EXPECT_EQ(doc.Get(0, 0, 0), 106);
  ASSERT_TRUE(session.RecordedDescriptor().has_value());
  EXPECT_EQ(session.RecordedDescriptor()->Find(kAmnt)->integer, 3);
  EXPECT_FALSE(session.RecordedDescriptor()->Find(kInvr)->boolean);
}

TEST_F(FixtureSession, CancelledDialogChangesNothingAndRecordsNothing) {
  setenv("QL_FIXTURE_DIALOG", "cancel", 1);
  Document doc = Patterned(plugInModeRGBColor);
  const Document original = doc;
  PluginSession session(Fixture());
  RunOptions options = Options();
  options.showDialog = true;
  // A cancel comes back as a result code, not an exception, and no sample may have been written by
  // then.
  EXPECT_EQ(session.Apply(doc, options), userCanceledErr);
  EXPECT_EQ(doc, original);
  EXPECT_FALSE(session.RecordedDescriptor().has_value());
  ExpectNothingHeld(session);
}

TEST_F(FixtureSession, SeedPropertyReachesThePlugin) {
  Document doc = MakeDocument(plugInModeGrayScale, 2, 2, 100);
  PluginSession session(Fixture());
  RunOptions options = Options();
  Descriptor d = Values(0, false);
  d.PutBoolean(kRand, true);
  options.descriptor = d;
  // The seed is 57, and the pixel checked rises from 100 by 9, the remainder of 57 by 16. An
  // amount of 0 without inversion leaves the random part as the only change.
  options.seed = 16 * 3 + 9;
  ASSERT_EQ(session.Apply(doc, options), noErr);
  EXPECT_EQ(doc.Get(0, 1, 0), 109);
}

TEST_F(FixtureSession, UserInterruptCancelsEvenARunThePluginFinished) {
  Document doc = Patterned(plugInModeGrayScale);
  PluginSession session(Fixture());
  RunOptions options = Options();
  // Asks for an abort from the first query on. The result must be a cancel even if the plug-in
  // itself reports success.
  options.abortRequested = [] { return true; };
  EXPECT_EQ(session.Apply(doc, options), userCanceledErr);
  ExpectNothingHeld(session);
}

// One injected fault with the result code Apply must return; what also becomes the test's name.
struct FaultCase {
  const char* what;
  FaultInjection faults;
  int16_t result;
};

// The test framework finds this by its name and the argument's type, and prints the label instead
// of the struct's raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.what; }

// Builds a fault set within an expression, so that a case can sit in the list below. It takes a
// plain function pointer, so the lambdas passed to it cannot capture.
FaultInjection Fault(void (*set)(FaultInjection&)) {
  FaultInjection f;
  set(f);
  return f;
}

class FixtureFaults : public FixtureSession, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FixtureFaults, FaultsEndTheRunWithTheirCodeAndReleaseEverything) {
  Document doc = Patterned(plugInModeRGBColor);
  PluginSession session(Fixture());
  RunOptions options = Options();
  // Faults travel in the run options, so they apply to this run; the default set used for the
  // second run injects nothing.
  options.faults = GetParam().faults;
  EXPECT_EQ(session.Apply(doc, options), GetParam().result);
  ExpectNothingHeld(session);
  // The session stays usable.
  options.faults = FaultInjection();
  // Same session and document again: a count or handle left over from the failed run would show
  // here.
  EXPECT_EQ(session.Apply(doc, options), noErr);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FixtureFaults,
    ::testing::Values(
        FaultCase{"no basic suite", Fault([](FaultInjection& f) { f.noBasicSuite = true; }), errPlugInHostInsufficient},
        FaultCase{"no buffer suite", Fault([](FaultInjection& f) { f.missingSuite = kPSBufferSuite; }),
                  errPlugInHostInsufficient},
        FaultCase{"stop after 5 reads", Fault([](FaultInjection& f) { f.stopAfterChannelReads = 5; }), userCanceledErr},
        FaultCase{"abort after 2 tiles", Fault([](FaultInjection& f) { f.abortAfterTiles = 2; }), userCanceledErr},
        FaultCase{"buffers fail", Fault([](FaultInjection& f) { f.failBufferAfter = 4; }), memFullErr},
        FaultCase{"handle creation fails", Fault([](FaultInjection& f) { f.failHandleNewAfter = 0; }), memFullErr},
        FaultCase{"locks fail", Fault([](FaultInjection& f) { f.failHandleLockAfter = 0; }), memFullErr}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
      // Test names may hold only letters, digits and underscores, and must differ: \"stop after 5
      // reads\" becomes stop_after_5_reads. Two labels that differ only in punctuation would
      // collide.
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST_F(FixtureSession, StopAfterNReadsLeavesTheTilesWrittenBefore) {
  Document doc = MakeDocument(plugInModeGrayScale, 14, 5, 0);
  PluginSession session(Fixture());
  RunOptions options = Options();
  // A stop in the middle does not roll back. The first tile covers x = 0 to 6 and is already
  // inverted from 0 to 255, while the second, from x = 7, keeps its 0.
  options.faults.stopAfterChannelReads = 1; // two 7x5 tiles: the first goes through
  EXPECT_EQ(session.Apply(doc, options), userCanceledErr);
  EXPECT_EQ(doc.Get(0, 0, 0), 255);
  EXPECT_EQ(doc.Get(0, 7, 0), 0);
}

} // namespace
} // namespace qlhost
