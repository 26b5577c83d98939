// The Vignetting dialog in-process: every control carries its field, the transparency box follows
// the image, the resets give their values, and the read-out pane follows the colour model.
#include <QAbstractButton>
#include <QLabel>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "Plugins/TestKit/PluginRun.h"
#include "Plugins/Vignetting/Source/PVignettingController.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

using namespace vignetting_dialog;
using namespace testkit;

// Fixes the controller type and the plug-in name, so that the tests below only choose a document
// and drive the open dialog.
class VignettingDialog : public ControllerDialog<PVignettingController> {
protected:
  VignettingDialog() : ControllerDialog("Vignetting") {}
};

// Pairs a control tag with its field and a test value. The values all differ, so two controls
// wired to each other's fields would show up as a wrong number. Spread is negative to cover the
// lower side of its range.
const SliderCase<Parameters> kSliders[] = {
    {1001, &Parameters::corners, true, 11},      {1002, &Parameters::cornerSize, true, 22},
    {1003, &Parameters::radius, true, 33},       {1004, &Parameters::spread, true, -44},
    {1005, &Parameters::contrast, true, 55},     {1006, &Parameters::extreme, true, 66},
    {1007, &Parameters::diffusion, true, 77},    {1008, &Parameters::raiseEdges, true, 8},
    {1009, &Parameters::lowerEdges, true, 9},    {1010, &Parameters::brightenEdges, true, 10},
    {1011, &Parameters::darkenEdges, true, 12},  {1012, &Parameters::raiseCentre, true, 13},
    {1013, &Parameters::lowerCentre, true, 14},  {1014, &Parameters::brightenCentre, true, 15},
    {1015, &Parameters::darkenCentre, true, 16}, {1202, &Parameters::lights, true, 150},
    {1203, &Parameters::midtones, true, 60},     {1204, &Parameters::darks, true, 190},
};

// Writes a full set of parameters into the controls, reads them back into a second set and
// compares the two. It then checks that the labels of the darken sliders follow the transparency
// box.
TEST_F(VignettingDialog, SetThenGetRoundTripsEveryField) {
  document = testkit::Pattern(plugInModeRGBColor, 200, 150, true); // a layer: transparency may be used
  Run([](PVignettingController& c) {
    Parameters p = *gParams;
    for (const auto& s : kSliders) p.*s.field = s.value;
    p.useTransparency = 1;
    p.whitesAlert = 1;
    p.blacksAlert = 0;
    p.whitesAlertColor = {0, 32768, 32768};
    p.blacksAlertColor = {16448, 0, 32768};
    p.previewMode = 3;
    p.tabIndex = 2;
    p.liveUpdate = 0;
    p.estimateTime = 0;
    c.setParameters(&p);
    Parameters q = p;
    // The copy is spoiled with -1, which no slider in the table uses, so a match below proves that
    // getParameters wrote the field.
    for (const auto& s : kSliders) q.*s.field = -1;
    // Both flags were set to 1 above, so they must be cleared for the same reason.
    q.useTransparency = q.whitesAlert = 0;
    c.getParameters(&q);
    for (const auto& s : kSliders) EXPECT_EQ(q.*s.field, s.value) << s.tag;
    EXPECT_EQ(q.useTransparency, 1);
    EXPECT_EQ(q.whitesAlert, 1);
    EXPECT_EQ(q.blacksAlert, 0);
    EXPECT_TRUE(q.whitesAlertColor == p.whitesAlertColor);
    EXPECT_TRUE(q.blacksAlertColor == p.blacksAlertColor) << "an alert that is off still keeps its colour";
    EXPECT_EQ(q.previewMode, 3);
    EXPECT_EQ(q.tabIndex, 2);
    EXPECT_EQ(q.liveUpdate, 0);
    EXPECT_EQ(q.estimateTime, 0);
    EXPECT_EQ(Text(c, kDarkenEdgesLabel), QStringLiteral("Transparent edges"));
    // The box was on, so this click switches transparency off, and the darken sliders go back to
    // being named for colour.
    Control<QAbstractButton>(c, kTransparencyCheckBox)->click();
    EXPECT_EQ(Text(c, kDarkenEdgesLabel), QStringLiteral("Darken edges"));
    EXPECT_EQ(Text(c, kDarkenCentreLabel), QStringLiteral("Darken centre"));
    Cancel(c);
  });
}

