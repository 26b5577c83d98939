// The Contourink record's own rules: its defaults, the two colour forms, the keys a descriptor
// leaves out, the enumerations, the registry's boolean output choice and the tile margin.
#include <gtest/gtest.h>

#include <cstring>

#include "Plugins/Contourink/Source/ContourinkParameters.h"
#include "Plugins/Contourink/Source/ContourinkTilesManager.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

namespace {

// The comparison is exact, so a conversion that lands one 16-bit step off fails the test.
bool Same(const RGBColor& c, uint16_t r, uint16_t g, uint16_t b) { return c.red == r && c.green == g && c.blue == b; }

// Points the plug-in's globals at a host record and a parameters record for one test.
struct HostScope {
  FilterRecord record{};
  Parameters params{};
  // Default member initialisers run before the constructor body, so these two fields capture the
  // globals before the body replaces them. Nested scopes therefore unwind correctly.
  FilterRecord* previousRecord = gFilterRecord;
  Parameters* previousParams = gParams;
  // With no arguments the host describes a flat RGB image without a selection, a case in which the
  // parameters report neither transparency nor grey.
  HostScope(int32_t mode = plugInModeRGBColor, int16_t filterCase = filterCaseFlatImageNoSelection) {
    record.imageMode = int16_t(mode);
    record.filterCase = filterCase;
    // The colours in the image's space; the RGB form alone would be what an RGB image shows.
    record.foreground = {9999, 9999, 9999};
    const FilterColor fore = {0, 128, 255, 0}, back = {255, 128, 1, 0};
    std::memcpy(record.foreColor, fore, sizeof fore);
    std::memcpy(record.backColor, back, sizeof back);
    // InitParameters receives only the parameters, yet it fills hostForeColor and hostBackColor
    // from the host's colours. The record must therefore be complete and reachable through the
    // global before that call.
    gFilterRecord = &record;
    InitParameters(&params);
    gParams = &params;
  }
  // Both globals point at members of this object, so leaving them set would let a later test reach
  // a destroyed record.
  ~HostScope() {
    gFilterRecord = previousRecord;
    gParams = previousParams;
  }
};

TEST(ContourinkParameters, Defaults) {
  HostScope host;
  const Parameters& p = host.params;
  EXPECT_EQ(p.Edge, 0);
  EXPECT_EQ(p.CLnM, 0);
  EXPECT_EQ(p.BlWt, 1);
  EXPECT_EQ(p.Tran, 0);
  EXPECT_EQ(p.Thrh, 220);
  EXPECT_EQ(p.Widt, 1);
  EXPECT_EQ(p.Dirc, 45);
  EXPECT_EQ(p.NFlt, 20);
  EXPECT_EQ(p.previewMode, 1);
  EXPECT_EQ(p.liveUpdate, 1);
  EXPECT_EQ(p.estimateTime, 1);
  EXPECT_TRUE(Same(p.FCol, 0, 0, 0));
  EXPECT_TRUE(Same(p.BCol, 32768, 32768, 32768));
  EXPECT_EQ(p.FClR + p.FClG + p.FClB, 0);
  EXPECT_EQ(p.BClR, 255);
  EXPECT_EQ(p.BClG, 255);
  EXPECT_EQ(p.BClB, 255);
  // Full scale is 32768 rather than 65535, and an 8-bit value v becomes v * 32768 / 255, rounded.
  // So 128 gives 16448.25 and is kept as 16448, while 1 gives 128.5 and is kept as 129.
  EXPECT_TRUE(Same(p.hostForeColor, 0, 16448, 32768));
  EXPECT_TRUE(Same(p.hostBackColor, 32768, 16448, 129));
}

TEST(ContourinkParameters, HostFieldsFollowTheImage) {
  // Only the two editable transparency cases offer transparency; protected transparency and a
  // floating selection do not. Grey covers greyscale and duotone at both depths, while CMYK, Lab
  // and multichannel count as colour even though they are not RGB.
  struct Case {
    int32_t mode;
    int16_t filterCase;
    bool transparency, grey;
  } cases[] = {
      {plugInModeRGBColor, filterCaseFlatImageNoSelection, false, false},
      {plugInModeRGBColor, filterCaseFlatImageWithSelection, false, false},
      {plugInModeRGBColor, filterCaseEditableTransparencyNoSelection, true, false},
      {plugInModeRGBColor, filterCaseEditableTransparencyWithSelection, true, false},
      {plugInModeRGBColor, filterCaseProtectedTransparencyNoSelection, false, false},
      {plugInModeRGBColor, filterCaseProtectedTransparencyWithSelection, false, false},
      {plugInModeRGBColor, filterCaseFloatingSelection, false, false},
      {plugInModeGrayScale, filterCaseFlatImageNoSelection, false, true},  {plugInModeDuotone, filterCaseFlatImageNoSelection, false, true},
      {plugInModeGray16, filterCaseFlatImageNoSelection, false, true},     {plugInModeDuotone16, filterCaseFlatImageNoSelection, false, true},
      {plugInModeCMYKColor, filterCaseFlatImageNoSelection, false, false}, {plugInModeLabColor, filterCaseFlatImageNoSelection, false, false},
      {plugInModeMultichannel, filterCaseFlatImageNoSelection, false, false},
  };
  for (const Case& c : cases) {
    // A fresh scope for each case reruns InitParameters, so no flag carries over from the case
    // before.
    HostScope host(c.mode, c.filterCase);
    EXPECT_EQ(host.params.transparencyAvailable != 0, c.transparency) << c.mode << "/" << c.filterCase;
    EXPECT_EQ(host.params.greyImage != 0, c.grey) << c.mode;
  }
}

TEST(ContourinkParameters, ColourFormsConvertBothWays) {
  HostScope host;
  Parameters& p = host.params;
  // A settings file or descriptor's integers give the host colours.
  p.FClR = 255, p.FClG = 128, p.FClB = 0;
  p.BClR = 1, p.BClG = 300, p.BClB = -4; // outside 0..255: clamped before the conversion
  ReadScriptParametersDone(&p);
  EXPECT_TRUE(Same(p.FCol, 32768, 16448, 0));
  // 300 is held to 255 and becomes 32768, and -4 is held to 0. Without the clamp they would fall
  // outside the 0 to 32768 range of the 16-bit form.
  EXPECT_TRUE(Same(p.BCol, 129, 32768, 0));
  // A registry entry's colours give the integers.
  p.FCol = {32768, 16448, 0};
  p.BCol = {16384, 0, 129};
  // This hook takes no argument and works on gParams, which the scope has pointed at the same
  // record as p.
  kPluginTraits.ReadRegistryParametersDone();
  EXPECT_EQ(p.FClR, 255);
  EXPECT_EQ(p.FClG, 128);
  EXPECT_EQ(p.FClB, 0);
  // 16384 lies exactly at 127.5 and is expected as 127, yet 16448 above lies at about 127.998 and
  // must give 128. Neither plain truncation nor rounding halves upwards satisfies both lines.
  EXPECT_EQ(p.BClR, 127);
  EXPECT_EQ(p.BClB, 1);
  // Each 8-bit value must survive the trip to 16 bits and back, or settings would drift every time
  // they are loaded and stored.
  for (int32_t v = 0; v <= 255; ++v) {
    p.FClG = v;
    ColorsToColor(&p);
    // An impossible value is planted so that the check passes only if ColorToColors really writes
    // the field.
    p.FClG = -1;
    ColorToColors(&p);
    ASSERT_EQ(p.FClG, v);
  }
  EXPECT_TRUE(Same(Convert8bitTo16bitPSM(255, 128, 1), 32768, 16448, 129));
}

TEST(ContourinkParameters, ARecordLeavesOutTheKeysItsChoicesDoNotUse) {
  const char kColours[][5] = {"FClR", "FClG", "FClB", "BClR", "BClG", "BClB"};
  // The flags say which keys are kept: colours only when BlWt is 0, Dirc only for Edge 1, NFlt
  // only for Edge 0, and Widt for Edge 1 and 2.
  struct Case {
    int32_t edge, blackOnWhite;
    bool colours, direction, noise, width;
  } cases[] = {
      {0, 1, false, false, true, false},
      {1, 1, false, true, false, true},
      {2, 1, false, false, false, true},
      {0, 0, true, false, true, false},
      {2, 0, true, false, false, true},
  };
  for (const Case& c : cases) {
    Parameters p = testkit::Defaults<Parameters>();
    p.Edge = c.edge;
    p.BlWt = c.blackOnWhite;
    // IgnoreScriptParameter answers true for a key to leave out, so it is negated to compare with
    // the table's "kept" flags.
    for (const auto& key : kColours) EXPECT_EQ(!IgnoreScriptParameter(MakeFourCC(key), &p), c.colours) << key;
    EXPECT_EQ(!IgnoreScriptParameter(MakeFourCC("Dirc"), &p), c.direction) << c.edge;
    EXPECT_EQ(!IgnoreScriptParameter(MakeFourCC("NFlt"), &p), c.noise) << c.edge;
    EXPECT_EQ(!IgnoreScriptParameter(MakeFourCC("Widt"), &p), c.width) << c.edge;
    const char kAlways[][5] = {"Thrh", "Edge", "BlWt", "Tran", "CLnM"};
    for (const auto& always : kAlways)
      EXPECT_FALSE(IgnoreScriptParameter(MakeFourCC(always), &p)) << always;
  }
}

TEST(ContourinkParameters, EnumerationsBothWaysAndNeverPastTheirLists) {
  Parameters p = testkit::Defaults<Parameters>();
  struct Case {
    char type[5], code[5];
    // The index is the position in the type's list, not the digit in the code: CLM4 comes first in
    // Clen and CLM1 fourth. ShMt and OtCl both use ShM codes, so a code can only be looked up
    // together with its type.
    int32_t index;
  } cases[] = {{"ShMt", "ShM0", 0}, {"ShMt", "ShM2", 2}, {"OtCl", "ShM4", 0}, {"OtCl", "ShM3", 1},
               {"Clen", "CLM4", 0}, {"Clen", "CLM2", 1}, {"Clen", "CLM3", 2}, {"Clen", "CLM1", 3},
               {"Clen", "CLM5", 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(kPluginTraits.GetEnumValue(MakeFourCC(c.type), uint32_t(c.index), &p), MakeFourCC(c.code)) << c.code;
    int32_t out = -1;
    EXPECT_EQ(kPluginTraits.GetValueForEnum(MakeFourCC(c.type), MakeFourCC(c.code), &p, out), 0) << c.code;
    EXPECT_EQ(out, c.index) << c.code;
  }
  // A lookup that fails, whether the code belongs to another type or the type is unknown, returns
  // -100 and must leave the caller's value alone; 77 shows that nothing was written.
  int32_t out = 77;
  EXPECT_EQ(kPluginTraits.GetValueForEnum(MakeFourCC("Clen"), MakeFourCC("ShM1"), &p, out), -100);
  EXPECT_EQ(kPluginTraits.GetValueForEnum(MakeFourCC("Junk"), MakeFourCC("CLM1"), &p, out), -100);
  EXPECT_EQ(out, 77);
  // A field a record carries outside its list is written as the nearest end of it.
  EXPECT_EQ(kPluginTraits.GetEnumValue(MakeFourCC("Clen"), 9, &p), MakeFourCC("CLM5"));
  // The index travels as unsigned, so -3 arrives as 4294967293. It has to be read as signed again
  // before clamping, otherwise it would select the last entry instead of the first.
  EXPECT_EQ(kPluginTraits.GetEnumValue(MakeFourCC("ShMt"), uint32_t(-3), &p), MakeFourCC("ShM0"));
  EXPECT_EQ(kPluginTraits.GetEnumValue(MakeFourCC("OtCl"), 0x7fffffff, &p), MakeFourCC("ShM3"));
  // An unknown type has no list to clamp to, so the answer is zero rather than some enumerator.
  EXPECT_EQ(kPluginTraits.GetEnumValue(MakeFourCC("Junk"), 0, &p), 0u);
}

TEST(ContourinkParameters, TheRegistryKeepsTheOutputChoiceAsABoolean) {
  const SavedParamDesc* row = nullptr;
  for (const SavedParamDesc& r : kPluginIdentity.ParamsToSave)
    if (r.key == MakeFourCC("BlWt")) row = &r;
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(BaseType(row->type), kParamBoolean);
  EXPECT_EQ(row->offset, int32_t(offsetof(Parameters, BlWt)));
  // What the boolean read leaves in the integer's first byte becomes the whole field.
  HostScope host;
  // Only the lowest byte counts, which on a little-endian machine is the first one: 0x00000100 has
  // a zero there and becomes 0, 0x00000101 becomes 1. The upper three bytes are leftovers that
  // would otherwise make the field look set.
  for (auto [stored, expected] : {std::pair{0x00000100, 0}, std::pair{0x00000101, 1}, std::pair{0x7f000000, 0},
                                  std::pair{1, 1}, std::pair{0, 0}}) {
    host.params.BlWt = stored;
    kPluginTraits.ReadRegistryParametersDone();
    EXPECT_EQ(host.params.BlWt, expected) << stored;
  }
}

TEST(ContourinkParameters, RangesKeepTheArithmeticSafe) {
  struct Range {
    const char* key;
    int32_t offset, min, max;
  } expected[] = {{"Thrh", int32_t(offsetof(Parameters, Thrh)), 0, 255},
                  {"NFlt", int32_t(offsetof(Parameters, NFlt)), 0, 255},
                  {"Widt", int32_t(offsetof(Parameters, Widt)), 1, contourink::kMaxWidth},
                  {"Edge", int32_t(offsetof(Parameters, Edge)), 0, 2},
                  {"CLnM", int32_t(offsetof(Parameters, CLnM)), 0, 4},
                  {"BlWt", int32_t(offsetof(Parameters, BlWt)), 0, 1}};
  for (const Range& r : expected) {
    // Without this flag a missing range would pass unnoticed, because the inner loop would simply
    // make no comparison.
    bool found = false;
    for (const ParamRange& range : kPluginIdentity.Ranges)
      if (range.offset == r.offset) {
        // Ranges are matched by field offset; the key serves only to label a failure.
        found = true;
        EXPECT_EQ(range.min, r.min) << r.key;
        EXPECT_EQ(range.max, r.max) << r.key;
      }
    EXPECT_TRUE(found) << r.key;
  }
}

// The rows a strip reads around it: the edge test's reach (the Laplacian's neighbours, or the line
// width), and a row for each clean-up pass that looks above or below.
TEST(ContourinkParameters, TheStripMarginCoversTheEdgeTestAndTheCleanUps) {
  using namespace contourink;
  // The margin is the edge test's reach plus the clean-up's: 3 rows for corner removal, 2 for
  // run-end trimming, 1 for widening or narrowing. A width of 5 with corner removal gives 5 + 3 =
  // 8. Width is first held to 1..kMaxWidth, so -40 with run-end trimming gives 1 + 2 = 3. The
  // Laplacian ignores the width and reaches 1 row, hence 4 with corner removal.
  struct Case {
    int32_t edge, width, cleanUp, margin;
  } cases[] = {
      {kAllAround, 5, kNoCleanUp, 5},
      {kAllAround, 5, kCornerRemoval, 8},
      {kAllAround, 5, kRunEndTrimming, 7},
      {kAllAround, 5, kWidening, 6},
      {kAllAround, 5, kNarrowing, 6},
      {kOneDirection, 1, kNoCleanUp, 1},
      {kOneDirection, 0, kNoCleanUp, 1},
      {kAllAround, -40, kRunEndTrimming, 3},
      {kAllAround, 1 << 30, kNoCleanUp, kMaxWidth},
      {kAllAround, 3, 9, 3}, // a stray clean-up adds nothing
      {kLaplacian, 9, kNoCleanUp, 1},
      {kLaplacian, 9, kCornerRemoval, 4},
  };
  for (const Case& c : cases) {
    Parameters p = testkit::Defaults<Parameters>();
    p.Edge = c.edge;
    p.Widt = c.width;
    p.CLnM = c.cleanUp;
    EXPECT_EQ(ContourinkPadding(p), c.margin) << c.edge << "/" << c.width << "/" << c.cleanUp;
  }
}

TEST(ContourinkParameters, ThePreviewsEstimate) {
  FilterRecord record{};
  record.filterRect = {0, 0, 3000, 4000};
  // The global is restored by hand at the end, which works because the EXPECT checks in between do
  // not leave the function when they fail.
  FilterRecord* previous = gFilterRecord;
  gFilterRecord = &record;
  // The image has 3000 * 4000 = 12,000,000 pixels and the previewed area 400 * 300 = 120,000, a
  // ratio of 100. A preview time of 50000 microseconds scales to 5,000,000, which is 5 seconds.
  EXPECT_EQ(EstimatedSeconds(50000, 0, 400, 0, 300), 5);
  // An area with no pixels would put a zero under the division, so the estimate is 0 whichever
  // side is empty.
  EXPECT_EQ(EstimatedSeconds(50000, 10, 10, 0, 300), 0); // an empty area
  EXPECT_EQ(EstimatedSeconds(50000, 0, 400, 30, 30), 0);
  gFilterRecord = previous;
}

} // namespace
