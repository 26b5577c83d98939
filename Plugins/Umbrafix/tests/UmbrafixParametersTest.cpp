// What the Umbrafix record takes from the host's image mode, and the keys a record leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Plugins/TestKit/PassRunner.h"
#include "Plugins/Umbrafix/Source/UmbrafixParameters.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

// The two fields are separate answers, not opposites: modes 9 and 12 set neither, so a mode absent
// from one group need not belong to the other.
TEST(UmbrafixParameters, ImageModeFields) {
  testkit::ExpectImageModeFlags<Parameters>(SetImageModeFields);
  struct Case { int32_t mode; bool oneChannel, colourInclude; } cases[] = {
      {1, true, false}, {8, true, false},  {10, true, false}, {15, true, false}, {9, false, false},
      {12, false, false}, {3, false, true}, {11, false, true}, {4, false, true},  {7, false, true},
  };
  for (const Case& c : cases) {
    // A fresh zeroed record for each mode keeps a flag set by one case from showing up in the
    // next.
    Parameters p{};
    SetImageModeFields(&p, c.mode);
    EXPECT_EQ(bool(p.is1Channel), c.oneChannel) << c.mode;
    EXPECT_EQ(bool(p.colorIncludeEnabled), c.colourInclude) << c.mode;
  }
}

TEST(UmbrafixParameters, RangeAndGraduatedKeysAreRecordedOnlyWithTheirSwitch) {
  using Case = testkit::IgnoredKeyCase<Parameters>;
  // The member pointer names the switch a key is tied to, so a key moved to another switch needs
  // its row changed here. Rows with nullptr tie their key to no switch.
  static const Case cases[] = {
      {"GRDc", &Parameters::useGraduated}, {"GRDd", &Parameters::useGraduated},
      {"GRDi", &Parameters::useGraduated}, {"GRDm", &Parameters::useGraduated},
      {"GRDp", &Parameters::useGraduated}, {"GRDs", &Parameters::useGraduated},
      {"FrBR", &Parameters::useBrightnessRange}, {"ToBR", &Parameters::useBrightnessRange},
      {"SofB", &Parameters::useBrightnessRange}, {"FrCl", &Parameters::useColorRange},
      {"ToCl", &Parameters::useColorRange},      {"SofC", &Parameters::useColorRange},
      {"GRDu", nullptr}, {"UseB", nullptr}, {"ColU", nullptr}, {"MOOR", nullptr}, {"Blck", nullptr},
  };
  testkit::ExpectIgnoredKeysFollowTheirSwitches<Parameters>(cases);
}

// Every key the record writes reads back on a replay: the mask switch and the direction line too.
TEST(UmbrafixParameters, EveryRecordedKeyIsAnnounced) {
  std::vector<DescriptorKeyID> announced;
  // The array carries no length and ends at a zero key; a zero in the middle would cut the list
  // short and fail the count below.
  for (const DescriptorKeyID* k = kPluginIdentity.DESCRIPTOR_ARRAY; *k; ++k) announced.push_back(*k);
  // The search below finds missing keys only; the equal count also catches a key announced without
  // a control row.
  EXPECT_EQ(announced.size(), kPluginIdentity.Controls.size());
  for (const ControlDesc& row : kPluginIdentity.Controls)
    EXPECT_NE(std::find(announced.begin(), announced.end(), row.key), announced.end()) << row.name;
  EXPECT_EQ(announced.front(), MakeFourCC("Blck"));
}

} // namespace
