// Colour scales, the colour swatch and its picker.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "PluginsCommon/Cocoa/CColorSwatch.h"
#include "PluginsCommon/Cocoa/ColorConversions.h"
#include "PluginsCommon/Cocoa/tests/DialogTestSupport.h"
#include "PluginsCommon/Cocoa/tests/Readability.h"
#include "PluginsCommon/PluginGlobals.h"

// Found by argument-dependent lookup: RGBColor lives in the global namespace.
static bool operator==(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// GoogleTest prints a value through this function when a comparison fails; like the operator, it
// must stand in the type's own namespace to be found.
static void PrintTo(const RGBColor& c, std::ostream* os) {
  *os << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

namespace {

TEST(ColorConversions, ScalesMeetAtTheirEnds) {
  // The results are rounded to the nearest step: 128 * 32768 / 255 is 16448.25 and gives 16448,
  // while 1 * 32768 / 255 is about 128.502 and gives 129.
  EXPECT_EQ(Convert8bitTo16bitPSRGB(255, 128, 1), (RGBColor{32768, 16448, 129}));
  // The expected values are twice the host's, 16448 becoming 32896; 32768 doubled is 65536, one
  // more than 16 bits hold, so the top is 65535.
  EXPECT_EQ(ConvertPSToMac16bit(RGBColor{32768, 16448, 0}), (RGBColor{65535, 32896, 0}));
  EXPECT_EQ(Rval(RGBColor{32768, 0, 0}), 255);
  EXPECT_EQ(Gval(RGBColor{0, 16448, 0}), 128);
  EXPECT_EQ(Bval(RGBColor{0, 0, 129}), 1);
  EXPECT_EQ(ConvertMacToPS16bit(65535), 32768);
  EXPECT_EQ(RGBColorPSFromNSColor(Toolkit::Color{1, 1, 1, 1}), (RGBColor{32768, 32768, 32768}));
  EXPECT_EQ(RGBColorPSFromNSColor(NSColorFromRGBColorPS(RGBColor{16384, 0, 32768})), (RGBColor{16384, 0, 32768}));
  // Extended-range components are held to the scale instead of wrapping.
  EXPECT_EQ(RGBColorPSFromNSColor(Toolkit::Color{1.5, -0.2, 0.5, 1}), (RGBColor{32768, 0, 16384}));
}

TEST(ColorConversions, EveryEightBitValueSurvivesTheHostScale) {
  for (int v = 0; v <= 255; ++v) {
    // Going through all 256 values shows that the rounding merges no two neighbours, which a few
    // samples would not prove.
    const RGBColor host = Convert8bitTo16bitPSRGB(v, v, v);
    ASSERT_EQ(Rval(host), v);
    ASSERT_LE(host.red, 32768);
  }
}

TEST(ColorSwatch, FillsItsImageInsideTheBorderWithTheHighBytes) {
  CColorSwatch swatch;
  swatch.resize(66, 30);
  swatch.show();
  swatch.setSwatchColorPS(RGBColor{16448, 0, 32768});
  // The swatch keeps the doubled 16-bit scale and converts back when asked for the host's: 16448
  // is held as 32896 and read as 16448 again.
  EXPECT_EQ(swatch.swatchColor(), (RGBColor{32896, 0, 65535}));
  EXPECT_EQ(swatch.getSwatchColorPS(), (RGBColor{16448, 0, 32768}));
  const QImage& image = swatch.swatchBitmap().Image();
  // A border of one pixel on each side leaves 64 by 28 of the 66 by 30.
  ASSERT_EQ(image.size(), QSize(64, 28));
  // The image takes the high byte of each component: 32896 is 0x8080, which gives 128. The two
  // corners checked show that the fill reaches both ends.
  EXPECT_EQ(image.pixelColor(0, 0), QColor(128, 0, 255));
  EXPECT_EQ(image.pixelColor(63, 27), QColor(128, 0, 255));
  EXPECT_TRUE(swatch.text().isEmpty()); // a plain colour swatch shows no number
  // Zero is a number to show, so it must be told apart from having no title.
  swatch.setTitle(0);
  EXPECT_EQ(swatch.text(), QStringLiteral("0"));
  swatch.setTitle(42);
  EXPECT_EQ(swatch.text(), QStringLiteral("42"));
}

// A swatch's number is a read-out: readable on any colour, whether or not the swatch takes clicks
// (a slider's value swatch never does).
TEST(ColorSwatch, ItsNumberReadsOnEveryColour) {
  CColorSwatch swatch;
  swatch.resize(52, 22);
  swatch.show();
  swatch.setTitle(188);
  for (const bool enabled : {true, false}) {
    swatch.setEnabled(enabled);
    // The first 48 steps take 16 hues, 0 to 330 degrees, at brightness 255, 165 and 75. The last
    // 16 are greys from 13 to 252, among them the middle greys, where neither black nor white text
    // stands out strongly.
    for (int i = 0; i < 64; ++i) {
      // Round the hue circle at three brightnesses, and greys.
      const QColor colour = i < 48 ? QColor::fromHsv(i % 16 * 22, 255, 255 - (i / 16) * 90)
                                   : QColor(i * 17 % 256, i * 17 % 256, i * 17 % 256);
      // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535 and the high byte
      // is still the colour's own.
      swatch.setSwatchColor(RGBColor{uint16_t(colour.red() * 257), uint16_t(colour.green() * 257),
                                     uint16_t(colour.blue() * 257)});
      EXPECT_GE(DrawnTextContrast(swatch), 4.5) << colour.name().toStdString() << (enabled ? "" : " disabled");
    }
  }
}

TEST(PickerPrompt, IsALengthPrefixedMacRomanString) {
  const PickerPrompt plain = MakePickerPrompt(QStringLiteral("Pick the tint"));
  EXPECT_EQ(plain.bytes[0], 13);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.bytes + 1), 13), "Pick the tint");
  const PickerPrompt accented = MakePickerPrompt(QStringLiteral("Teinte \u00E9t\u00E9"));
  // Ten characters give ten bytes, since Mac Roman has one byte for each accented letter; in UTF-8
  // the same text would take twelve.
  EXPECT_EQ(accented.bytes[0], 10);
  EXPECT_EQ(accented.bytes[8], 0x8E); // é
  // What does not convert, or does not fit, falls back to the standard prompt.
  for (const QString& bad : {QStringLiteral("\u4E2D\u6587"), QString(255, QLatin1Char('x'))}) {
    const PickerPrompt fallback = MakePickerPrompt(bad);
    EXPECT_EQ(fallback.bytes[0], 14);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(fallback.bytes + 1), 14), "Choose a color");
  }
}

