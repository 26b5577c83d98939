// The reference-counted host suites.
#include "PluginsCommon/tests/params/HostFixture.h"

namespace {

// Checks that nested acquires of a suite share one reference from the host, and that a failed
// acquire leaves the plug-in's global count and pointer as they were.
class SuiteTest : public HostFixture {
protected:
  const qlhost::SuiteCount& Host(const char* name) { return host_.suiteCounts[name]; }
};

TEST_F(SuiteTest, TwoAcquiresAndOneReleaseKeepTheSuiteTheSecondReleaseReturnsIt) {
  ASSERT_EQ(AcquireChannelPortProcs(), 0);
  ASSERT_EQ(AcquireChannelPortProcs(), 0);
  EXPECT_EQ(Host(kPSChannelPortsSuite).acquired, 1);
  ReleaseChannelPortProcs();
  EXPECT_NE(channelPortsProcs, nullptr);
  EXPECT_EQ(Host(kPSChannelPortsSuite).released, 0);
  ReleaseChannelPortProcs();
  EXPECT_EQ(channelPortsProcs, nullptr);
  EXPECT_EQ(Host(kPSChannelPortsSuite).released, 1);
  ReleaseChannelPortProcs(); // one release too many does not upset the next acquire
  // Had the surplus release left the count at -1, this acquire and release would end at -1 instead
  // of the 0 expected below.
  ASSERT_EQ(AcquireChannelPortProcs(), 0);
  ReleaseChannelPortProcs();
  EXPECT_EQ(channelPortsProcs, nullptr);
  EXPECT_EQ(channelRefCount, 0);
}

TEST_F(SuiteTest, AMissingSuiteLeavesTheCountAlone) {
  record_.sSPBasic = nullptr;
  EXPECT_EQ(AcquireBufferProcs(), errPlugInHostInsufficient);
  EXPECT_EQ(bufferRefCount, 0);
  // With the basic suite back in the record, the next failure can only come from the suite lookup
  // itself.
  record_.sSPBasic = qlhost::BasicSuite();
  host_.faults.missingSuite = kPSColorSpaceSuite;
  EXPECT_NE(AcquireColorSpaceProcs(), 0);
  EXPECT_EQ(colorSpaceRefCount, 0);
  EXPECT_EQ(colorSpaceProcs, nullptr);
}

} // namespace
