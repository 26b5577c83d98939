// The Sharpness dialog in-process, through the host's session: the start selector opens the real
// layout, and each test drives the controller from inside its modal loop.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include <gtest/gtest.h>

#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/Colors.h"
#include "Plugins/Sharpness/Source/PSharpnessController.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/Cocoa/ColorConversions.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

using namespace sharpness_dialog;
using namespace tonal_dialog;
using namespace testkit;

// Each test hands Run a body that works on the live controller and ends with Cancel, since the
// body runs inside the dialog's modal loop.
class SharpnessDialog : public ControllerDialog<PSharpnessController> {
protected:
  SharpnessDialog() : ControllerDialog("Sharpness") {}
};

// Paired fields get different numbers, such as surface 340 and edge 610 or fromBrightness 40 and
// toBrightness 200, so controls wired to each other's fields would fail the comparison. Blur size
// 29 has a fraction when shown in pixels, and direction is negative to cover the sign.
const IntCase<Parameters> kIntFields[] = {
    {"previewMode", &Parameters::previewMode, 3},   {"selectedTab", &Parameters::selectedTab, 2},
    {"method", &Parameters::method, 3},             {"antialias", &Parameters::antialias, 2},
    {"blurSize", &Parameters::blurSize, 29},        {"sharpenSurface", &Parameters::sharpenSurface, 340},
    {"sharpenEdge", &Parameters::sharpenEdge, 610}, {"fixEdges", &Parameters::fixEdges, 35},
    {"fixBlackEdges", &Parameters::fixBlackEdges, 65}, {"edgeDetection", &Parameters::edgeDetection, 45},
    {"softThreshold", &Parameters::softThreshold, 17}, {"hardThreshold", &Parameters::hardThreshold, 23},
    {"fromBrightness", &Parameters::fromBrightness, 40}, {"toBrightness", &Parameters::toBrightness, 200},
    {"fromColor", &Parameters::fromColor, 900},     {"toColor", &Parameters::toColor, 100},
    {"highlights", &Parameters::highlights, 10},    {"lights", &Parameters::lights, 20},
    {"midtones", &Parameters::midtones, 30},        {"darks", &Parameters::darks, 40},
    {"blacks", &Parameters::blacks, 50},            {"direction", &Parameters::direction, -90},
    {"midpoint", &Parameters::midpoint, 25},        {"contrast", &Parameters::contrast, 70},
};
const FlagCase<Parameters> kFlags[] = {
    {"liveUpdate", &Parameters::liveUpdate},       {"estimateTime", &Parameters::estimateTime},
    {"useGraduated", &Parameters::useGraduated},   {"showDirection", &Parameters::showDirection},
    {"luminanceOnly", &Parameters::luminanceOnly}, {"showEdges", &Parameters::showEdges},
    {"sync", &Parameters::sync},                   {"useBrightness", &Parameters::useBrightness},
    {"useColorRange", &Parameters::useColorRange}, {"maskUnchanged", &Parameters::maskUnchanged},
};
// The applied mask colour equals the chosen one here, as the dialog derives it from that one; a
// single-channel image makes them differ, as the last test shows.
const ColourCase<Parameters> kColours[] = {{&Parameters::maskColor, {8224, 25700, 0}},
                                           {&Parameters::appliedMaskColor, {8224, 25700, 0}},
                                           {&Parameters::edgeColor, {100, 200, 300}}};
const CarriedFields<Parameters> kFields{{kIntFields}, {kFlags}, kColours};

// The record through setParameters: and back, with no control missing from the layout.
Parameters RoundTrip(PSharpnessController& c, const Parameters& p) {
  // The controller gets a copy, so the caller's record stays as it was for comparing, and q starts
  // at zero, so a field getParameters leaves out cannot pass as carried unless 0 was sent.
  Parameters sent = p, q{};
  Toolkit::AssertionCapture capture;
  c.setParameters(&sent);
  c.getParameters(&q);
  EXPECT_TRUE(capture.Failures().empty()) << "every control the controller sets is in the layout";
  return q;
}

