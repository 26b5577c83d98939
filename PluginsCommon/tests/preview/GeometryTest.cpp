// Preview geometry without a host: magnification, scroll limits, point mapping and the enlarged
// block, on plain Data and FilterRecord values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "PluginsCommon/Data.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyZoom.h"

namespace {

// The geometry functions take few or no arguments and work on what gData and gFilterRecord point
// to, so the fixture owns both records and points the globals at them for the length of one test.
class Geometry : public ::testing::Test {
protected:
  void SetUp() override {
    // InitData leaves the scroll offsets and the view and zoom rectangles as it finds them, so the
    // record is zeroed first. Without this a test would start from indeterminate offsets.
    std::memset(static_cast<void*>(&data), 0, sizeof data);
    InitData(&data);
    gData = &data;
    gFilterRecord = &record;
    gResult = &result;
  }
  // The globals outlive the fixture object, so they are cleared before the records they point to
  // go away.
  void TearDown() override {
    gData = nullptr;
    gFilterRecord = nullptr;
    gResult = nullptr;
  }

  // A filter rectangle shown in a view of vw x vh at magnification index `mag`, offsets 0.
  void Frame(Rect filter, int32_t vw, int32_t vh, int32_t mag) {
    record.filterRect = filter;
    // Rect lists top, left, bottom, right, hence height before width.
    data.viewRect = data.mapRect = Rect{0, 0, vh, vw};
    data.proxyWidth = vw;
    data.proxyHeight = vh;
    // The index and its factor are written directly, not through SetMagnification, which would
    // rescale the existing offsets. `mag` indexes Presets, so it must lie in 0 to 8.
    data.magIndex = mag;
    data.magnification = Presets[mag];
    data.hOffset = data.vOffset = 0;
    // Must come last: the limits are computed from the filter rectangle, view size and
    // magnification set above.
    GetDragMinMax(data.hOffsetMin, data.vOffsetMin, data.hOffsetMax, data.vOffsetMax);
  }

