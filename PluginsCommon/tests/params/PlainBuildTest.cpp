// The build without enumerated values and without the optional hooks, as most filters have it.
#include "PluginsCommon/RegistryParameters.h"
#include "PluginsCommon/ScriptParameters.h"

#include "PluginsCommon/tests/params/HostFixture.h"

namespace {

using qlhost::Descriptor;
using namespace testplugin;

class PlainBuildTest : public HostFixture {};

TEST_F(PlainBuildTest, AnEnumeratedItemEndsTheReadWithReadErr) {
  Descriptor d;
  d.PutInteger(kAmount, 40);
  // The position matters: the amount before it is kept, the enumeration stops the loop, and the
  // radius after it stays at its default. The values already read are not rolled back at this
  // level.
  d.PutEnumerated(kMethod, kMethodType, kMethodValues[2]);
  d.PutInteger(kRadius, 9); // after the error: not read
  Replay(d);
  Boolean show = 0;
  EXPECT_EQ(ReadScriptParameters(&show), readErr);
  EXPECT_EQ(params_.amount, 40);
  EXPECT_EQ(params_.method, Defaults().method);
  EXPECT_EQ(params_.radius, Defaults().radius);
  EXPECT_EQ(state().Count("GetValueForEnum"), 0);
  EXPECT_EQ(state().Count("ReadScriptParametersDone"), 0);
}

TEST_F(PlainBuildTest, RecordingLeavesEnumeratedRowsOut) {
  // The record has a method value, so its absence below comes from the build and not from missing
  // data.
  ASSERT_EQ(WriteScriptParameters(), 0);
  Descriptor recorded = Recorded();
  EXPECT_EQ(recorded.Find(kMethod), nullptr);
  EXPECT_NE(recorded.Find(kAmount), nullptr);
  EXPECT_EQ(state().Count("GetEnumValue"), 0);
}

TEST_F(PlainBuildTest, TheRegistryCallsNoDoneHooks) {
  // Both calls have to succeed, because a failing call could skip its hook anyway and the zero
  // counts would prove nothing.
  ASSERT_EQ(WriteRegistryParameters(true), 0);
  ASSERT_EQ(ReadRegistryParameters(gParams), 0);
  EXPECT_EQ(state().Count("WriteRegistryParametersDone"), 0);
  EXPECT_EQ(state().Count("ReadRegistryParametersDone"), 0);
}

} // namespace