TEST_F(SharpnessDialog, SetThenGetRoundTripsEveryField) {
  Run([](PSharpnessController& c) {
    Parameters p = *gParams;
    kFields.Set(p);
    kFields.ExpectCarried(RoundTrip(c, p), p);
    EXPECT_EQ(Text(c, kFromColorSwatch), QStringLiteral("900"));
    EXPECT_EQ(Text(c, kBrightnessToSwatch), QStringLiteral("200"));
    Cancel(c);
  });
}

// Tenths of a pixel in the record, pixels with two decimals in the field: every stored size comes
// back as it went, and a typed size lands on the nearest tenth.
TEST_F(SharpnessDialog, BlurSizeFieldShowsPixelsAndRoundTripsWithoutDrift) {
  Run([](PSharpnessController& c) {
    Parameters p = *gParams;
    // Goes through all 1000 sizes, as a conversion that cuts off instead of rounding can lose a
    // tenth on some values only.
    for (int32_t blur = 0; blur <= 999; ++blur) {
      p.blurSize = blur;
      ASSERT_EQ(RoundTrip(c, p).blurSize, blur);
    }
    const std::pair<int32_t, const char*> shown[] = {{3, "0.30"}, {29, "2.90"}, {100, "10.00"}, {999, "99.90"}};
    for (const auto& [blur, text] : shown) {
      p.blurSize = blur;
      RoundTrip(c, p);
      EXPECT_EQ(Text(c, kBlurField), QString::fromLatin1(text)) << blur;
    }
    auto* field = Control<QLineEdit>(c, kBlurField);
    ShowPageOf(c, field);
    // 0.29 pixels is 2.9 tenths and must become 3, where cutting off would give 2.
    const std::pair<const char*, int32_t> typed[] = {{"1.5", 15}, {"0.29", 3}, {"2.9", 29}, {"57.3", 573}};
    for (const auto& [text, tenths] : typed) {
      // Qt does not report setText as a user's edit, so the handler is called by hand; that call
      // is what brings the slider and gParams up to date.
      field->setText(QString::fromLatin1(text));
      c.controlChanged(field);
      EXPECT_EQ(c.getControlValue(kBlurSlider), tenths) << text;
      EXPECT_EQ(gParams->blurSize, tenths) << text;
    }
    auto* slider = Control<QSlider>(c, kBlurSlider);
    // The slider counts tenths, so 20 has to show as 2.00.
    slider->setValue(20);
    c.controlChanged(slider);
    EXPECT_EQ(Text(c, kBlurField), QStringLiteral("2.00")) << "not the whole number the base pairing would copy";
    Cancel(c);
  });
}

TEST_F(SharpnessDialog, BlurOnlyMethodDisablesTheStrengthsAndKeepsBlurAndAntiAlias) {
  Run([](PSharpnessController& c) {
    auto* popup = Control<QComboBox>(c, kMethodPopup);
    for (int32_t method = 0; method <= kLastMethod; ++method) {
      ChooseItem(c, popup, method);
      // The last method is the blur-only one, the single case in which the strength controls are
      // greyed.
      const bool strengths = method != kLastMethod;
      for (const int32_t tag : kStrengthSliders) {
        EXPECT_EQ(Enabled(c, tag), strengths) << method << " " << tag;
        EXPECT_EQ(Enabled(c, tag + kLabelOffset), strengths) << method << " " << tag;
      }
      EXPECT_EQ(Enabled(c, kShowEdgesCheckBox), strengths) << method;
      EXPECT_EQ(Enabled(c, kSyncCheckBox), strengths) << method;
      EXPECT_TRUE(Enabled(c, kBlurSlider));
      EXPECT_TRUE(Enabled(c, kAntialiasPopup));
      EXPECT_EQ(gParams->method, method);
    }
    Cancel(c);
  });
}