  FilterRecord record;
  Data data;
  int16_t result = 0;
};

TEST_F(Geometry, InitDataResetsRunStateAndKeepsScrollState) {
  // A non-zero fill makes a field that InitData resets distinguishable from one it leaves alone.
  // The pointers hold garbage here, so InitData has to overwrite them without using them.
  std::memset(static_cast<void*>(&data), 0x5A, sizeof data);
  const Data before = data;
  InitData(&data);
  EXPECT_EQ(data.magIndex, 4);
  EXPECT_EQ(data.magnification, 1.0f);
  EXPECT_EQ(data.showDialog, 1);
  EXPECT_EQ(data.proxyBuffer1, nullptr);
  EXPECT_EQ(data.proxyBuffer2, nullptr);
  EXPECT_EQ(data.displayBuffer, nullptr);
  EXPECT_EQ(data.proxyRowBytes, 0);
  EXPECT_EQ(data.hasTransparency, 0);
  EXPECT_EQ(data.mapRect.right, 0);
  EXPECT_EQ(data.dialogShown, before.dialogShown);
  EXPECT_EQ(data.hOffset, before.hOffset);
  EXPECT_EQ(data.vOffsetMax, before.vOffsetMax);
  EXPECT_EQ(data.viewRect.right, before.viewRect.right);
  EXPECT_EQ(data.zoomRect.bottom, before.zoomRect.bottom);
}

// Indexes 0 to 3 reduce, 4 is 1:1 and 5 to 8 enlarge. The scale factor is the divisor for
// reductions and stays 1 from index 4 up. Powers of two are exact in a float, so comparing with
// EXPECT_EQ is sound.
TEST_F(Geometry, NineMagnifications) {
  struct Row {
    float magnification;
    int32_t scale;
  };
  const Row rows[] = {{1.0f / 16, 16}, {1.0f / 8, 8}, {1.0f / 4, 4}, {1.0f / 2, 2}, {1, 1},
                      {2, 1},          {4, 1},        {8, 1},        {16, 1}};
  for (int32_t index = 0; index < kPresetCount; ++index) {
    SetMagnification(index);
    EXPECT_EQ(GetMagnificationNumber(), index);
    EXPECT_EQ(GetMagnification(), rows[index].magnification) << index;
    EXPECT_EQ(GetScaleFactor(), rows[index].scale) << index;
  }
}

// A request outside 0 to 8 is clamped. The status is 1 when the resulting index is 0, 2 when it is
// 8, and 0 in between, even if nothing changed. Offsets are multiplied by new over old
// magnification: 160 going from 1:1 to 1/16 becomes 10, and 41 going from 4:1 to 1:1 becomes 10,
// the fraction being lost.
TEST_F(Geometry, SetMagnificationClampsAndRescalesOffsets) {
  struct Row {
    int32_t from, request, index;
    uint8_t status;
    int32_t offsetBefore, offsetAfter;
  };
  const Row rows[] = {
      {4, -3, 0, 1, 160, 10}, {4, 12, 8, 2, 10, 160}, {4, 6, 6, 0, 10, 40}, {6, 4, 4, 0, 41, 10},
      {0, 0, 0, 1, 7, 7},     {8, 8, 8, 2, 7, 7},     {2, 3, 3, 0, -5, -10},
  };
  for (const Row& row : rows) {
    data.magIndex = row.from;
    data.magnification = Presets[row.from];
    data.hOffset = row.offsetBefore;
    // The opposite sign checks that negative offsets lose their fraction symmetrically: -41 must
    // give -10, not -11.
    data.vOffset = -row.offsetBefore;
    EXPECT_EQ(SetMagnification(row.request), row.status) << row.request;
    EXPECT_EQ(data.magIndex, row.index);
    EXPECT_EQ(data.magnification, Presets[row.index]);
    EXPECT_EQ(data.hOffset, row.offsetAfter) << row.from << " -> " << row.request;
    EXPECT_EQ(data.vOffset, -row.offsetAfter);
  }
}

// The minimum is the largest index up to 4 at which both sides fit. 400 x 300 in 300 x 200 needs
// 1/2, giving 200 x 150, so index 3. 10000 x 8000 is still 625 x 500 at 1/16, too big for 600 x
// 400, and stops at 0. An empty rectangle also gives 0.
TEST_F(Geometry, SliderStartsWhereTheWholeRectangleFits) {
  struct Row {
    int32_t fw, fh, vw, vh, min;
  };
  const Row rows[] = {{400, 300, 500, 400, 4}, {400, 300, 300, 200, 3}, {10000, 8000, 600, 400, 0},
                      {1000, 100, 300, 200, 2}, {0, 0, 0, 0, 0}};
  for (const Row& row : rows) {
    Frame(Rect{0, 0, row.fh, row.fw}, row.vw, row.vh, 4);
    int32_t min = -1, max = -1;
    GetSliderMinMax(min, max);
    EXPECT_EQ(min, row.min) << row.fw << "x" << row.fh << " in " << row.vw << "x" << row.vh;
    EXPECT_EQ(max, 8);
  }
}

// The two limits lie as far apart as the magnified size exceeds the view, or are both 0 if it
// fits. Above 1:1 the upper limit is rounded up to a multiple of the magnification: 1001 at 4:1 is
// 4004, the excess over 400 is 3604, half is 1802, rounded to 1804, and the lower limit is 1804 -
// 3604 = -1800.
TEST_F(Geometry, DragLimitsSpanWhatDoesNotFit) {
  struct Row {
    int32_t size, view, mag, lo, hi;
  };
  const Row rows[] = {
      {1000, 400, 4, -300, 300},    {1000, 400, 5, -800, 800}, {1000, 400, 3, -50, 50},
      {300, 400, 4, 0, 0},          {300, 400, 5, -100, 100},  {1001, 400, 6, -1800, 1804},
      {10000, 600, 0, -13, 12},     {100, 400, 1, 0, 0},       {0, 400, 8, 0, 0},
  };
  for (const Row& row : rows) {
    // Both directions follow the same rule.
    Frame(Rect{7, 11, 7 + row.size, 11 + row.size}, row.view, row.view, row.mag);
    EXPECT_EQ(data.hOffsetMin, row.lo) << row.size << " / " << row.view << " at " << row.mag;
    EXPECT_EQ(data.hOffsetMax, row.hi);
    EXPECT_EQ(data.vOffsetMin, row.lo);
    EXPECT_EQ(data.vOffsetMax, row.hi);
    // Below 1:1 the cast would turn the factor into 0 and the remainder would divide by zero.
    if (row.mag > 4) {
      EXPECT_EQ(row.hi % int32_t(Presets[row.mag]), 0);
    }
  }
}

// AdjustProxyImage adds a movement to the offsets, clamps them and returns whether either one
// changed. From 250, a move of 100 stops at 300 and still counts; one more pixel changes nothing
// and returns false.
TEST_F(Geometry, DragMovesWithinTheLimits) {
  Frame(Rect{0, 0, 300, 1000}, 400, 400, 4); // fits vertically, not horizontally
  EXPECT_TRUE(AdjustProxyImage(250, 40));
  EXPECT_EQ(data.hOffset, 250);
  EXPECT_EQ(data.vOffset, 0);
  EXPECT_TRUE(AdjustProxyImage(100, 0));
  EXPECT_EQ(data.hOffset, 300);
  EXPECT_FALSE(AdjustProxyImage(1, 0));
  EXPECT_FALSE(AdjustProxyImage(0, -20));
  EXPECT_TRUE(AdjustProxyImage(-700, 0));
  EXPECT_EQ(data.hOffset, -300);

  Frame(Rect{0, 0, 100, 100}, 400, 400, 4);
  EXPECT_FALSE(AdjustProxyImage(5, -5));
  EXPECT_EQ(data.hOffset, 0);
  EXPECT_EQ(data.vOffset, 0);
}

// SetMagnification only rescales the offsets; MagnificationChanged then recomputes the limits and
// clamps to them. Here 800 at 2:1 becomes 400 at 1:1, beyond the new limit of 300.
TEST_F(Geometry, MagnificationChangeKeepsOffsetsInRange) {
  Frame(Rect{0, 0, 1000, 1000}, 400, 400, 5);
  data.hOffset = 800; // the right limit at 2:1
  data.vOffset = -799;
  SetMagnification(4);
  MagnificationChanged();
  EXPECT_EQ(data.hOffsetMax, 300);
  EXPECT_EQ(data.hOffset, 300);
  EXPECT_EQ(data.vOffset, -300);
  SetMagnification(2); // 1/4: 250 pixels fit in the view
  MagnificationChanged();
  EXPECT_EQ(data.hOffset, 0);
  EXPECT_EQ(data.vOffset, 0);
}

TEST_F(Geometry, ViewPointsMapToImagePointsAt4To1) {
  Frame(Rect{0, 0, 1000, 1000}, 400, 400, 6);
  // The upper limit is 1800 (4000 - 400, halved), so the view starts 1800 - 1760 = 40 display
  // pixels into the image, and 40 / 4 = 10. The remainder is the position inside the enlarged
  // pixel, 0 to 3.
  data.hOffset = data.vOffset = 1760; // image column and row 10 start at view position 0
  int32_t remainder = -1;
  EXPECT_EQ(GetProxyX(0, &remainder), 10);
  EXPECT_EQ(remainder, 0);
  EXPECT_EQ(GetProxyX(1, &remainder), 10);
  EXPECT_EQ(remainder, 1);
  EXPECT_EQ(GetProxyY(3, &remainder), 10);
  EXPECT_EQ(remainder, 3);

  data.hOffset = 1761; // dragged one display pixel right
  EXPECT_EQ(GetProxyX(0, &remainder), 9);
  EXPECT_EQ(remainder, 3);
  data.hOffset = 1759;
  EXPECT_EQ(GetProxyX(0, &remainder), 10);
  EXPECT_EQ(remainder, 1);

  int32_t h = 0, v = 0;
  // Point lists v before h. Horizontally 41 + 8 = 49 gives column 12, remainder 1; vertically 40 +
  // 4 = 44 gives row 11, remainder 0.
  const Point p = GetProxyXY(Point{4, 8}, &h, &v);
  EXPECT_EQ(p.h, 12);
  EXPECT_EQ(p.v, 11);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(v, 0);
}

TEST_F(Geometry, ViewPointsMapToImagePointsBelow1To1) {
  Frame(Rect{0, 0, 1000, 1000}, 400, 400, 3); // 1/2: the image is 500 reduced pixels
  int32_t remainder = 0;
  // The image starts 50 view pixels left of the view; view column 100 shows image column 300.
  EXPECT_EQ(GetProxyX(100, &remainder), 300);
  // In a reduction the second output is the position in the reduced image, 50 + 100 = 150, not a
  // remainder; times 2 it gives column 300.
  EXPECT_EQ(remainder, 150);
  EXPECT_EQ(GetProxyX(100, nullptr), 300);
}

// The block ZoomInProxy enlarges must hold every display pixel the view draws, and fit the
// display buffer (view plus the 64-pixel margin).
void ExpectBlockCoversVisibleArea(const Data& data, const Rect& filter, const std::string& where) {
  Rect src, dst;
  // `data` must be the record gData points to: these calls update it through the global, and the
  // const reference then shows the new imageRect and zoomRect. The scaling rectangles come first
  // because ZoomInProxy takes them as input.
  CalcScalingRectsMaximize(src, dst);
  ZoomInProxy(src, dst);
  // Exact only for whole factors, so callers use magnifications above 1:1.
  const int32_t m = int32_t(data.magnification);
  int32_t row0 = 0, col0 = 0;
  GetColRow(row0, col0);
  // GetColRow counts display pixels from the filter rectangle's corner, while zoomRect is in
  // magnified image coordinates; adding the magnified corner brings both into one system.
  const int32_t top = row0 + m * filter.top, left = col0 + m * filter.left;
  const Rect& z = data.zoomRect;
  EXPECT_LE(z.top, top) << where;
  EXPECT_LE(z.left, left) << where;
  EXPECT_GE(z.bottom, top + data.imageRect.bottom) << where;
  EXPECT_GE(z.right, left + data.imageRect.right) << where;
  EXPECT_LE(z.bottom - z.top, data.proxyHeight + 64) << where;
  EXPECT_LE(z.right - z.left, data.proxyWidth + 64) << where;
  // The magnified filter rectangle bounds what is drawn.
  EXPECT_LE(top + data.imageRect.bottom, m * filter.bottom) << where;
  EXPECT_LE(left + data.imageRect.right, m * filter.right) << where;
}

TEST_F(Geometry, EnlargedBlockCoversTheVisibleAreaAtEveryMagnificationAbove1) {
  // The filters differ in origin and shape, so that one direction can scroll while the other fits.
  // At 2:1 the third is 288 wide and fits the 301-pixel view, but its 2200 rows do not.
  const Rect filters[] = {{0, 0, 300, 400}, {37, 53, 337, 1053}, {101, 7, 1201, 151}, {5, 9, 30, 20}};
  for (const Rect& filter : filters) {
    for (int32_t mag = 5; mag <= 8; ++mag) {
      Frame(filter, 301, 200, mag);
      const int32_t hs[] = {data.hOffsetMin, data.hOffsetMin + 1, -1, 0, 1, data.hOffsetMax - 1, data.hOffsetMax};
      const int32_t vs[] = {data.vOffsetMin, data.vOffsetMin + 3, 0, 5, data.vOffsetMax - 2, data.vOffsetMax};
      for (int32_t h : hs)
        for (int32_t v : vs) {
          // When a direction fits, both limits are 0 and neighbours such as 1 or -1 fall outside,
          // so they are brought back to offsets a drag could reach.
          data.hOffset = std::clamp(h, data.hOffsetMin, data.hOffsetMax);
          data.vOffset = std::clamp(v, data.vOffsetMin, data.vOffsetMax);
          ExpectBlockCoversVisibleArea(data, filter, "filter left " + std::to_string(filter.left) +
                                                         " mag " + std::to_string(mag) + " offsets " +
                                                         std::to_string(data.hOffset) + "," +
                                                         std::to_string(data.vOffset));
        }
    }
  }
}

TEST_F(Geometry, DocumentOf40000PixelsAt16To1DoesNotWrap) {
  const Rect filter{0, 0, 300, 40000};
  Frame(filter, 600, 400, 8);
  EXPECT_EQ(data.hOffsetMax, 319712); // (640000 / 2 - 300) rounded up to a multiple of 16
  // The excess over the view is 640000 - 600 = 639400, which puts the lower limit at -319688.
  EXPECT_EQ(data.hOffsetMin, 319712 - (640000 - 600));

  data.hOffset = data.hOffsetMin; // scrolled to the right end
  ExpectBlockCoversVisibleArea(data, filter, "right end");
  int32_t row = 0, col = 0;
  GetColRow(row, col);
  // The start column is the upper limit minus the offset: 319712 + 319688 = 639400, so the view
  // ends exactly at the image's right edge.
  EXPECT_EQ(col + 600, 640000);
  EXPECT_GT(data.zoomRect.left, 600000);
  // The enlarged block ends on a whole image pixel, 16 display pixels wide.
  EXPECT_EQ(data.zoomRect.right % 16, 0);

  data.hOffset = 0;
  ExpectBlockCoversVisibleArea(data, filter, "middle");
  GetColRow(row, col);
  EXPECT_EQ(col, 319712);

  // The image column under the view's last column at the right end.
  data.hOffset = data.hOffsetMin;
  // (639400 + 599) / 16 = 39999, the last column. It exceeds 32767, so only the 32-bit result can
  // hold it.
  EXPECT_EQ(GetProxyX(599), 39999);
  const Point p = GetProxyXY(Point{0, 599}, nullptr, nullptr);
  EXPECT_EQ(p.h, INT16_MAX); // the 16-bit point saturates rather than wrapping
}

TEST_F(Geometry, ScalingRectanglesPlaceTheImageInTheView) {
  data.bytesPerPixel = 3;
  Frame(Rect{0, 0, 800, 1000}, 300, 200, 4);
  Rect src, dst;
  CalcScalingRectsMaximize(src, dst);
  // The 364 is the 300-pixel view plus the 64-pixel margin; 1092 bytes round up to 1104. The
  // reduced case below has no margin.
  EXPECT_EQ(data.proxyRowBytes, 1104); // 3 x 364 rounded up to 16
  // At offset 0 the view is centred: (1000 - 300) / 2 = 350 and (800 - 200) / 2 = 300.
  EXPECT_EQ(src.left, 350);
  EXPECT_EQ(src.top, 300);
  EXPECT_EQ(dst.left, 0);
  EXPECT_EQ(dst.right, 300);
  EXPECT_EQ(data.colShift, 350);

  Frame(Rect{0, 0, 300, 400}, 300, 200, 3); // 1/2: 200 x 150 in the 300 x 200 view
  CalcScalingRectsMinimize(src, dst);
  EXPECT_EQ(data.proxyRowBytes, 912); // 3 x 300 rounded up to 16
  EXPECT_EQ(src.left, 0);
  EXPECT_EQ(src.right, 400);
  EXPECT_EQ(dst.left, 50);
  EXPECT_EQ(dst.top, 25);
  EXPECT_EQ(dst.bottom, 175);
  EXPECT_EQ(data.imageRect.right, 200);
}

// Most calls here have no expectation: the test passes if they return with an empty filter
// rectangle and an empty view, first at 1/16 and then at 16:1.
TEST_F(Geometry, EmptyAreasDivideNothingByZero) {
  Frame(Rect{0, 0, 0, 0}, 0, 0, 0);
  Rect src, dst;
  CalcScalingRectsMinimize(src, dst);
  int32_t row, col;
  GetColRow(row, col);
  GetProxyX(5);
  SetMagnification(8);
  MagnificationChanged();
  CalcScalingRectsMaximize(src, dst);
  ZoomInProxy(src, dst);
  EXPECT_FALSE(AdjustProxyImage(3, 3));
  // The index still says 16:1, whose scale factor is 1, so the 16 shows that the factor is derived
  // from the magnification itself.
  data.magnification = 0; // a damaged record still gives a usable reduction
  EXPECT_EQ(GetScaleFactor(), 16);
}

} // namespace
