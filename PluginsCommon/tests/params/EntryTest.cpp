// The selectors as the host calls them, through the real host library in-process.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <new>
#include <unistd.h>

#include "Host/Handles.h"
#include "Host/PluginSession.h"
#include "PluginsCommon/Data.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/PluginEntry.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/tests/support/TestPlugin.h"

namespace {

using qlhost::Descriptor;
using namespace testplugin;

// Keeps one session for the whole test, so the parameter and data handles survive from one Apply
// to the next, as they do when a user repeats a filter. Each test gets its own registry directory,
// named by process id and a serial number, so stored values can't leak between tests or parallel
// runs.
class EntryTest : public ::testing::Test {
protected:
  void SetUp() override {
    Reset();
    static std::atomic<int> serial{0};
    options_.registryDir = std::filesystem::temp_directory_path() /
                           ("ql-entry-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(options_.registryDir, ignored);
  }

  int16_t Apply() { return session_.Apply(document_, options_); }
  Parameters Stored() const { // what the parameters handle holds between runs
    Parameters p{};
    const std::vector<uint8_t>* bytes = qlhost::HandleBytes(session_.ParametersHandle());
    EXPECT_TRUE(bytes && bytes->size() == sizeof p);
    // The size is tested again because EXPECT_TRUE doesn't stop the function; a handle of another
    // size must not be copied from.
    if (bytes && bytes->size() == sizeof p) std::memcpy(&p, bytes->data(), sizeof p);
    return p;
  }
  // A missing or wrongly sized handle gives an all-zero record without a failure of its own, so
  // callers should expect non-zero values.
  Data StoredData() const {
    Data d{};
    const std::vector<uint8_t>* bytes = qlhost::HandleBytes(reinterpret_cast<Handle>(session_.DataSlot()));
    if (bytes && bytes->size() == sizeof d) std::memcpy(&d, bytes->data(), sizeof d);
    return d;
  }
  // Needs a full-size parameters handle, so a parameters or prepare selector must have run before;
  // nothing is checked here.
  void SetStored(const Parameters& p) {
    std::memcpy(qlhost::HandleBytes(session_.ParametersHandle())->data(), &p, sizeof p);
  }
  std::optional<Descriptor> RegistryEntry() const {
    // Opens the directory anew on each call, so the answer is what was stored there and not what
    // the session holds in memory.
    return qlhost::Registry(options_.registryDir).Get(kRegistryKey);
  }
  // Makes the dialog answer and change the live values as a user would.
  void DialogAnswers(bool ok, int32_t amount, Point windowPosition) {
    // Captures by value because the hook runs after this function has returned. gParams is looked
    // up when the dialog runs, since it must point at the live record of that run.
    state().dialogAnswer = [=] {
      reinterpret_cast<Parameters*>(gParams)->amount = amount;
      reinterpret_cast<Parameters*>(gParams)->windowPosition = windowPosition;
      return ok;
    };
  }

  qlhost::Document document_ = qlhost::MakeDocument(plugInModeRGBColor, 8, 6, 100);
  qlhost::RunOptions options_;
  qlhost::PluginSession session_{&PluginMain, "test plug-in"};
};

TEST_F(EntryTest, PrepareCapsTheHostsMemoryUse) {
  struct Case {
    int32_t width, height;
    bool mask;
    int32_t offered, expected;
  };
  // The expected cap is width times height, each side cut at 256, times 2, times the planes.
  // 1000x800 in RGB gives 256 * 256 * 2 * 3 = 393216, and 100x50 gives 100 * 50 * 2 * 3 = 30000. A
  // selection counts as a fourth plane, and an offer below the cap, such as 1000, stays as it is.
  for (Case c : {Case{1000, 800, false, 1 << 30, 393216}, Case{100, 50, false, 1 << 30, 30000},
                 Case{1000, 800, true, 1 << 30, 256 * 256 * 2 * 4}, Case{100, 50, false, 1000, 1000}}) {
    qlhost::Document doc = qlhost::MakeDocument(plugInModeRGBColor, c.width, c.height);
    if (c.mask) doc.AddSelection(255);
    options_.maxSpace = c.offered;
    session_.Begin(doc, options_);
    // A marker value: the zero expected below then proves that prepare wrote the field.
    session_.Record().bufferSpace = 77;
    EXPECT_EQ(session_.CallSelector(filterSelectorPrepare), 0);
    EXPECT_EQ(session_.Record().maxSpace, c.expected) << c.width << "x" << c.height << " mask " << c.mask;
    EXPECT_EQ(session_.Record().bufferSpace, 0);
    session_.End(false);
  }
}

TEST_F(EntryTest, AParametersSelectorResetsBothRecordsAndAPrepareKeepsThem) {
  session_.Begin(document_, options_);
  ASSERT_EQ(session_.CallSelector(filterSelectorPrepare), 0);
  Parameters changed = Stored();
  // A value other than the default is needed to tell a kept record from one that was reset.
  changed.amount = 55;
  SetStored(changed);
  ASSERT_EQ(session_.CallSelector(filterSelectorPrepare), 0);
  EXPECT_EQ(Stored().amount, 55);

  ASSERT_EQ(session_.CallSelector(filterSelectorParameters), 0);
  EXPECT_EQ(Stored().amount, Defaults().amount);
  EXPECT_EQ(StoredData().magIndex, 4);
  EXPECT_EQ(StoredData().showDialog, 1);
  session_.End(false);
}

TEST_F(EntryTest, HandleFailuresAnswerTheirCodes) {
  struct Case {
    const char* what;
    qlhost::FaultInjection faults;
    int16_t selector;
    int16_t expected;
  };
  qlhost::FaultInjection noNew, noLock;
  // Zero successes are allowed before the failure, so the first handle creation already fails; the
  // lock fault below works the same way.
  noNew.failHandleNewAfter = 0;
  noLock.failHandleLockAfter = 0;
  for (const Case& c : {Case{"creation", noNew, filterSelectorParameters, memFullErr},
                        Case{"lock", noLock, filterSelectorPrepare, memFullErr},
                        Case{"start without handles", {}, filterSelectorStart, filterBadParameters}}) {
    // A new session for each case, because handles left by an earlier one would hide the creation
    // failure and give the start selector something to work on.
    qlhost::PluginSession session(&PluginMain);
    options_.faults = c.faults;
    session.Begin(document_, options_);
    EXPECT_EQ(session.CallSelector(c.selector), c.expected) << c.what;
    session.End(false);
  }
}

TEST_F(EntryTest, AParametersRecordOfAnotherSizeIsMadeAfreshNotReadPastItsEnd) {
  session_.Begin(document_, options_);
  ASSERT_EQ(session_.CallSelector(filterSelectorPrepare), 0);
  // Shrinks the record between two selectors, which leaves fewer bytes than a Parameters needs.
  // Start has to compare the size before it reads, and Stored() below checks that the replacement
  // has the full size again.
  qlhost::HandleBytes(session_.ParametersHandle())->assign(8, 0xEE); // e.g. an older build's record
  EXPECT_EQ(session_.CallSelector(filterSelectorStart), 0);
  EXPECT_EQ(Stored().radius, Defaults().radius);
  session_.End(true);
}

TEST_F(EntryTest, ContinueClearsTheRequestRectanglesAndUnknownSelectorsDoNothing) {
  session_.Begin(document_, options_);
  session_.Record().inRect = Rect{1, 2, 3, 4};
  session_.Record().outRect = Rect{1, 2, 3, 4};
  session_.Record().maskRect = Rect{1, 2, 3, 4};
  // Selector 9 stands for an unknown one: it must answer 0 and leave the rectangles as set. Rect
  // lists top, left, bottom, right, so bottom is still 3.
  EXPECT_EQ(session_.CallSelector(9), 0);
  EXPECT_EQ(session_.Record().inRect.bottom, 3);
  EXPECT_EQ(session_.CallSelector(filterSelectorContinue), 0);
  // The OR of the four sides is zero only when each of them is zero.
  for (const Rect& r : {session_.Record().inRect, session_.Record().outRect, session_.Record().maskRect})
    EXPECT_EQ(r.top | r.left | r.bottom | r.right, 0);
  session_.End(false);
  EXPECT_EQ(session_.CallAbout(), 0);
}

TEST_F(EntryTest, AStartWithoutAHostSuiteOrRefusedByThePluginTouchesNoParameters) {
  struct Case {
    const char* what;
    const char* missingSuite;
    bool canRun;
    int16_t expected;
  };
  for (Case c : {Case{"channel ports", kPSChannelPortsSuite, true, errPlugInHostInsufficient},
                 Case{"buffer", kPSBufferSuite, true, errPlugInHostInsufficient},
                 Case{"FilterCanRun", "", false, userCanceledErr}}) {
    // Has to come before the hook is set, and it also empties the call log, so the counts below
    // belong to this case alone.
    Reset();
    state().filterCanRun = [&] { return c.canRun; };
    options_.faults.missingSuite = c.missingSuite;
    options_.descriptor = Descriptor();
    // An amount unlike the default would show up in the stored record if the refused start had
    // read the descriptor.
    options_.descriptor->PutInteger(kAmount, 40);
    EXPECT_EQ(Apply(), c.expected) << c.what;
    EXPECT_EQ(Stored().amount, Defaults().amount) << c.what;
    EXPECT_EQ(state().Count("BuildTilesManager(false)"), 0) << c.what;
    EXPECT_EQ(state().Count("ReadScriptParametersDone"), 0) << c.what;
    // When one suite is missing the other may already be acquired, so both are checked for a
    // balanced release.
    for (const char* suite : {kPSChannelPortsSuite, kPSBufferSuite})
      EXPECT_EQ(session_.SuiteCounts(suite).Outstanding(), 0) << c.what;
  }
}

TEST_F(EntryTest, ASilentReplayAppliesAtOnceAndRecordsNothing) {
  options_.descriptor = Descriptor();
  options_.descriptor->PutInteger(kAmount, 40);
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(Stored().amount, 40);
  // The argument tells the passes apart: true builds the tiles for the dialog's preview, false for
  // the apply pass. A silent replay therefore has exactly one call, with false.
  EXPECT_EQ(state().Count("BuildTilesManager(true)"), 0);
  EXPECT_EQ(state().Count("BuildTilesManager(false)"), 1);
  EXPECT_FALSE(session_.RecordedDescriptor().has_value());
  EXPECT_FALSE(RegistryEntry().has_value());
}

TEST_F(EntryTest, AReplayThatAsksForTheDialogShowsItAndFinishRecordsBoth) {
  options_.showDialog = true;
  options_.descriptor = Descriptor();
  options_.descriptor->PutInteger(kAmount, 40);
  int32_t amountInDialog = 0;
  // Reads the amount while the dialog is open, which proves that the descriptor was applied before
  // the user saw the values and not just at the end.
  state().dialogAnswer = [&] {
    amountInDialog = reinterpret_cast<Parameters*>(gParams)->amount;
    return true;
  };
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(amountInDialog, 40);
  EXPECT_EQ(state().Count("BuildTilesManager(false)"), 1);
  ASSERT_TRUE(session_.RecordedDescriptor().has_value());
  // An assertion and not an expectation, because the next line dereferences the pointer.
  ASSERT_NE(session_.RecordedDescriptor()->Find(kAmount), nullptr);
  EXPECT_EQ(session_.RecordedDescriptor()->Find(kAmount)->integer, 40);
  ASSERT_TRUE(RegistryEntry().has_value());
  EXPECT_EQ(RegistryEntry()->Find(kAmount)->integer, 40);
}

TEST_F(EntryTest, ValuesFollowDefaultsThenRegistryThenDescriptorThenDialog) {
  options_.showDialog = true;
  DialogAnswers(true, 20, Point{1, 1});
  ASSERT_EQ(Apply(), 0); // the registry now holds amount 20, radius 5

  Reset();
  // The descriptor names the radius alone, so each layer is visible: amount 20 must come from the
  // earlier run, radius 30 from the descriptor over the stored 5, and radius 31 from the dialog
  // over both.
  options_.descriptor = Descriptor();
  options_.descriptor->PutInteger(kRadius, 30);
  int32_t amountSeen = 0, radiusSeen = 0;
  state().dialogAnswer = [&] {
    auto* p = reinterpret_cast<Parameters*>(gParams);
    amountSeen = p->amount;
    radiusSeen = p->radius;
    p->radius = 31;
    return true;
  };
  ASSERT_EQ(Apply(), 0);
  EXPECT_EQ(amountSeen, 20);
  EXPECT_EQ(radiusSeen, 30);
  EXPECT_EQ(RegistryEntry()->Find(kRadius)->integer, 31);
}

TEST_F(EntryTest, CancelRestoresTheValuesAndStoresOnlyTheDialogState) {
  struct Case {
    const char* what;
    bool storedBefore;
    int32_t expectedAmount;
  };
  for (Case c : {Case{"first run ever", false, Defaults().amount}, Case{"after a run", true, 20}}) {
    // Empties the registry for each case, so the first one really finds no entry and the second
    // finds just what its own accepted run stored.
    std::filesystem::remove_all(options_.registryDir);
    options_.showDialog = true;
    if (c.storedBefore) {
      DialogAnswers(true, 20, Point{1, 1});
      ASSERT_EQ(Apply(), 0);
    }
    // The cancelled dialog changes both kinds of value. Amount 90 must appear neither in the
    // handle nor in the registry, while window position 12, 34 must reach the registry despite the
    // cancel.
    DialogAnswers(false, 90, Point{12, 34});
    EXPECT_EQ(Apply(), userCanceledErr) << c.what;
    EXPECT_EQ(Stored().amount, c.expectedAmount) << c.what;
    ASSERT_TRUE(RegistryEntry().has_value()) << c.what;
    EXPECT_EQ(RegistryEntry()->Find(kAmount)->integer, c.expectedAmount) << c.what;
    Point stored;
    // The point is stored as one 32-bit integer holding its two 16-bit halves. Copying the bytes
    // back restores them in memory order, whatever the byte order of the machine.
    int32_t packed = RegistryEntry()->Find(MakeFourCC("WinP"))->integer;
    std::memcpy(static_cast<void*>(&stored), &packed, sizeof stored);
    EXPECT_EQ(stored.v, 12) << c.what;
    EXPECT_EQ(stored.h, 34) << c.what;
  }
}

TEST_F(EntryTest, TheHeadlessDialogCancels) {
  options_.showDialog = true;
  // No dialogAnswer hook is set here, and that counts as a cancel. The dialog pass is still built
  // once, and the apply pass must not follow.
  EXPECT_EQ(Apply(), userCanceledErr);
  EXPECT_EQ(state().Count("BuildTilesManager(true)"), 1);
  EXPECT_EQ(state().Count("BuildTilesManager(false)"), 0);
}

TEST_F(EntryTest, AFailingScriptReadCancelsWithoutADialogAndFinishRecordsNothing) {
  options_.showDialog = true;
  options_.descriptor = Descriptor();
  // The amount is put ahead of the failing enumeration, so it has been read by the time the error
  // occurs. The default amount expected after Start shows that a failed read is rolled back as a
  // whole.
  options_.descriptor->PutInteger(kAmount, 40);
  options_.descriptor->PutEnumerated(kMethod, kMethodType, kFailingMethod);
  // The selectors are called one at a time so that Finish can follow a failed Start: it must
  // answer 0 and still record nothing.
  session_.Begin(document_, options_);
  ASSERT_EQ(session_.CallSelector(filterSelectorParameters), 0);
  ASSERT_EQ(session_.CallSelector(filterSelectorPrepare), 0);
  EXPECT_EQ(session_.CallSelector(filterSelectorStart), userCanceledErr);
  EXPECT_EQ(Stored().amount, Defaults().amount);
  EXPECT_EQ(state().Count("BuildTilesManager(true)"), 0);
  EXPECT_EQ(state().Count("BuildTilesManager(false)"), 0);
  EXPECT_EQ(session_.CallSelector(filterSelectorFinish), 0);
  session_.End(false);
  EXPECT_FALSE(session_.RecordedDescriptor().has_value());
  EXPECT_FALSE(RegistryEntry().has_value());
}

TEST_F(EntryTest, HostDerivedFieldsDescribeEachRunsImage) {
  ASSERT_EQ(Apply(), 0);
  EXPECT_EQ(Stored().hostMode, plugInModeRGBColor);
  // The session and its parameters handle stay while the image changes, so a host mode kept from
  // the first run would be stale here.
  document_ = qlhost::MakeDocument(plugInModeGrayScale, 8, 6, 100);
  ASSERT_EQ(Apply(), 0); // a repeat without the parameters selector
  EXPECT_EQ(Stored().hostMode, plugInModeGrayScale);
}

TEST_F(EntryTest, AnExceptionEscapingARunIsNeverReportedAsSuccess) {
  struct Case {
    const char* what;
    bool inDialog;
    std::function<void()> fail;
    int16_t expected;
  };
  for (const Case& c : {Case{"out of memory in the apply pass", false, [] { throw std::bad_alloc(); }, memFullErr},
                        Case{"host error in the dialog", true, [] { throw int(-30900); }, errPlugInHostInsufficient}}) {
    Reset();
    options_.showDialog = c.inDialog;
    options_.descriptor = Descriptor();
    options_.descriptor->PutInteger(kAmount, 40);
    // The hook throws in whichever pass calls it first, and showDialog decides which that is. An
    // exception must become a non-zero code at the plug-in's entry: bad_alloc answers memFullErr,
    // the thrown int answers errPlugInHostInsufficient.
    state().buildTilesManager = [&](bool) -> MTilesManager* {
      c.fail();
      return nullptr;
    };
    EXPECT_EQ(Apply(), c.expected) << c.what;
    // After a failure inside the dialog the replayed amount 40 must be gone again, just as after a
    // cancel.
    if (c.inDialog) {
      EXPECT_EQ(Stored().amount, Defaults().amount) << c.what;
    }
  }
}

} // namespace
