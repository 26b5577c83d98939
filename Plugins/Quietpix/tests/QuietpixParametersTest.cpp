// The Quietpix record's own rules: the method's enumerators, the keys a recorded descriptor leaves
// out, the scan flag at a new record, the packed preview colours and the luminance scan.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Plugins/Quietpix/Source/NoisePass.h"
#include "Plugins/Quietpix/Source/QuietpixParameters.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

// Checks the record's tables and the small calculations beside them: enumerators converted both
// ways, the keys written for a given record, the packing of preview colours and the luminance
// scan. Code and KeyText turn four-character texts into codes and back, first character in the
// highest byte, so expectations can be written as readable text. The record tests start from
// Defaults, which also clears the scan flag in the shared gStats. The scan cases call
// ClearStatistics, ScanLuminance and FinishStatistics in that order.
FourCC Code(const char* s) {
  return (FourCC(uint8_t(s[0])) << 24) | (FourCC(uint8_t(s[1])) << 16) | (FourCC(uint8_t(s[2])) << 8) | uint8_t(s[3]);
}

std::string KeyText(FourCC k) { return {char(k >> 24), char(k >> 16), char(k >> 8), char(k)}; }

// InitParameters also resets gStats.scandone, so a test that needs the flag set must set it after
// this call.
Parameters Defaults() {
  Parameters p;
  InitParameters(&p);
  return p;
}

// The keys a descriptor written at the end of a run holds, in the order they are written.
std::string RecordedKeys(const Parameters& p) {
  std::string out;
  for (const ControlDesc& row : kPluginIdentity.Controls) {
    // Rows with key 0 have no script key to write. The others depend on the record's current
    // values, so the same table gives different lists for different switches.
    if (row.key == 0 || IgnoreScriptParameter(row.key, &p)) continue;
    out += (out.empty() ? "" : " ") + KeyText(row.key);
  }
  return out;
}

TEST(QuietpixParameters, MethodEnumerators) {
  Parameters p = Defaults();
  struct Case {
    const char* enumerator;
    int16_t answer;
    int32_t method;
  } cases[] = {{"ShM1", 0, 0}, {"ShM4", 0, 3}, {"ShM5", 0, 4}, {"ShM6", -100, 77}, {"ShM0", -100, 77}};
  for (const char* type : {"ShMt", "Othr"})
    for (const Case& c : cases) {
      // Set afresh for each case: an unknown enumerator must answer -100 and leave this 77
      // untouched.
      int32_t out = 77;
      EXPECT_EQ(kPluginTraits.GetValueForEnum(Code(type), Code(c.enumerator), &p, out), c.answer) << c.enumerator;
      EXPECT_EQ(out, c.method) << type << " " << c.enumerator;
    }
  // A damaged record's method is written as the nearest enumerator, never read past the five.
  for (const auto& [method, enumerator] :
       std::vector<std::pair<int32_t, const char*>>{{3, "ShM4"}, {0, "ShM1"}, {9, "ShM5"}, {-2, "ShM1"}}) {
    // The method is given both in the record and as the value. As uint32_t, -2 becomes 4294967294,
    // yet it must still count as below the first enumerator and give ShM1, not ShM5.
    p.method = method;
    for (const char* type : {"ShMt", "Othr"})
      EXPECT_EQ(KeyText(kPluginTraits.GetEnumValue(Code(type), uint32_t(method), &p)), enumerator) << method;
  }
}

TEST(QuietpixParameters, RecordedKeysFollowTheirSwitches) {
  const std::string always = "CUSP Meth DkIm FltW Effc PrsD UTrg Lite MidT Dark";
  // The default method adds Focs and method 3 adds Redd, Grnn and Blue. The switch cases therefore
  // use methods 1 and 4, which add no keys, so that any extra key comes from the switch itself.
  struct Case {
    const char* what;
    void (*set)(Parameters&);
    const char* keys;
  } cases[] = {
      {"defaults", [](Parameters&) {}, "CUSP Meth DkIm Focs FltW Effc PrsD UTrg Lite MidT Dark"},
      {"method 3", [](Parameters& p) { p.method = 3; }, "CUSP Meth DkIm Redd Grnn Blue FltW Effc PrsD UTrg Lite MidT Dark"},
      {"method 2", [](Parameters& p) { p.method = 2; }, "CUSP Meth DkIm FltW Effc PrsD UTrg Lite MidT Dark"},
      {"clean-up", [](Parameters& p) { p.method = 1, p.cleanUp = 1; }, "CUSP Clen Meth DkIm FltW Effc PrsD UTrg Lite MidT Dark"},
      {"preserve", [](Parameters& p) { p.method = 4, p.preserve = 1; },
       "CUSP Meth DkIm FltW Effc PrsD Degr SelL Sprd UTrg Lite MidT Dark"},
      {"range", [](Parameters& p) { p.method = 4, p.useRange = 1; },
       "CUSP Meth DkIm FltW Effc PrsD UTrg DkLm LtLm Targ Soft Lite MidT Dark"},
  };
  for (const Case& c : cases) {
    Parameters p = Defaults();
    c.set(p);
    EXPECT_EQ(RecordedKeys(p), c.keys) << c.what;
  }
  Parameters p = Defaults();
  p.method = 2;
  EXPECT_EQ(RecordedKeys(p), always);
}