TEST_F(VignettingDialog, TransparencyIsOfferedOnlyOnLayersThatAreNeitherInkNorLab) {
  // The first two cases differ only in the layer, and the last two keep the layer and change the
  // mode, so each refusal has a single cause.
  struct Case { int16_t mode; bool layer, offered; } cases[] = {
      {plugInModeRGBColor, true, true}, {plugInModeRGBColor, false, false}, {plugInModeLabColor, true, false},
      {plugInModeCMYKColor, true, false},
  };
  for (const Case& k : cases) {
    document = testkit::Pattern(k.mode, 200, 150, k.layer);
    Run([&k](PVignettingController& c) {
      EXPECT_EQ(Enabled(c, kTransparencyCheckBox), k.offered) << k.mode;
      Parameters p = *gParams;
      // Transparency is requested even where the box is disabled. The dialog must then hand back
      // 0, not the value it was given.
      p.useTransparency = 1;
      c.setParameters(&p);
      c.getParameters(&p);
      EXPECT_EQ(p.useTransparency, k.offered) << k.mode;
      Cancel(c);
    });
  }
}

TEST_F(VignettingDialog, ResetsGiveTheirValues) {
  Run([](PVignettingController& c) {
    Parameters busy = *gParams;
    // Each slider starts away from its reset value, for example radius at 33 against 80, so a
    // reset that does nothing cannot pass.
    for (const auto& s : kSliders) busy.*s.field = s.value;
    // The last entry of each case belongs to another group and must keep its busy value: corners
    // stays 11 when the shape is reset, and radius stays 33 when the tone weights are.
    struct Case { int32_t button; std::vector<std::pair<int32_t Parameters::*, int32_t>> values; } cases[] = {
        {kResetShapeButton,
         {{&Parameters::radius, 80}, {&Parameters::spread, 0}, {&Parameters::contrast, 0},
          {&Parameters::extreme, 50}, {&Parameters::diffusion, 50}, {&Parameters::corners, 11}}},
        {kResetEdgesButton,
         {{&Parameters::raiseEdges, 0}, {&Parameters::lowerEdges, 0}, {&Parameters::brightenEdges, 0},
          {&Parameters::darkenEdges, 0}, {&Parameters::raiseCentre, 13}}},
        {kResetCentreButton,
         {{&Parameters::raiseCentre, 0}, {&Parameters::lowerCentre, 0}, {&Parameters::brightenCentre, 0},
          {&Parameters::darkenCentre, 0}, {&Parameters::darkenEdges, 12}}},
        {3205, {{&Parameters::lights, 100}, {&Parameters::midtones, 100}, {&Parameters::darks, 100},
                {&Parameters::radius, 33}}},
    };
    for (const auto& k : cases) {
      // Loaded again for every button, because the reset before it has already changed some of the
      // fields.
      c.setParameters(&busy);
      auto* button = Control<QAbstractButton>(c, k.button);
      ShowPageOf(c, button);
      button->click();
      // Read from gParams with no getParameters call in between, so the click itself must have
      // updated the live parameters.
      for (const auto& [field, value] : k.values) EXPECT_EQ(gParams->*field, value) << k.button;
    }
    Cancel(c);
  });
}

// Counts the visible read-out fields for each colour model; documents without a layer are used
// throughout.
TEST_F(VignettingDialog, TheReadOutFollowsTheColourModel) {
  struct Case { int16_t mode; int visible; const char* first; } cases[] = {
      {plugInModeRGBColor, 12, "dR:"}, {plugInModeLabColor, 2, "dL:"}, {plugInModeGrayScale, 2, "dK:"},
  };
  for (const Case& k : cases) {
    document = testkit::Pattern(k.mode, 200, 150, false);
    Run([&k](PVignettingController& c) {
      int visible = 0;
      // Tags 3404 to 3415 are twelve controls, so RGB shows all of them, while Lab and greyscale
      // show two.
      for (int32_t tag = 3404; tag <= 3415; ++tag) visible += c.controlIsHidden(tag) ? 0 : 1;
      EXPECT_EQ(visible, k.visible) << k.mode;
      Cancel(c);
    });
  }
}

} // namespace
