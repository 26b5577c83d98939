// What the Illumination record takes from the host, and a scripted direction on its way to the pass.
#include <gtest/gtest.h>

#include "Plugins/Illumination/Source/IlluminationPass.h"
#include "Plugins/TestKit/PassRunner.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

TEST(IlluminationParameters, ImageModeFieldsAndTransparency) {
  testkit::ExpectImageModeFlags<Parameters>(SetImageModeFields);
  FilterRecord record{};
  // The global is put back at the end, because it would otherwise point at a local record that is
  // gone once the test returns.
  FilterRecord* saved = gFilterRecord;
  gFilterRecord = &record;
  // A floating selection has a transparency plane but is no layer.
  struct Case { int16_t filterCase; bool layer; } cases[] = {
      {filterCaseFlatImageNoSelection, false},           {filterCaseFlatImageWithSelection, false},
      {filterCaseFloatingSelection, false},              {filterCaseEditableTransparencyNoSelection, true},
      {filterCaseEditableTransparencyWithSelection, true}, {filterCaseProtectedTransparencyWithSelection, true},
  };
  for (const Case& c : cases) {
    record.filterCase = c.filterCase;
    // Zeroed for each case, so a flag set by one filter case cannot pass for the result of the
    // next.
    Parameters p{};
    SetImageModeFields(&p, plugInModeRGBColor);
    EXPECT_EQ(bool(p.hasTransparency), c.layer) << c.filterCase;
  }
  gFilterRecord = saved;
}

TEST(IlluminationParameters, EveryKeyIsRecorded) {
  const Parameters p = testkit::Defaults<Parameters>();
  for (const ControlDesc& row : kPluginIdentity.Controls) EXPECT_FALSE(IgnoreScriptParameter(row.key, &p)) << row.name;
  // Pins the number of scripted controls: adding or dropping a row fails here until the count is
  // changed too.
  EXPECT_EQ(kPluginIdentity.Controls.size(), 13u);
}

// Whole turns are added or taken off until the angle lies in -180..180: 190 - 360 = -170 and -190
// + 360 = 170. Both ends stay as given, so 180 and -180 are not folded into one.
TEST(IlluminationParameters, ScriptedDirectionsAreWrappedOntoTheCircle) {
  struct Case { int32_t stored, slot; } cases[] = {
      {0, 0}, {180, 180}, {-180, -180}, {190, -170}, {-190, 170}, {270, -90}, {-360, 0}, {360, 0},
  };
  for (const Case& c : cases) {
    Parameters p = testkit::Defaults<Parameters>();
    p.direction = c.stored;
    // The fill writes by slot number into the shared array, so the full 256 entries are provided
    // even though one is read.
    int32_t slots[256] = {};
    FillIlluminationSlots(p, slots);
    EXPECT_EQ(slots[slot::direction], c.slot) << c.stored;
  }
}

} // namespace
