// The Umbrafix dialog in-process, through the host's session: the start selector opens the real
// layout, and each test drives the controller from inside its modal loop.
#include <QAbstractButton>
#include <QLineEdit>

#include <cstring>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Host/Handles.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "Plugins/Umbrafix/Source/PUmbrafixController.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/Tonal/HueColor.h"

namespace {

using namespace umbrafix_dialog;
using namespace tonal_dialog;
using namespace testkit;

// GoogleTest builds a new fixture for each test, so a document or a setting changed in one does
// not carry over into the next.
class UmbrafixDialog : public ControllerDialog<PUmbrafixController> {
protected:
  UmbrafixDialog() : ControllerDialog("Umbrafix") {}
};

// Each value lies inside its row's range and differs from the row's default and from 0, so a field
// the dialog drops or resets cannot pass unnoticed.
const IntCase<Parameters> kIntFields[] = {
    {"adjustBlacks", &Parameters::adjustBlacks, -35}, {"grayInclude", &Parameters::grayInclude, 60},
    {"colorInclude", &Parameters::colorInclude, 70},  {"fromBrightness", &Parameters::fromBrightness, 20},
    {"toBrightness", &Parameters::toBrightness, 200}, {"brightnessSoftness", &Parameters::brightnessSoftness, 30},
    {"fromColor", &Parameters::fromColor, 100},       {"toColor", &Parameters::toColor, 900},
    {"colorSoftness", &Parameters::colorSoftness, 80}, {"highlights", &Parameters::highlights, 10},
    {"lights", &Parameters::lights, -20},             {"midtones", &Parameters::midtones, 30},
    {"darks", &Parameters::darks, -40},               {"blacks", &Parameters::blacks, 50},
};
const FlagCase<Parameters> kFlags[] = {{"useBrightnessRange", &Parameters::useBrightnessRange}};
const CarriedFields<Parameters> kFields{{kIntFields, kTonalPaneAndGraduatedInts<Parameters>},
                                        {kTonalFlags<Parameters>, kFlags},
                                        kMaskAndAlertColours<Parameters>};

// Every control the dialog's controller names by its tag is in the layout, the hue swatches and
// the hue range's label among them.
TEST_F(UmbrafixDialog, TheLayoutHoldsEveryTag) {
  Run([](PUmbrafixController& c) {
    std::vector<int32_t> tags = {1001, 2001, 1002, 2002, 1003, 2003, 4003, 5001, 1350, 2350, 1351, 2351, 1352,
                                 2352, 5002, 5012, 4100, 4101, 4102, 3301, 1301, 3309, 1302, 3310, 1303, 2303,
                                 3302, 3303, 3306, 3307, 3308, 3304, 3305, 3101, 1101, 1102, 1103, 2101, 2102,
                                 2103, 3102, 3103, 3104, 3105, 3106, 3201, 3204, 3202, 3203, 1401, 2401, 3401,
                                 1402, 3402};
    // Adds the five zones' sliders, 1201 to 1205, and their text fields, 2201 to 2205.
    for (int32_t zone = 0; zone < 5; ++zone) tags.insert(tags.end(), {1201 + zone, 2201 + zone});
    // EXPECT rather than ASSERT, so one run names all the missing tags.
    for (const int32_t tag : tags) EXPECT_NE(c.viewWithTag(tag), nullptr) << tag;
    // The test body runs inside the modal loop, so it has to close the dialog itself, by Cancel
    // here or by ok where the result must be kept.
    Cancel(c);
  });
}

TEST_F(UmbrafixDialog, SetThenGetRoundTripsEveryField) {
  Run([](PUmbrafixController& c) {
    // Starts from the live record, so the fields outside kFields hold usable values too.
    Parameters p = *gParams;
    kFields.Set(p);
    // The dropper is set on the controller rather than in p: setParameters has to leave it alone
    // and getParameters has to read it back from there.
    c.dropper = {11, 22, 1, 1};
    c.setParameters(&p);
    // Zeroed, so a field that getParameters does not write shows up as 0.
    Parameters q{};
    c.getParameters(&q);
    kFields.ExpectCarried(q, p);
    EXPECT_TRUE(q.activeMaskColor == p.maskColor) << "the painted mask is the swatch's";
    EXPECT_EQ(std::tuple(q.dropper.x, q.dropper.y, q.dropper.set, q.dropper.shown), std::tuple(11, 22, 1, 1));
    // The numbers are fromBrightness 20 and toColor 900 from kIntFields: setParameters has to
    // refresh the swatches' text as well as the sliders.
    EXPECT_EQ(Text(c, BrightnessSwatchOf(kFromBrightnessSlider)), QStringLiteral("20"));
    EXPECT_EQ(Text(c, kToHueSwatch), QStringLiteral("900"));
    Cancel(c);
  });
}

using SliderCase = testkit::SliderCase<Parameters>;
// The sliders for the range ends, 1350, 1351, 1301 and 1302, are not in this table; other tests
// here cover their values.
const SliderCase kSliders[] = {
    {1001, &Parameters::adjustBlacks},   {1002, &Parameters::grayInclude},    {1003, &Parameters::colorInclude},
    {1352, &Parameters::brightnessSoftness}, {1303, &Parameters::colorSoftness}, {1201, &Parameters::highlights},
    {1202, &Parameters::lights},         {1203, &Parameters::midtones},       {1204, &Parameters::darks},
    {1205, &Parameters::blacks},         {1101, &Parameters::gradDirection},  {1102, &Parameters::gradMidpoint},
    {1103, &Parameters::gradContrast},   {1401, &Parameters::antiPosterize},
    {1402, &Parameters::histogramScale, false},
};

TEST_F(UmbrafixDialog, EverySliderMovesItsFieldAndRefreshesThePreview) {
  Run([](PUmbrafixController& c) {
    // Sliders such as 1352, 1303 and 1101 depend on these boxes. A click toggles, so this counts
    // on all three starting off, which is their default.
    for (const int32_t box : {kColorRangeCheckBox, kGraduatedCheckBox, kBrightnessRangeCheckBox})
      Control<QAbstractButton>(c, box)->click();
    ExpectEverySliderMovesItsField<Parameters>(c, kSliders, *gParams);
    Cancel(c);
  });
}

using ToggleCase = testkit::ToggleCase<Parameters>;
const ToggleCase kToggles[] = {
    {5001, &Parameters::useBrightnessRange}, {3301, &Parameters::useColorRange}, {3304, &Parameters::maskOutOfRange},
    {3101, &Parameters::useGraduated},       {3102, &Parameters::showDirection}, {3103, &Parameters::photoMode},
    {3201, &Parameters::whitesAlert},        {3202, &Parameters::blacksAlert},
};

TEST_F(UmbrafixDialog, EveryCheckBoxAndSwatchChangesItsField) {
  Run([](PUmbrafixController& c) {
    ExpectEveryCheckBoxFlipsItsField<Parameters>(c, kToggles, *gParams);
    // Relies on the flips above having left both range boxes on; they start off, and one click
    // each enables these controls.
    for (const int32_t tag : {1350, 1351, 1352, 2352, 5012, 1301, 1302, 3311}) {
      EXPECT_TRUE(Enabled(c, tag)) << tag << ": enabled by its check box";
    }
    ExpectMaskAndAlertSwatchesTakeThePickedColour(c, *gParams, kMaskSwatch, kWhitesAlertSwatch, kBlacksAlertSwatch);
    // The painted colour follows the swatch at once, before any OK.
    EXPECT_TRUE(gParams->activeMaskColor == gParams->maskColor);
    Cancel(c);
  });
}

// With the brightness range on at 0..255 both hue swatches take its middle, 127, and white text.
TEST_F(UmbrafixDialog, HueSwatchesFollowTheBrightnessRange) {
  // The middle is an integer division: (0 + 255) / 2 = 127. With the range off, the ends are
  // ignored and hue 512 shows its own lightness, 250.
  EXPECT_EQ(HueSwatchLightness(true, 0, 255, 0), 127);
  EXPECT_EQ(HueSwatchLightness(false, 0, 255, 512), 250);
  const RGBColor expected{16320, 10537, 32768};
  EXPECT_TRUE(tonal::HueCircleSwatch(0, 127) == expected);
  Run([&](PUmbrafixController& c) {
    Parameters p = *gParams;
    // Only the from hue is set below; the brightness ends stay at 0 and 255 and the to hue at
    // 1023, their defaults, which the swaps further down count on.
    p.useBrightnessRange = p.useColorRange = 1;
    p.fromColor = 0;
    c.setParameters(&p);
    EXPECT_TRUE(c.getTextFieldSwatchColorPS(kFromHueSwatch) == expected);
    // Turning the range off gives the hue its own lightness back.
    Control<QAbstractButton>(c, kBrightnessRangeCheckBox)->click();
    EXPECT_TRUE(c.getTextFieldSwatchColorPS(kFromHueSwatch) == tonal::HueCircleSwatch(0));
    // Switches the range back on, so the swap is tried while the swatches depend on it.
    Control<QAbstractButton>(c, kBrightnessRangeCheckBox)->click();
    // Swaps the two ends, 0 and 255, and leaves from above to: a range may run backwards. The
    // numbers on the swatches have to follow.
    c.invertBrightness();
    EXPECT_EQ(c.getControlValue(kFromBrightnessSlider), 255);
    EXPECT_EQ(c.getControlValue(kToBrightnessSlider), 0);
    EXPECT_EQ(Text(c, BrightnessSwatchOf(kFromBrightnessSlider)), QStringLiteral("255"));
    // The hue ends swap in the same way, 0 with 1023; the handler has to work without a sender.
    c.doInvertColorRange(nullptr);
    EXPECT_EQ(c.getControlValue(kFromColorSlider), 1023);
    EXPECT_EQ(Text(c, kFromHueSwatch), QStringLiteral("1023"));
    Cancel(c);
  });
}

// A grey image: the mask swatch shows the stored colour's grey, the hue range and the colour
// inclusion are withheld; after OK both mask colours hold the grey.
TEST_F(UmbrafixDialog, GreyImagesWithholdColour) {
  // Must be replaced before Run, which opens the dialog on this document.
  document = qlhost::MakeDocument(plugInModeGrayScale, 200, 150, 100);
  Run([](PUmbrafixController& c) {
    // The default mask colour (25700, 0, 8224) is (100, 0, 32) in 8 bits; its mean is 44, and 44 *
    // 257 = 11308.
    const RGBColor grey{11308, 11308, 11308};
    EXPECT_TRUE(c.getSwatchColorPS(kMaskSwatch) == grey);
    EXPECT_FALSE(Enabled(c, kColorRangeCheckBox));
    EXPECT_EQ(c.getControlValue(kColorRangeCheckBox), 0);
    EXPECT_FALSE(Enabled(c, kColorIncludeSlider));
    // A withheld slider still shows the default, kDefaultColorInclude, rather than an empty or
    // zero value.
    EXPECT_EQ(c.getControlValue(kColorIncludeSlider), 25);
    // OK instead of Cancel, because the checks below read the record that it stores in the
    // session's handle.
    c.ok(nullptr);
  });
  const std::vector<uint8_t>* bytes = qlhost::HandleBytes(session->ParametersHandle());
  // ASSERT stops the test here, since the memcpy below would otherwise read through null or past
  // the end of a short handle.
  ASSERT_TRUE(bytes && bytes->size() >= sizeof(Parameters));
  Parameters kept;
  std::memcpy(&kept, bytes->data(), sizeof kept);
  EXPECT_TRUE(kept.maskColor == (RGBColor{11308, 11308, 11308}));
  EXPECT_TRUE(kept.activeMaskColor == (RGBColor{11308, 11308, 11308}));
}

TEST_F(UmbrafixDialog, ResetsRestoreTheirOwnSliders) {
  Run([](PUmbrafixController& c) {
    // 42 is not the default 0, so a reset that does nothing is caught.
    for (int32_t tag : {1001, 1201, 1202, 1203, 1204, 1205}) c.setSliderAndText(tag, 42);
    Control<QAbstractButton>(c, kResetButton)->click();
    EXPECT_EQ(c.getControlValue(1001), 0);
    // The zones have their own button, tried separately; 42 is passed on as the value they were
    // given above.
    ExpectZonesReset(c, kResetZonesButton, 42);
    Cancel(c);
  });
}

} // namespace