TEST_F(SharpnessDialog, SyncKeepsTheDifferenceBetweenSurfaceAndEdge) {
  Run([](PSharpnessController& c) {
    // Mimics a user's move: sets the control and its field, then reports the change, which is when
    // linking and the record update happen.
    const auto move = [&](int32_t tag, int32_t value) {
      c.setSliderAndText(tag, value);
      c.controlChanged(c.viewWithTag(tag));
    };
    move(kSurfaceSlider, 100);
    move(kEdgeSlider, 200);
    move(kSurfaceSlider, 120);
    EXPECT_EQ(c.getControlValue(kEdgeSlider), 200) << "unlinked";
    // Puts the difference back to 200 - 100 = 100 before linking; from 120 it would be 80, and the
    // next move to 120 would leave the edge at 200.
    move(kSurfaceSlider, 100);
    move(kSyncCheckBox, 1);
    move(kSurfaceSlider, 120);
    EXPECT_EQ(c.getControlValue(kEdgeSlider), 220);
    EXPECT_EQ(Text(c, kEdgeSlider + kFieldOffset), QStringLiteral("220"));
    // The link works both ways: 250 less the difference of 100 pulls the surface to 150.
    move(kEdgeSlider, 250);
    EXPECT_EQ(c.getControlValue(kSurfaceSlider), 150);
    EXPECT_EQ(gParams->sharpenSurface, 150);
    EXPECT_EQ(gParams->sharpenEdge, 250);
    Cancel(c);
  });
}

TEST_F(SharpnessDialog, MaskIsOfferedOnlyWhileARangeIsOn) {
  Run([](PSharpnessController& c) {
    struct Case {
      bool hues, brightness, mask;
      bool boxEnabled, swatchEnabled;
    };
    // The box needs either range on; the swatch also needs the box ticked. The first case has the
    // box ticked yet both greyed, as no range is on.
    const Case cases[] = {{false, false, true, false, false}, {true, false, true, true, true},
                          {false, true, false, true, false}, {false, true, true, true, true}};
    for (const Case& k : cases) {
      Parameters p = *gParams;
      p.useColorRange = k.hues, p.useBrightness = k.brightness, p.maskUnchanged = k.mask;
      RoundTrip(c, p);
      EXPECT_EQ(Enabled(c, kMaskCheckBox), k.boxEnabled) << k.hues << k.brightness << k.mask;
      EXPECT_EQ(Enabled(c, kMaskSwatch), k.swatchEnabled) << k.hues << k.brightness << k.mask;
      EXPECT_EQ(Enabled(c, kFromColorSlider), k.hues);
      EXPECT_EQ(Enabled(c, kDarkLimitSlider), k.brightness);
      EXPECT_EQ(Enabled(c, kSwapBrightnessButton), k.brightness);
      // A greyed box keeps its tick, so turning a range back on brings the mask back as it was.
      EXPECT_EQ(c.getControlValue(kMaskCheckBox), k.mask ? 1 : 0) << "the value stays";
    }
    Cancel(c);
  });
}

TEST_F(SharpnessDialog, SwapsExchangeTheRangesEndsAndTheirSwatches) {
  Run([](PSharpnessController& c) {
    Parameters p = *gParams;
    p.useColorRange = 1, p.fromColor = 900, p.toColor = 100;
    p.useBrightness = 1, p.fromBrightness = 30, p.toBrightness = 220;
    RoundTrip(c, p);
    // Read before the click to compare afterwards. With the brightness range on, both ends are
    // drawn at (30 + 220) / 2 = 125, so the two colours differ by hue alone and must change places
    // exactly.
    const RGBColor from = c.getTextFieldSwatchColorPS(kFromColorSwatch), to = c.getTextFieldSwatchColorPS(kToColorSwatch);
    Control<QAbstractButton>(c, kSwapRangeButton)->click();
    EXPECT_EQ(c.getControlValue(kFromColorSlider), 100);
    EXPECT_EQ(c.getControlValue(kToColorSlider), 900);
    EXPECT_TRUE(c.getTextFieldSwatchColorPS(kFromColorSwatch) == to);
    EXPECT_TRUE(c.getTextFieldSwatchColorPS(kToColorSwatch) == from);
    EXPECT_EQ(Text(c, kFromColorSwatch), QStringLiteral("100"));
    EXPECT_EQ(gParams->fromColor, 100);
    // After this the lower limit, 220, is above the upper one, 30; the dialog keeps that order
    // rather than sorting the two.
    Control<QAbstractButton>(c, kSwapBrightnessButton)->click();
    EXPECT_EQ(c.getControlValue(kDarkLimitSlider), 220);
    EXPECT_EQ(Text(c, kBrightnessFromSwatch), QStringLiteral("220"));
    // A brightness swatch is the grey of its limit, so the upper one now shows 30 in all three
    // channels.
    EXPECT_TRUE(c.getTextFieldSwatchColorPS(kBrightnessToSwatch) == Convert8bitTo16bitPSRGB(30, 30, 30));
    EXPECT_EQ(gParams->toBrightness, 30);
    Cancel(c);
  });
}

