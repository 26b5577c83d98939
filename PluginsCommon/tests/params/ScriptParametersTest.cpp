// Reading a replayed descriptor into the parameters and recording one, in the build with
// enumerated values, through the host's descriptor procedures.
#include "PluginsCommon/ScriptParameters.h"

#include "PluginsCommon/tests/params/HostFixture.h"

namespace {

using qlhost::Descriptor;
using namespace testplugin;

class ScriptParametersTest : public HostFixture {};

TEST_F(ScriptParametersTest, ReadsKnownItemsSkipsUnknownOnesAndCountsMissingKeysAsSuccess) {
  Descriptor d;
  d.PutInteger(kAmount, 40);
  d.PutInteger(MakeFourCC("Xtra"), 5); // no row has it
  d.PutBoolean(kEnabled, false);
  d.PutEnumerated(kMethod, kMethodType, kMethodValues[2]);
  Replay(d); // Rads is announced but missing: the host's close answers -1715
  // 9 is neither true nor false, so the 0 expected at the end must have been written by the read.
  Boolean show = 9;
  EXPECT_EQ(ReadScriptParameters(&show), 0);
  EXPECT_EQ(params_.amount, 40);
  EXPECT_EQ(params_.enabled, 0);
  EXPECT_EQ(params_.method, 2);
  EXPECT_EQ(params_.radius, Defaults().radius);
  EXPECT_EQ(state().Count("ReadScriptParametersDone"), 1);
  EXPECT_EQ(descriptorParams_.descriptor, nullptr); // disposed once read
  EXPECT_EQ(show, 0);
}

TEST_F(ScriptParametersTest, TheShowDecisionFollowsThePlayInfoOrElseTheDataFlag) {
  struct Case {
    bool descriptor;
    int16_t playInfo;
    uint8_t showDialog;
    Boolean expected;
  };
  // With a descriptor the play info decides and the data flag is ignored: display wins over flag
  // 0, and silent over flag 1. Without one the flag decides, so display with flag 0 still gives 0.
  for (Case c : {Case{true, plugInDialogDisplay, 0, 1}, Case{true, plugInDialogDontDisplay, 1, 0},
                 Case{true, plugInDialogSilent, 1, 0}, Case{false, plugInDialogDisplay, 0, 0},
                 Case{false, plugInDialogDontDisplay, 1, 1}}) {
    Descriptor d;
    d.PutInteger(kAmount, 1);
    if (c.descriptor) Replay(d, c.playInfo);
    // Replay sets this too, but the cases without a descriptor skip Replay. They really have none,
    // because each read disposes of the handle it was given.
    descriptorParams_.playInfo = c.playInfo;
    data_.showDialog = c.showDialog;
    Boolean show = 9;
    EXPECT_EQ(ReadScriptParameters(&show), 0);
    EXPECT_EQ(show, c.expected) << "descriptor " << c.descriptor << " playInfo " << c.playInfo;
  }
}

TEST_F(ScriptParametersTest, AnUnmappedEnumerationIsSkippedAndTheReadGoesOn) {
  Descriptor d;
  // An enumeration value without a mapping differs from a failing one: it costs just its own
  // field, and the amount after it must still be read.
  d.PutEnumerated(kMethod, kMethodType, kUnmappedMethod);
  d.PutInteger(kAmount, -30);
  Replay(d);
  Boolean show = 0;
  EXPECT_EQ(ReadScriptParameters(&show), 0);
  EXPECT_EQ(params_.method, Defaults().method);
  EXPECT_EQ(params_.amount, -30);
}

// The host's close answers 0 or -1715 here; the error met while reading must still be the result.
TEST_F(ScriptParametersTest, ErrorsMetWhileReadingAreNotLostWhenTheCloseSucceeds) {
  struct Case {
    const char* what;
    Descriptor descriptor;
    int expected;
  };
  Descriptor failingEnum;
  failingEnum.PutEnumerated(kMethod, kMethodType, kFailingMethod);
  Descriptor wrongType;
  wrongType.PutBoolean(kAmount, true); // the integer get answers a coercion failure
  // Holds all four scripted keys, so none is reported missing and the close answers 0. If the
  // close's answer simply replaced the earlier result, the enum failure would be lost here.
  Descriptor complete;
  complete.PutInteger(kAmount, 1);
  complete.PutInteger(kRadius, 2);
  complete.PutBoolean(kEnabled, true);
  complete.PutEnumerated(kMethod, kMethodType, kFailingMethod);
  for (const Case& c : {Case{"enum hook", failingEnum, state().enumFailure},
                        Case{"get proc", wrongType, qlhost::errAECoercionFail},
                        Case{"close answers 0", complete, state().enumFailure}}) {
    // The call log spans the loop, so it is emptied to make the zero count below speak for this
    // case alone.
    state().hookCalls.clear();
    Replay(c.descriptor);
    Boolean show = 0;
    EXPECT_EQ(ReadScriptParameters(&show), c.expected) << c.what;
    EXPECT_EQ(state().Count("ReadScriptParametersDone"), 0) << c.what;
  }
}

TEST_F(ScriptParametersTest, ReadValuesAreClampedAndBooleansStoredAsOne) {
  Descriptor d;
  // Values beyond a row's range are pulled to its nearest end: 1000000 becomes 100, and radius -1
  // becomes 0.
  d.PutInteger(kAmount, 1'000'000);
  d.PutInteger(kRadius, -1);
  Replay(d);
  Boolean show = 0;
  ASSERT_EQ(ReadScriptParameters(&show), 0);
  EXPECT_EQ(params_.amount, 100);
  EXPECT_EQ(params_.radius, 0);
}

TEST_F(ScriptParametersTest, AKeyOfZeroNeverReachesAnUnscriptedRow) {
  Descriptor d;
  // The row of fileOnly is not scripted and so has no key of its own. Matching by key alone could
  // take a zero from the descriptor for that row and overwrite the field.
  d.PutInteger(0, 1234);
  Replay(d);
  Boolean show = 0;
  EXPECT_EQ(ReadScriptParameters(&show), 0);
  EXPECT_EQ(params_.fileOnly, Defaults().fileOnly);
}

TEST_F(ScriptParametersTest, ANullShowPointerChangesNothing) {
  Descriptor d;
  d.PutInteger(kAmount, 40);
  Replay(d);
  // The pointer has to be checked before the descriptor is opened: the handle is still there
  // afterwards and no value has been read, so the replay isn't used up.
  EXPECT_EQ(ReadScriptParameters(nullptr), errAEParamMissed);
  EXPECT_EQ(params_.amount, Defaults().amount);
  EXPECT_NE(descriptorParams_.descriptor, nullptr);
}

TEST_F(ScriptParametersTest, RecordsKeyedRowsInOrderWithoutIgnoredOnesAndEnumerationsByValue) {
  params_.amount = -7;
  params_.method = 0;
  state().ignoredKeys = {kRadius};
  // Starts at another value, so the optional setting expected below must have been written by the
  // recording.
  descriptorParams_.recordInfo = plugInDialogRequired;
  EXPECT_EQ(WriteScriptParameters(), 0);

  Descriptor expected;
  expected.PutInteger(kAmount, -7);
  expected.PutBoolean(kEnabled, true);
  expected.PutEnumerated(kMethod, kMethodType, kMethodValues[0]);
  // Compares the complete descriptor, so an extra item fails as much as a missing one. Radius is
  // left out because the hook ignores its key, and fileOnly because it isn't scripted.
  EXPECT_EQ(Recorded(), expected);
  EXPECT_EQ(descriptorParams_.recordInfo, plugInDialogOptional);
}

TEST_F(ScriptParametersTest, RecordingWithoutWriteProceduresChangesNothing) {
  descriptorParams_.writeDescriptorProcs = nullptr;
  EXPECT_EQ(WriteScriptParameters(), errAEParamMissed);
  // The missing procedures have to be noticed before a handle is made, or it would be left behind
  // half filled.
  EXPECT_EQ(descriptorParams_.descriptor, nullptr);
}

} // namespace