TEST(QuietpixParameters, ANewRecordClearsTheScanFlag) {
  // The flag is set first, so finding it false afterwards shows that making a record cleared it.
  gStats = {10, 20, 15, true};
  const Parameters p = Defaults();
  EXPECT_FALSE(gStats.scandone);
  EXPECT_EQ(p.green, 1);
  EXPECT_EQ(p.red + p.blue, 0);
  // Adding or removing a parameter row changes this count, which must then be updated here.
  EXPECT_EQ(kPluginIdentity.NumParams(), 24);
}

// Each 16-bit component becomes the byte nearest c / 128.50197, red first in memory.
TEST(QuietpixParameters, PreviewColoursArePackedAsBytes) {
  struct Case {
    uint16_t r, g, b;
    // For example 25700 / 128.50197 is just under 200 and gives 200. The last case sits at the
    // rounding points: 64 gives 0.498 and so 0, 65 gives 0.506 and so 1, 192 gives 1.494 and so 1.
    uint32_t packed;
  } cases[] = {{25700, 0, 8224, 200u | 0u << 8 | 64u << 16}, {0, 12850, 0, 100u << 8}, {32768, 32768, 32768, 0xffffffu},
               {64, 65, 192, 0u | 1u << 8 | 1u << 16}};
  for (const Case& c : cases) EXPECT_EQ(uint32_t(quietpix::PackColour(c.r, c.g, c.b)), c.packed) << c.r;
}

TEST(QuietpixScan, WidensTheLuminanceRange) {
  struct Case {
    const char* what;
    int mode;
    int samples;
    std::vector<uint16_t> pixels;
    // With luma weights of 299, 587 and 114 over 1000, the pixel 90, 40, 200 gives 73190 / 1000 =
    // 73, and 0, 0, 10 gives 1. In the CMYK case the fourth sample, 250, must not raise the
    // maximum above 200.
    int32_t lo, hi;
  } cases[] = {
      {"flat RGB", plugInModeRGBColor, 3, {90, 40, 200, 90, 40, 200}, 73, 73},
      {"RGB", plugInModeRGBColor, 3, {255, 255, 255, 0, 0, 10, 100, 100, 100}, 1, 255},
      {"CMYK takes the first three", plugInModeCMYKColor, 4, {10, 10, 10, 250, 200, 200, 200, 0}, 10, 200},
      {"16-bit RGB", plugInModeRGB48, 3, {32768, 32768, 32768, 1000, 1000, 1000}, 1000, 32768},
  };
  for (const Case& c : cases) {
    const bool wide = c.mode == plugInModeRGB48;
    std::vector<uint8_t> bytes(c.pixels.size() * (wide ? 2 : 1));
    for (size_t i = 0; i < c.pixels.size(); ++i) {
      // The 16-bit samples are copied as two bytes each in the machine's own order, into the same
      // byte buffer the 8-bit cases use.
      if (wide) std::memcpy(bytes.data() + 2 * i, &c.pixels[i], 2);
      else bytes[i] = uint8_t(c.pixels[i]);
    }
    ImageStatistics s;
    quietpix::ClearStatistics(s);
    // Starting at the largest value lets the first pixel scanned lower the minimum.
    EXPECT_EQ(s.IMIN, INT32_MAX);
    const int32_t width = int32_t(c.pixels.size()) / c.samples;
    // All the pixels form a single row, so the whole buffer size serves as the row stride.
    quietpix::ScanLuminance(width, 1, c.samples, bytes.data(), ptrdiff_t(bytes.size()), c.mode, s);
    quietpix::FinishStatistics(s);
    EXPECT_EQ(s.IMIN, c.lo) << c.what;
    EXPECT_EQ(s.IMAX, c.hi) << c.what;
    // The midpoint is a whole-number half of the sum: 1 and 255 give 128, 10 and 200 give 105.
    EXPECT_EQ(s.IMID, (c.lo + c.hi) / 2) << c.what;
    EXPECT_TRUE(s.scandone);
  }
  // A mode without a three-sample layout leaves the range empty: night mode then filters nothing.
  ImageStatistics s;
  quietpix::ClearStatistics(s);
  const uint8_t grey[4] = {1, 2, 3, 4};
  quietpix::ScanLuminance(4, 1, 1, grey, 4, plugInModeGrayScale, s);
  // The minimum stays above the maximum of 0, so no luminance can lie between them.
  EXPECT_EQ(s.IMIN, INT32_MAX);
  EXPECT_EQ(s.IMAX, 0);
}

} // namespace
