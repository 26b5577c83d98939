// The plug-in's registry entry through the host's registry and descriptor suites.
#include "PluginsCommon/RegistryParameters.h"

#include <cstring>

#include "PluginsCommon/tests/params/HostFixture.h"

namespace {

using qlhost::Descriptor;
using namespace testplugin;

constexpr FourCC kWinP = MakeFourCC("WinP");
constexpr FourCC kMask = MakeFourCC("Mask");

// Builds a stored colour: three 32-bit channels in the machine's own byte order, 12 bytes in all.
// The channels are wider than the 16 bits of an RGBColor, which lets a test store values out of
// range.
std::vector<uint8_t> ColorItem(uint32_t r, uint32_t g, uint32_t b) {
  const uint32_t channels[3] = {r, g, b};
  std::vector<uint8_t> bytes(sizeof channels);
  std::memcpy(bytes.data(), channels, sizeof channels);
  return bytes;
}

class RegistryParametersTest : public HostFixture {};

TEST_F(RegistryParametersTest, TheFirstRunFindsNothingAndKeepsTheDefaults) {
  EXPECT_EQ(ReadRegistryParameters(gParams), errNothingRegistered);
  // Compares the whole record byte by byte, so a write to any field is noticed. The temporary from
  // Defaults() lives until the end of the full expression, long enough for memcmp.
  EXPECT_EQ(std::memcmp(&params_, &(const Parameters&)Defaults(), sizeof params_), 0);
  EXPECT_EQ(state().Count("ReadRegistryParametersDone"), 0);
}

TEST_F(RegistryParametersTest, LiveValuesRoundTripIncludingFullColoursAndPoints) {
  // A negative and a large coordinate together show that the two halves of the packed point keep
  // their sign and don't spill into each other.
  params_.windowPosition = Point{-3, 700};
  params_.amount = -100;
  params_.registryOnly = 1;
  params_.maskColor = RGBColor{32768, 1, 32767};
  params_.anchor = Point{-1, 2};
  ASSERT_EQ(WriteRegistryParameters(true), 0);
  EXPECT_EQ(state().Count("WriteRegistryParametersDone"), 1);

  // Reads into a separate record with default values, so a match has to come from the stored entry
  // and not from the live parameters.
  Parameters read = Defaults();
  ASSERT_EQ(ReadRegistryParameters(&read), 0);
  EXPECT_EQ(read.windowPosition.v, -3);
  EXPECT_EQ(read.windowPosition.h, 700);
  EXPECT_EQ(read.amount, -100);
  EXPECT_EQ(read.registryOnly, 1);
  EXPECT_EQ(read.maskColor.red, 32768);
  EXPECT_EQ(read.maskColor.green, 1);
  EXPECT_EQ(read.maskColor.blue, 32767);
  EXPECT_EQ(read.anchor.v, -1);
  EXPECT_EQ(read.anchor.h, 2);
  EXPECT_EQ(state().Count("ReadRegistryParametersDone"), 1);
}

// An entry of another version may lack rows or carry a damaged one: the others still load.
TEST_F(RegistryParametersTest, MissingAndDamagedItemsLeaveOnlyTheirOwnFields) {
  ASSERT_EQ(WriteRegistryParameters(true), 0);
  Descriptor entry = *StoredEntry();
  entry.Erase(kAmount);
  entry.PutData(kMask, {1, 2, 3, 4, 5, 6}); // a colour item must be 12 bytes
  entry.PutInteger(kRadius, 33);
  Store(entry);

  // 77 is neither the default nor the stored amount, so finding it afterwards proves that a
  // missing item leaves the field alone instead of resetting it.
  params_.amount = 77;
  EXPECT_EQ(ReadRegistryParameters(gParams), 0);
  EXPECT_EQ(params_.amount, 77);
  EXPECT_EQ(params_.radius, 33);
  EXPECT_EQ(params_.maskColor.red, Defaults().maskColor.red);
  EXPECT_EQ(state().Count("ReadRegistryParametersDone"), 1);
}

TEST_F(RegistryParametersTest, AnItemOfTheWrongTypeIsTheResultButLaterRowsStillLoad) {
  ASSERT_EQ(WriteRegistryParameters(true), 0);
  Descriptor entry = *StoredEntry();
  entry.Erase(kAmount);
  entry.PutBoolean(kAmount, true);
  // The halves are 9 and 8, and their sum 17 doesn't depend on which half becomes v and which h.
  // The point's row comes after the bad amount, so it also shows that the loop went on.
  entry.PutInteger(MakeFourCC("Anch"), 0x00090008);
  Store(entry);
  EXPECT_EQ(ReadRegistryParameters(gParams), qlhost::errAECoercionFail);
  EXPECT_EQ(params_.anchor.v + params_.anchor.h, 17);
  // The Done hook is reserved for a read without errors, even though most fields were loaded.
  EXPECT_EQ(state().Count("ReadRegistryParametersDone"), 0);
}

TEST_F(RegistryParametersTest, StoredValuesAreClamped) {
  Descriptor entry;
  entry.PutInteger(kAmount, -5000);
  entry.PutInteger(MakeFourCC("PrvM"), 99);
  // 32768 is the largest channel value, so 65535 and 40000 both end there. 0x12345 loses its upper
  // bits first and becomes 0x2345, which is in range.
  entry.PutData(kMask, ColorItem(0xFFFF, 40000, 0x12345));
  Store(entry);
  ReadRegistryParameters(gParams);
  EXPECT_EQ(params_.amount, -100);
  EXPECT_EQ(params_.previewMode, 4);
  EXPECT_EQ(params_.maskColor.red, 32768);
  EXPECT_EQ(params_.maskColor.green, 32768);
  EXPECT_EQ(params_.maskColor.blue, 0x2345); // the low 16 bits are kept, then clamped
}

TEST_F(RegistryParametersTest, StoringTheDialogStateKeepsTheStoredFilterValues) {
  for (bool stored : {false, true}) {
    // Each pass starts without an entry; otherwise the order of the two cases would matter.
    host_.registry->Erase(kRegistryKey);
    if (stored) {
      params_.amount = 60;
      ASSERT_EQ(WriteRegistryParameters(true), 0);
    }
    // The live amount now differs from both the stored 60 and the default, so it would be
    // recognised if a dialog-state write let it through. Without an earlier entry the filter
    // values are written as defaults.
    params_.amount = -60;
    params_.windowPosition = Point{5, 6};
    params_.estimateTime = 0;
    params_.tabIndex = 2;
    ASSERT_EQ(WriteRegistryParameters(false), 0);
    Parameters read = Defaults();
    ASSERT_EQ(ReadRegistryParameters(&read), 0);
    EXPECT_EQ(read.amount, stored ? 60 : Defaults().amount);
    EXPECT_EQ(read.windowPosition.h, 6);
    EXPECT_EQ(read.estimateTime, 0);
    EXPECT_EQ(read.tabIndex, 2);
    EXPECT_EQ(params_.amount, -60); // the live record is untouched
  }
}

TEST_F(RegistryParametersTest, AHostWithoutTheBasicSuiteGetsNothingAndChangesNothing) {
  // Every other suite is acquired through the basic suite, so without it both calls have to give
  // up before they touch anything.
  record_.sSPBasic = nullptr;
  EXPECT_EQ(ReadRegistryParameters(gParams), errPlugInHostInsufficient);
  EXPECT_EQ(WriteRegistryParameters(true), errPlugInHostInsufficient);
  EXPECT_FALSE(StoredEntry().has_value());
}

TEST_F(RegistryParametersTest, EverySuiteAcquiredIsReleasedOnEveryPath) {
  // The order builds up the states: no entry, an entry made by a cancel, a full entry over it, and
  // a read that finds everything.
  ReadRegistryParameters(gParams);          // nothing stored
  WriteRegistryParameters(false);           // first cancel
  WriteRegistryParameters(true);
  ReadRegistryParameters(gParams);
  host_.faults.missingSuite = kPSActionDescriptorSuite;
  EXPECT_NE(ReadRegistryParameters(gParams), 0);
  // A fault that stops the work halfway must leave the balance at zero as well, and the
  // descriptors created on the way must be freed along with the suites.
  for (const auto& [name, count] : host_.suiteCounts) EXPECT_EQ(count.Outstanding(), 0) << name;
  EXPECT_TRUE(host_.actionDescriptors.empty());
}

} // namespace
