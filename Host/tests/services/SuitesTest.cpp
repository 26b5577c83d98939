/*
 * Checks the callback tables the host hands to a plug-in: suites acquired by name and version, and
 * the handle, property, abort and colour picker callbacks. These calls carry no host argument, so
 * they work on the HostContext made active by the fixture's scope. Tests set that context up
 * first, for instance with a fault or a seed, then call as a plug-in would and read its counters
 * back. Handles are counted outside the context, so they are compared with an earlier count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Host/ColorPicker.h"
#include "Host/Handles.h"
#include "Host/HostContext.h"
#include "Host/Suites.h"
#include "Host/tests/support/TempDir.h"

namespace qlhost {
namespace {

class SuitesTest : public ::testing::Test {
protected:
  HostContext host;
  // Declared after host, so it is built after it and destroyed before it; the active context never
  // outlives its object.
  ActiveHostScope scope{&host};
};

TEST_F(SuitesTest, BasicSuiteHandsOutEverySuiteByExactNameAndVersionAndCountsThem) {
  struct Offered {
    const char* name;
    int32_t version;
    // Null where the test has no table to compare with; then only a non-null answer is checked.
    const void* table;
  } offered[] = {
      {kPSChannelPortsSuite, 3, nullptr}, {kPSBufferSuite, 1, BufferSuite()}, {kPSColorSpaceSuite, 1, ColorSpaceSuite()},
      {kPSDescriptorRegistrySuite, 1, DescriptorRegistrySuite()}, {kPSActionDescriptorSuite, 2, ActionDescriptorSuite()}};
  const SPBasicSuite* basic = BasicSuite();
  for (const Offered& o : offered) {
    const void* suite = nullptr;
    ASSERT_EQ(basic->AcquireSuite(o.name, o.version, &suite), noErr) << o.name;
    EXPECT_NE(suite, nullptr);
    if (o.table) {
      EXPECT_EQ(suite, o.table);
    }
    // A refused request is not counted: acquired is still 1 below, and one release brings the
    // outstanding count to 0.
    EXPECT_EQ(basic->AcquireSuite(o.name, o.version + 1, &suite), kSPSuiteNotFoundError) << o.name;
    EXPECT_EQ(basic->ReleaseSuite(o.name, o.version), noErr);
    EXPECT_EQ(host.suiteCounts[o.name].acquired, 1);
    EXPECT_EQ(host.suiteCounts[o.name].Outstanding(), 0);
  }
  const void* suite = nullptr;
  // Names must match to the last character; one trailing space is enough to miss.
  EXPECT_EQ(basic->AcquireSuite((std::string(kPSBufferSuite) + " ").c_str(), 1, &suite), kSPSuiteNotFoundError);
  // The fault hides a suite that was available above, and the refusal leaves its count at 1.
  host.faults.missingSuite = kPSBufferSuite;
  EXPECT_EQ(basic->AcquireSuite(kPSBufferSuite, 1, &suite), kSPSuiteNotFoundError);
  EXPECT_EQ(host.suiteCounts[kPSBufferSuite].acquired, 1);
}

TEST_F(SuitesTest, BuffersAreZeroedTrackedAndFailOnRequest) {
  const PSBufferSuite1* buffers = BufferSuite();
  size_t requested = 100;
  void* a = buffers->New(&requested, 64);
  ASSERT_NE(a, nullptr);
  // The requested size is passed by address and reads 100 after the call, as the whole request was
  // met.
  EXPECT_EQ(requested, 100u);
  EXPECT_EQ(buffers->GetSize(a), 100u);
  EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(a), static_cast<uint8_t*>(a) + 100), std::vector<uint8_t>(100, 0));
  void* b = buffers->New(nullptr, 10);
  EXPECT_EQ(host.buffers.LiveCount(), 2u);
  // Dispose takes the address of the pointer so that it can also clear the caller's copy.
  buffers->Dispose(&a);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(host.buffers.LiveCount(), 1u);

  int local = 0;
  void* foreign = &local;
  ::testing::internal::CaptureStderr();
  buffers->Dispose(&foreign); // not ours: refused, never freed
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("did not hand out"), std::string::npos);
  EXPECT_EQ(host.buffers.LiveCount(), 1u);

  EXPECT_EQ(buffers->New(nullptr, size_t(1) << 62), nullptr); // refused, not attempted
  // The refused huge request counts as the third, after a and b. The limit of 4 therefore lets c
  // through and fails the fifth.
  host.faults.failBufferAfter = 4; // three allocations so far
  void* c = buffers->New(nullptr, 1);
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(buffers->New(nullptr, 1), nullptr);
  buffers->Dispose(&b);
  buffers->Dispose(&c);
  EXPECT_EQ(host.buffers.LiveCount(), 0u);
}

TEST_F(SuitesTest, SixteenToEightBitConversionRoundsAndMayWorkInPlace) {
  const uint16_t in[] = {0, 64, 65, 128, 16384, 32640, 32704, 32768, 40000};
  // Samples run from 0 to 32768 and are scaled by 255 / 32768 with rounding: 64 gives 0.498, so 0;
  // 65 gives 0.506, so 1; 16384 gives 127.5, so 128. 40000 is above the range and is held at 255.
  const uint8_t expected[] = {0, 0, 1, 1, 128, 254, 255, 255, 255};
  uint16_t work[std::size(in)];
  std::memcpy(work, in, sizeof in);
  // Source and target share memory. Output byte i lies at or before input sample i, so a walk
  // upwards never overwrites a sample still to be read; a walk downwards would.
  uint8_t* bytes = reinterpret_cast<uint8_t*>(work);
  ASSERT_EQ(ColorSpaceSuite()->Convert16to8(work, bytes, int16_t(std::size(in))), noErr);
  for (size_t i = 0; i < std::size(in); ++i) EXPECT_EQ(bytes[i], expected[i]) << in[i];
  EXPECT_EQ(ColorSpaceSuite()->Convert16to8(work, bytes, -1), kSPBadParameterError);
}

TEST_F(SuitesTest, ActionDescriptorGetsOfMissingKeysAnswerParamMissed) {
  const PSActionDescriptorProcs* suite = ActionDescriptorSuite();
  PIActionDescriptor d = nullptr;
  ASSERT_EQ(suite->Make(&d), noErr);
  const uint32_t rgb[3] = {32768, 0, 16384};
  suite->PutInteger(d, MakeFourCC("Amnt"), 40);
  suite->PutBoolean(d, MakeFourCC("Invr"), 1);
  suite->PutData(d, MakeFourCC("Colr"), sizeof rgb, rgb);
  int32_t i = 0, length = 0;
  Boolean b = 0, has = 0;
  EXPECT_EQ(suite->GetInteger(d, MakeFourCC("Amnt"), &i), noErr);
  EXPECT_EQ(i, 40);
  EXPECT_EQ(suite->GetInteger(d, MakeFourCC("Gone"), &i), errAEParamMissed);
  EXPECT_EQ(suite->GetBoolean(d, MakeFourCC("Gone"), &b), errAEParamMissed);
  EXPECT_EQ(suite->GetDataLength(d, MakeFourCC("Gone"), &length), errAEParamMissed);
  // The key exists but holds an integer, so the answer differs from that for a missing key.
  EXPECT_EQ(suite->GetBoolean(d, MakeFourCC("Amnt"), &b), errAECoercionFail);
  EXPECT_EQ(suite->HasKey(d, MakeFourCC("Invr"), &has), noErr);
  EXPECT_EQ(has, 1);
  ASSERT_EQ(suite->GetDataLength(d, MakeFourCC("Colr"), &length), noErr);
  // Lengths are in bytes: three 32-bit values make 12.
  ASSERT_EQ(length, 12);
  uint32_t back[3] = {};
  EXPECT_EQ(suite->GetData(d, MakeFourCC("Colr"), back), noErr);
  EXPECT_EQ(std::memcmp(back, rgb, sizeof rgb), 0);
  EXPECT_EQ(suite->PutData(d, MakeFourCC("Bad "), -1, rgb), kSPBadParameterError);
  EXPECT_EQ(suite->Free(d), noErr);
  // The handle is passed by value, so d still holds the old value here.
  EXPECT_EQ(suite->Free(d), kSPBadParameterError); // already freed: refused, not freed twice
  EXPECT_TRUE(host.actionDescriptors.empty());
}

TEST_F(SuitesTest, RegistrySuiteStoresAndAnswersNullForNothing) {
  qlhost::testing::TempDir dir;
  host.registry = std::make_unique<Registry>(dir.Path());
  const PSActionDescriptorProcs* d = ActionDescriptorSuite();
  const PSDescriptorRegistryProcs* registry = DescriptorRegistrySuite();
  PIActionDescriptor got = reinterpret_cast<PIActionDescriptor>(&host); // must be overwritten
  // A missing entry is not an error: callers have to test the descriptor for null as well as the
  // result code.
  EXPECT_EQ(registry->Get("nothing here", &got), noErr);
  EXPECT_EQ(got, nullptr);
  PIActionDescriptor put = nullptr;
  d->Make(&put);
  d->PutInteger(put, MakeFourCC("Amnt"), -3);
  EXPECT_EQ(registry->Register("a key", put, 1), noErr);
  // Freed before the entry is read back, so the registry must not depend on the caller's
  // descriptor.
  d->Free(put);
  ASSERT_EQ(registry->Get("a key", &got), noErr);
  ASSERT_NE(got, nullptr);
  int32_t v = 0;
  EXPECT_EQ(d->GetInteger(got, MakeFourCC("Amnt"), &v), noErr);
  EXPECT_EQ(v, -3);
  // A descriptor from Get belongs to the caller, who frees it like one from Make.
  d->Free(got);
  EXPECT_TRUE(std::filesystem::exists(dir / "a%20key.json"));
}

TEST_F(SuitesTest, HandlesAreZeroedAndFailOnRequest) {
  HandleProcs procs = MakeHandleProcs();
  // The count takes no host, so handles from elsewhere may be in it; the test compares with this
  // start instead of zero.
  const size_t before = LiveHandleCount();
  Handle h = procs.newProc(32);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(procs.getSizeProc(h), 32);
  uint8_t* p = static_cast<uint8_t*>(procs.lockProc(h, 1));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(p, p + 32), std::vector<uint8_t>(32, 0));
  EXPECT_EQ(procs.setSizeProc(h, 64), memFullErr); // locked blocks do not move
  procs.unlockProc(h);
  EXPECT_EQ(procs.setSizeProc(h, 64), noErr);
  EXPECT_EQ(procs.getSizeProc(h), 64);

  // The limits count calls already made. One lock and one new handle have succeeded, so a limit of
  // 1 fails the very next call of each kind.
  host.faults.failHandleLockAfter = 1;
  EXPECT_EQ(procs.lockProc(h, 1), nullptr);
  host.faults.failHandleNewAfter = 1;
  EXPECT_EQ(procs.newProc(4), nullptr);
  EXPECT_EQ(procs.newProc(-1), nullptr);
  procs.disposeProc(h);
  EXPECT_EQ(procs.lockProc(h, 1), nullptr); // disposed: refused, not touched
  // The second dispose must do nothing, or the live count would drop below its start.
  procs.disposeProc(h);
  EXPECT_EQ(LiveHandleCount(), before);
}

TEST_F(SuitesTest, PropertiesWatchCursorAndSeed) {
  PropertyProcs procs = MakePropertyProcs();
  intptr_t value = -1;
  EXPECT_EQ(procs.setPropertyProc(0, propWatchSuspension, 0, 1, nullptr), noErr);
  EXPECT_EQ(procs.getPropertyProc(0, propWatchSuspension, 0, &value, nullptr), noErr);
  EXPECT_EQ(value, 1);
  // Without a seed in the host the property counts as undefined, so a plug-in can tell \"no seed\"
  // from a seed of 0.
  EXPECT_EQ(procs.getPropertyProc(0, propRandomSeed, 0, &value, nullptr), errPlugInPropertyUndefined);
  host.seed = 1234;
  EXPECT_EQ(procs.getPropertyProc(0, propRandomSeed, 0, &value, nullptr), noErr);
  EXPECT_EQ(value, 1234);
  // The seed is the host's to set; a plug-in can read it but not change it.
  EXPECT_EQ(procs.setPropertyProc(0, propRandomSeed, 0, 5, nullptr), errPlugInPropertyUndefined);
}

TEST_F(SuitesTest, AbortAnswersTrueFromTheInjectedTile) {
  host.faults.abortAfterTiles = 2;
  // A limit of 2 answers false twice, then true on the third call.
  EXPECT_FALSE(HostTestAbort());
  EXPECT_FALSE(HostTestAbort());
  EXPECT_TRUE(HostTestAbort());
}

TEST_F(SuitesTest, ColourPickerUsesTheScriptedAnswerElseCancelsWithoutADisplay) {
  ColorServicesInfo info;
  info.colorComponents[0] = 300; // clamped before anyone sees it
  // No answer is scripted yet, so the call reports a cancel and the plug-in keeps its colour.
  EXPECT_EQ(HostColorServices(&info), userCanceledErr);
  // Stands in for the dialog: it gets the info by reference, and its change to component 1 reaches
  // the caller.
  host.colorPicker = [](ColorServicesInfo& i) {
    EXPECT_EQ(i.colorComponents[0], 255);
    i.colorComponents[1] = 77;
    return OSErr(noErr);
  };
  ASSERT_EQ(HostColorServices(&info), noErr);
  EXPECT_EQ(info.colorComponents[1], 77);
  EXPECT_EQ(info.resultGamutInfoValid, 1);
  // An unknown selector fails even with an answer scripted.
  info.selector = 5;
  EXPECT_NE(HostColorServices(&info), noErr);
}

} // namespace
} // namespace qlhost
