/*
 * Checks the small helpers around image modes, rectangles, directions and control text against
 * tables of expected values. Most are plain calculations on their arguments; the plane count also
 * depends on the current host's record, and the control text arrives in the shared glue log.
 */
#include <gtest/gtest.h>

#include <string>

#include "EngineTestHost.h"
#include "EngineTestSupport.h"
#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/Geometry.h"
#include "PluginsCommon/ImageMode.h"
#include "PluginsCommon/TilePixels.h"

using namespace enginetest;

// Modes 7 and 14 take their count from the record, which says 6 here. The other modes answer a
// fixed number even though the record disagrees.
TEST(GetPlanes, PlanesOfEachMode) {
  TestHost host(4, 4, 8, plugInModeDeepMultichannel, 6, false);
  host.record.planes = 6;
  const std::pair<int, int> cases[] = {{1, 1}, {3, 3}, {4, 4}, {7, 6}, {8, 1}, {9, 3}, {10, 1},
                                       {11, 3}, {12, 3}, {13, 4}, {14, 6}, {15, 1}};
  for (auto [mode, planes] : cases) EXPECT_EQ(GetPlanes(mode), planes) << mode;
}

// The byte count covers a whole pixel, as in 4 * 2 = 8 for mode 13, except that modes 7 and 14
// answer the size of a single sample.
TEST(GetImageStuff, DepthBytesAndScaleOfEachMode) {
  struct Case {
    int mode;
    bool eightBit;
    int bytes;
  };
  for (const Case c : {Case{1, true, 1}, Case{3, true, 3}, Case{4, true, 4}, Case{7, true, 1},
                       Case{8, true, 1}, Case{9, true, 3}, Case{10, false, 2}, Case{11, false, 6},
                       Case{12, false, 6}, Case{13, false, 8}, Case{14, false, 2},
                       Case{15, false, 2}}) {
    // Starting from the opposite flag and an impossible byte count shows that the call really
    // writes both.
    bool eightBit = !c.eightBit;
    int bytes = -1;
    double scale = 0;
    GetImageStuff(c.mode, eightBit, bytes, scale);
    EXPECT_EQ(eightBit, c.eightBit) << c.mode;
    EXPECT_EQ(bytes, c.bytes) << c.mode;
    // The 16-bit scale equals 32768 / 255, so 255 maps to 32768. The float form below is the same
    // ratio rounded to single precision, which is why its digits differ.
    EXPECT_EQ(scale, c.eightBit ? 1.0 : 128.50196078431372) << c.mode;

    bool eightBitF = !c.eightBit;
    int bytesF = -1;
    float scaleF = 0;
    GetImageStuff(c.mode, eightBitF, bytesF, scaleF);
    EXPECT_EQ(eightBitF, c.eightBit) << c.mode;
    EXPECT_EQ(bytesF, c.bytes) << c.mode;
    EXPECT_EQ(scaleF, c.eightBit ? 1.0f : 128.50196838378906f) << c.mode;
  }
  // An unknown mode leaves the byte count as it was, so callers must not rely on it being set.
  for (int unknown : {0, 2, 5, 6, 16}) {
    bool eightBit = false;
    int bytes = 42;
    double scale = 0;
    GetImageStuff(unknown, eightBit, bytes, scale);
    EXPECT_FALSE(eightBit);
    EXPECT_EQ(bytes, 42);
    EXPECT_EQ(scale, 128.50196078431372);
    // The single-precision form keeps the caller's flag too and takes the scale from it.
    for (bool before : {false, true}) {
      bool flag = before;
      int bytesF = 42;
      float scaleF = 0;
      GetImageStuff(unknown, flag, bytesF, scaleF);
      EXPECT_EQ(flag, before);
      EXPECT_EQ(bytesF, 42);
      EXPECT_EQ(scaleF, before ? 1.0f : 128.50196838378906f);
    }
  }
}

// A full turn is 1024 units: 128 is 45 degrees and 512 is 180. Fractions are cut towards zero, so
// (-1000, -1), at about -511.8, gives -511, and the zero vector gives 0.
TEST(Geometry, DirectionOfAVector) {
  const std::tuple<int, int, int> cases[] = {{1, 1, 128},    {-1, 1, 384},      {-1, -1, -384},
                                             {1000, -1, 0},  {-1000, -1, -511}, {0, 0, 0},
                                             {-5, 0, 512},   {0, 3, 256},       {0, -3, -256}};
  for (auto [x, y, d] : cases) EXPECT_EQ(c2d(x, y), d) << x << "," << y;
}

TEST(Geometry, ScaleAndMoveRectangles) {
  Rect r{0, 0, 750, 750};
  ScaleRect(r, 100, 250);
  EXPECT_EQ(r.bottom, 300);
  EXPECT_EQ(r.right, 300);
  // A zero denominator leaves the rectangle unchanged.
  ScaleRect(r, 1, 0);
  EXPECT_EQ(r.bottom, 300);
  Rect wide{0, 0, 40000, 60000}; // no 16-bit wrap, no 32-bit product overflow
  // 60000 * 100000 is 6,000,000,000, past 32 bits, before the division brings it down to 20000.
  ScaleRect(wide, 100000, 300000);
  EXPECT_EQ(wide.right, 20000);

  Rect m{10, 20, 30, 60};
  // The new corner is given horizontally first. The size of 20 by 40 is kept, so bottom becomes 5
  // + 20 and right 0 + 40.
  OffsetRectTo(m, 0, 5);
  EXPECT_EQ(m.top, 5);
  EXPECT_EQ(m.left, 0);
  EXPECT_EQ(m.bottom, 25);
  EXPECT_EQ(m.right, 40);

  VRect v;
  CopyRect(v, Rect{-3, -4, 5, 6});
  EXPECT_EQ(v.top, -3);
  EXPECT_EQ(v.right, 6);
}

TEST(ControlText, LongTextIsCutTo1023Characters) {
  glue.Clear();
  const std::string longText(2000, 'x');
  setCtlTextv(207, "%s", longText.c_str());
  setCtlTextv(200, "%d%%", 42);
  ASSERT_EQ(glue.texts.size(), 2u);
  EXPECT_EQ(glue.texts[0].first, 207);
  EXPECT_EQ(glue.texts[0].second.size(), 1023u);
  EXPECT_EQ(glue.texts[1].second, "42%");
  glue.Clear();
}