class SwatchPickerTest : public DialogTest {};

TEST_F(SwatchPickerTest, AChosenColourIsStoredAndSentOnceACancelledOneChangesNothing) {
  std::vector<std::array<int16_t, 3>> shown;
  // The picker callback reads this by reference, so changing it between the clicks turns the same
  // picker from accepting to cancelling.
  OSErr answer = noErr;
  options.colorPicker = [&](ColorServicesInfo& info) {
    shown.push_back({info.colorComponents[0], info.colorComponents[1], info.colorComponents[2]});
    EXPECT_EQ(info.resultGamutInfoValid, 1);
    EXPECT_EQ(info.pickerPrompt[0], 14);
    info.colorComponents[0] = 255;
    info.colorComponents[1] = 128;
    info.colorComponents[2] = 0;
    return answer;
  };
  const int16_t result = RunDialog([&](fixture::FixtureController& c) {
    auto* swatch = dynamic_cast<CColorSwatch*>(c.viewWithTag(fixture::kTintSwatch));
    ASSERT_NE(swatch, nullptr);
    const int before = fixture::Log().transforms;
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(swatch->swatchColor(), (RGBColor{65535, 32896, 0}));
    EXPECT_EQ(fixture::Log().transforms, before + 1) << "the action refreshes the preview once";
    EXPECT_EQ(gParams->tint, (RGBColor{32768, 16448, 0}));

    answer = userCanceledErr;
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(swatch->swatchColor(), (RGBColor{65535, 32896, 0}));
    // The callback writes the same components on both clicks, so it is the unchanged transform
    // count that shows the cancelled pick sent no action.
    EXPECT_EQ(fixture::Log().transforms, before + 1);
    Click(c, "okButton");
  });
  EXPECT_EQ(result, noErr);
  ASSERT_EQ(shown.size(), 2u);
  // The default tint (16448, 0, 32768) is offered as its high bytes.
  EXPECT_EQ(shown[0], (std::array<int16_t, 3>{128, 0, 255}));
  // The second picker opens with the colour chosen in the first, not with the default.
  EXPECT_EQ(shown[1], (std::array<int16_t, 3>{255, 128, 0}));
}

} // namespace
