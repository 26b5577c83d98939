// The Greycast record's own rules: defaults and mirrors, the keys a recorded descriptor leaves out,
// the method's enumerations, the image fields and the scan flag at a new record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Plugins/Greycast/Source/GreycastParameters.h"
#include "Plugins/Greycast/Source/GreycastStatistics.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

namespace {

// Packs four characters with the first in the top byte, the reverse of KeyText: "ShM1" becomes
// 0x53684D31. The text must hold four characters, since s[0] to s[3] are read without a length
// check. The uint8_t casts keep a negative char from spreading its sign over the higher bytes.
FourCC Code(const char* s) {
  return (FourCC(uint8_t(s[0])) << 24) | (FourCC(uint8_t(s[1])) << 16) | (FourCC(uint8_t(s[2])) << 8) | uint8_t(s[3]);
}

// The braces pick the character-list constructor, so the text is four characters long for any key,
// even 0.
std::string KeyText(FourCC k) {
  return {char(k >> 24), char(k >> 16), char(k >> 8), char(k)};
}

// The keys a descriptor written at the end of a run holds, in the order they are written.
std::string RecordedKeys(const Parameters& p) {
  std::string out;
  // Table order is the order of the expected strings. Rows with key 0 have nothing to record, and
  // the answer for the others depends on the record passed in, so the same table gives different
  // lists per method.
  for (const ControlDesc& row : kPluginIdentity.Controls) {
    if (row.key == 0 || IgnoreScriptParameter(row.key, &p)) continue;
    out += (out.empty() ? "" : " ") + KeyText(row.key);
  }
  return out;
}

TEST(GreycastParameters, DefaultsAndMirrors) {
  const Parameters p = testkit::Defaults<Parameters>();
  // Pins the size of the parameter table; a parameter added or removed has to change this number
  // too.
  EXPECT_EQ(kPluginIdentity.NumParams(), 59);
  for (int32_t v : {p.filterColorR, p.filterColorG, p.filterColorB, p.zoneARValue, p.zoneCGValue, p.zoneFBValue})
    EXPECT_EQ(v, 128);
  for (int32_t v : {p.pickedColorR, p.pickedColorB, p.changeToR, p.changeToB}) EXPECT_EQ(v, 255);
  EXPECT_TRUE(p.largePick);
  EXPECT_EQ(p.lightLimit, 255);
  EXPECT_EQ(p.target, 128);
  EXPECT_EQ(p.histogramZoom, 1);

  Parameters q = p;
  q.filterColorR = 255, q.filterColorG = 0, q.filterColorB = 128;
  ColorsToColor(&q);
  // 255 maps to 32768, and 128 to 128 x 32768 / 255 = 16448.
  EXPECT_TRUE(testkit::SameColor(q.filterColor, {32768, 0, 16448}));
  q.zoneColorD = {32768, 16448, 0};
  ColorToColors(&q);
  // The way back has to round: 16448 x 255 / 32768 is 127.998, which truncation would turn into
  // 127.
  EXPECT_EQ(std::vector<int32_t>({q.zoneDRValue, q.zoneDGValue, q.zoneDBValue}), std::vector<int32_t>({255, 128, 0}));
  // A hand-edited mirror beyond 255 stays the top colour instead of wrapping.
  q.changeToG = 300;
  ColorsToColor(&q);
  EXPECT_EQ(q.changeToColor.green, 32768);
}

// Whole strings are compared, so order counts as much as presence. In the grey-pick cases each
// zone of the method records its switch, but its adjustment and colour only when that switch is
// on. Method 4 uses useZoneC as the switch for the picked and change-to colours.
TEST(GreycastParameters, RecordedKeysFollowTheMethod) {
  struct Case {
    const char* what;
    void (*set)(Parameters&);
    const char* keys;
  } cases[] = {
      {"automatic from the lights", [](Parameters& p) { p.method = 0; },
       "Char Expr AtEx Offs Bpnt Lite Midt Drks OrCy GrMg YeBl AuPC FilR FilG FilB HsAP"},
      {"pick a colour, changed", [](Parameters& p) { p.method = 4, p.useZoneC = 1; },
       "Char Expr AtEx Offs Bpnt Lite Midt Drks OrCy GrMg YeBl FilR FilG FilB PkCR PkCG PkCB ChTR ChTG ChTB PicB HsAP"},
      {"pick a colour, kept", [](Parameters& p) { p.method = 4; },
       "Char Expr AtEx Offs Bpnt Lite Midt Drks OrCy GrMg YeBl FilR FilG FilB HsAP"},
      {"six greys, F only", [](Parameters& p) { p.method = 9, p.useZoneF = 1; },
       "Char Expr Offs Bpnt Lite Midt Drks ZnAB ZnBB ZnCB ZnDB ZnEB ZnFB AdjF ZFCR ZFCG ZFCB PicB HsAP"},
      {"three greys, A", [](Parameters& p) { p.method = 5, p.useZoneA = 1; },
       "Char Expr Offs Bpnt Lite Midt Drks ZnAB AdjA ZACR ZACG ZACB ZnBB ZnCB PicB HsAP"},
      {"correction filters with a range", [](Parameters& p) { p.method = 3, p.brightnessRange = 1; },
       "Char Expr AtEx Offs Bpnt Lite Midt Drks OrCy GrMg YeBl CoFi FilR FilG FilB BrtB DkLm LtLm Targ Soft HsAP"},
  };
  for (const Case& c : cases) {
    Parameters p = testkit::Defaults<Parameters>();
    c.set(p);
    EXPECT_EQ(RecordedKeys(p), c.keys) << c.what;
  }
}

// Codes do not simply follow the method number: 8 pairs with ShMA and 9 with ShM9.
TEST(GreycastParameters, MethodEnumerations) {
  Parameters p = testkit::Defaults<Parameters>();
  const FourCC type = MakeFourCC("ShMt");
  struct Case {
    const char* code;
    int16_t answer;
    int32_t method;
  } cases[] = {{"ShM1", 0, 0}, {"ShM5", 0, 4}, {"ShMA", 0, 8}, {"ShM9", 0, 9}, {"ShM0", -100, 77}, {"ShMB", -100, 77}};
  for (const Case& c : cases) {
    // 77 is no method, so finding it afterwards shows that a refused code left the output alone.
    int32_t out = 77;
    EXPECT_EQ(kPluginTraits.GetValueForEnum(type, Code(c.code), &p, out),
              c.answer)
        << c.code;
    EXPECT_EQ(out, c.method) << c.code;
  }
  // Methods outside 0..9 take the nearest end: 12 gives ShM9 and -3 gives ShM1.
  for (const auto& [method, code] : std::vector<std::pair<int32_t, const char*>>{
           {0, "ShM1"}, {7, "ShM8"}, {8, "ShMA"}, {9, "ShM9"}, {12, "ShM9"}, {-3, "ShM1"}}) {
    p.method = method;
    EXPECT_EQ(KeyText(kPluginTraits.GetEnumValue(type, 0, &p)), code) << method;
  }
  EXPECT_EQ(kPluginTraits.GetEnumValue(MakeFourCC("Othr"), 0, &p), 0u);
  int32_t out = 5;
  // An unknown type also answers 0 but writes nothing, so a 0 alone does not prove that the output
  // was set.
  EXPECT_EQ(kPluginTraits.GetValueForEnum(MakeFourCC("Othr"), MakeFourCC("ShM1"), &p, out), 0);
  EXPECT_EQ(out, 5);

  // The stored method is a plain integer: its range keeps the enumeration table's index valid.
  bool ranged = false;
  for (const ParamRange& r : kPluginIdentity.Ranges)
    if (r.offset == int32_t(offsetof(Parameters, method))) ranged = r.min == 0 && r.max == 9;
  EXPECT_TRUE(ranged);
}

// Modes 9 and 12 set isGrey together with isLab, so isGrey alone does not identify a grey image.
TEST(GreycastParameters, ImageFields) {
  struct Case {
    int mode;
    bool grey, rgb, cmyk, lab;
  } cases[] = {{1, 1, 0, 0, 0}, {3, 0, 1, 0, 0}, {11, 0, 1, 0, 0}, {4, 0, 0, 1, 0}, {13, 0, 0, 1, 0},
               {9, 1, 0, 0, 1}, {12, 1, 0, 0, 1}, {15, 1, 0, 0, 0}, {2, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {14, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    Parameters p{};
    SetImageModeFields(&p, c.mode);
    EXPECT_EQ(std::vector<bool>({bool(p.isGrey), bool(p.isRGB), bool(p.isCMYK), bool(p.isLab)}),
              std::vector<bool>({c.grey, c.rgb, c.cmyk, c.lab}))
        << c.mode;
  }
}

TEST(GreycastParameters, OnlyTheLiveRecordForgetsTheScan) {
  Parameters live{}, local{};
  Parameters* const previous = gParams;
  // InitParameters tells the live record by its address, so gParams must point at it before either
  // call.
  gParams = &live;
  gStats.scandone = true;
  // The local record goes first: once the live one has cleared the flag, this check could no
  // longer tell.
  InitParameters(&local);
  EXPECT_TRUE(gStats.scandone);
  InitParameters(&live);
  EXPECT_FALSE(gStats.scandone);
  // Without this, gParams would keep pointing at a local that ends with the test. The EXPECT
  // checks above carry on after a failure, so this line is still reached.
  gParams = previous;
}

} // namespace