TEST_F(SharpnessDialog, ZoneResetSetsTheFiveWeightsTo100) {
  Run([](PSharpnessController& c) {
    for (int32_t tag = kFirstZoneSlider; tag < kFirstZoneSlider + kZoneCount; ++tag) c.setSliderAndText(tag, 42);
    // The surface strength gets the same odd value so that a reset reaching beyond the five zones
    // would show.
    c.setSliderAndText(kSurfaceSlider, 42);
    Control<QAbstractButton>(c, kResetZonesButton)->click();
    for (int32_t tag = kFirstZoneSlider; tag < kFirstZoneSlider + kZoneCount; ++tag) {
      EXPECT_EQ(c.getControlValue(tag), 100) << tag;
      EXPECT_EQ(Text(c, tag + kFieldOffset), QStringLiteral("100")) << tag;
    }
    EXPECT_EQ(c.getControlValue(kSurfaceSlider), 42);
    // The click alone has to update the record; getParameters is not called here.
    EXPECT_EQ(gParams->blacks, 100);
    Cancel(c);
  });
}

// A limit range of 0..255 puts both hue swatches at luminance 127: white text on either.
TEST_F(SharpnessDialog, SwatchTextIsWhiteOnDarkSwatches) {
  Run([](PSharpnessController& c) {
    Parameters p = *gParams;
    p.useColorRange = 1, p.fromColor = 512, p.toColor = 0;
    const auto textOf = [&](int32_t tag) { return Control<QWidget>(c, tag)->palette().color(QPalette::Text); };
    RoundTrip(c, p);
    EXPECT_EQ(textOf(kFromColorSwatch), Toolkit::ControlTextColor()) << "hue 512 is drawn at 250";
    EXPECT_EQ(textOf(kToColorSwatch), QColor(Qt::white)) << "hue 0 is drawn at 100";
    // Hue 512 drops from 250 to (0 + 255) / 2 = 127, so its text turns white; where between the
    // two the change happens is not pinned down here.
    p.useBrightness = 1, p.fromBrightness = 0, p.toBrightness = 255;
    RoundTrip(c, p);
    EXPECT_EQ(textOf(kFromColorSwatch), QColor(Qt::white));
    EXPECT_EQ(textOf(kToColorSwatch), QColor(Qt::white));
    // The limits' own swatches are greys of 0 and 255, so only the second keeps the normal text
    // colour.
    EXPECT_EQ(textOf(kBrightnessFromSwatch), QColor(Qt::white));
    EXPECT_EQ(textOf(kBrightnessToSwatch), Toolkit::ControlTextColor());
    Cancel(c);
  });
}

TEST_F(SharpnessDialog, SingleChannelImageGreysTheMaskAndOffersNoHues) {
  Uniform(plugInModeGrayScale, {90});
  Run([](PSharpnessController& c) {
    Parameters p = *gParams;
    p.maskColor = {30000, 3000, 300};
    // The two flags fare differently: the hue range comes back as 0, while luminanceOnly is merely
    // greyed and keeps its 1.
    p.useColorRange = 1, p.luminanceOnly = 1;
    const Parameters q = RoundTrip(c, p);
    EXPECT_EQ(q.useColorRange, 0);
    EXPECT_FALSE(Enabled(c, kColorRangeCheckBox));
    EXPECT_FALSE(Enabled(c, kLuminanceOnlyCheckBox));
    EXPECT_EQ(q.luminanceOnly, 1) << "its value stays";
    EXPECT_TRUE(q.maskColor == (RGBColor{30000, 3000, 300})) << "the colour the user chose";
    // The applied colour is the mean of the chosen channels: (30000 + 3000 + 300) / 3 = 11100 in
    // each.
    EXPECT_TRUE(q.appliedMaskColor == (RGBColor{11100, 11100, 11100}));
    Cancel(c);
  });
}

} // namespace
