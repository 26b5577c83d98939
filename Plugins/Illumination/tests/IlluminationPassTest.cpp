// One TransformTile call of Illumination on small tiles, most with the dither held at 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Plugins/Illumination/Source/IlluminationPass.h"
#include "Plugins/TestKit/ClipAlertEdges.h"
#include "Plugins/TestKit/PassRunner.h"
#include "PluginsCommon/Geometry.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

using testkit::Tile;

namespace {

using Runner = testkit::PassRunner<Parameters, IlluminationPassFunctions>;

// Every draw r with r mod (2A + 1) = A: the dither n is 0.
class NoDither final : public tonal::RandomSource {
 public:
  explicit NoDither(int32_t amplitude) : r_(amplitude) {}
  int32_t Next() override { return r_; }

 private:
  int32_t r_;
};

// A column of `rows` pixels of value v in one plane (and a transparency plane of 255), relit with the
// dither at 0. Direction 0 puts row y at p = (rows - y) / rows.
struct Column {
  explicit Column(int32_t rows, int32_t v, bool transparency = false)
      : src(1, rows, transparency ? 2 : 1, true) {
    for (int32_t y = 0; y < rows; ++y) {
      src.Set(0, y, 0, v);
      if (transparency) src.Set(0, y, 1, 255);
    }
    run.mode = plugInModeGrayScale;
    run.filterCase = transparency ? filterCaseEditableTransparencyNoSelection : filterCaseFlatImageNoSelection;
    run.drawFrom = &noDither;
  }
  Tile Run() { return run.Run(src); }
  NoDither noDither{2};
  Tile src;
  Runner run;
};

TEST(IlluminationPass, DefaultsRaiseTheLitEdgeAndLowerTheFarOne) {
  Column column(1000, 128);
  const Tile out = column.Run();
  EXPECT_EQ(out.Get(0, 0, 0), 162);   // t = 0.5
  EXPECT_EQ(out.Get(0, 999, 0), 96);  // p = 1/1000
  for (int32_t v : {0, 255}) {
    Column ends(50, v);
    EXPECT_EQ(ends.Run().bytes, ends.src.bytes) << v;
  }
}

TEST(IlluminationPass, RaisedBrightnessAtFullContrast) {
  Column column(1000, 100);
  Parameters& p = column.run.params;
  p.contrast = p.raiseBrightness = 100;
  p.raiseExposure = p.reduceExposure = 0;
  const Tile out = column.Run();
  EXPECT_EQ(out.Get(0, 0, 0), 255);
  EXPECT_EQ(out.Get(0, 500, 0), 178);
  EXPECT_EQ(out.Get(0, 999, 0), 100);
}

TEST(IlluminationPass, TransparencyFadesTheLitSide) {
  struct Case { int32_t raiseBrightness, row, alpha; } cases[] = {
      {50, 999, 255}, {50, 500, 255}, {50, 250, 128}, {50, 0, 0}, {100, 999, 0}, {100, 500, 0},
  };
  for (const Case& c : cases) {
    Column column(1000, 100, true);
    Parameters& p = column.run.params;
    p.transparency = 1;
    p.contrast = 100;
    p.raiseBrightness = c.raiseBrightness;
    const Tile out = column.Run();
    EXPECT_EQ(out.Get(0, c.row, 1), c.alpha) << c.raiseBrightness << " row " << c.row;
    // The raise no longer brightens: with the exposures off the colour stays.
    p.raiseExposure = p.reduceExposure = 0;
    EXPECT_EQ(column.Run().Get(0, c.row, 0), 100) << c.raiseBrightness << " row " << c.row;
  }
}

// With the dither running: Gl05 100 clears the plane exactly, Gl05 0 leaves it, and a tile without
// a transparency plane (the framework hands it as a flat image's) gets nothing past its pixels.
TEST(IlluminationPass, TransparencyOnlyWhereTheTileHasIt) {
  // A layer, with or without a selection: with the option off its plane is never relit.
  for (int32_t filterCase : {filterCaseEditableTransparencyNoSelection, filterCaseEditableTransparencyWithSelection}) {
    Runner run;
    run.mode = plugInModeRGB48;
    run.filterCase = filterCase;
    run.params.raiseBrightness = 70;
    Tile src(9, 9, 4, false);
    src.FillPattern(32768);
    const Tile out = run.Run(src);
    for (int32_t x = 0; x < 9; ++x) EXPECT_EQ(out.Get(x, 4, 3), src.Get(x, 4, 3)) << filterCase << " column " << x;
  }
  for (int32_t raise : {0, 100}) {
    Runner run;
    run.mode = plugInModeRGBColor;
    run.filterCase = filterCaseEditableTransparencyNoSelection;
    run.params.transparency = 1;
    run.params.raiseBrightness = raise;
    Tile src(9, 9, 4, true);
    src.FillPattern(255);
    const Tile out = run.Run(src);
    for (int32_t y = 0; y < 9; ++y)
      for (int32_t x = 0; x < 9; ++x) EXPECT_EQ(out.Get(x, y, 3), raise ? 0 : src.Get(x, y, 3)) << x << "," << y;
  }
  // One plane of a layer targeted alone is its transparency.
  constexpr int flatCase = filterCaseFlatImageNoSelection, layerCase = filterCaseEditableTransparencyNoSelection;
  struct Case { int mode, planes, filterCase; } flat[] = {
      {plugInModeGrayScale, 1, flatCase}, {plugInModeGrayScale, 1, layerCase},
      {plugInModeLabColor, 3, flatCase},  {plugInModeCMYKColor, 4, filterCaseFlatImageWithSelection},
      {plugInModeRGB48, 3, flatCase},     {plugInModeRGBColor, 1, layerCase},
  };
  for (const Case& c : flat) {
    Runner run;
    run.mode = c.mode;
    run.filterCase = c.filterCase;
    run.params.transparency = 1;
    run.params.raiseBrightness = 60;
    Tile src(5, 5, c.planes, c.mode != plugInModeRGB48);
    src.FillPattern(src.MaxValue());
    const Tile out = run.Run(src);
    if (c.mode == plugInModeLabColor) {
      for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(out.Get(x, 0, 1), src.Get(x, 0, 1)) << "Lab a, column " << x;
    }
  }
}

TEST(IlluminationPass, DitherAmplitudeByDepth) {
  struct Case { bool eightBit; int32_t amplitude; } cases[] = {{true, 2}, {false, 48}};
  for (const Case& c : cases) {
    Runner run;
    run.mode = c.eightBit ? plugInModeGrayScale : plugInModeGray16;
    run.params.contrast = run.params.raiseExposure = run.params.reduceExposure = 0;
    run.params.raiseBrightness = 100;
    Tile src(64, 4, 1, c.eightBit);
    const Tile out = run.Run(src);
    int32_t hi = 0;
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 64; ++x) hi = std::max(hi, out.Get(x, y, 0));
    EXPECT_EQ(hi, c.amplitude) << c.eightBit;
  }
}

TEST(IlluminationPass, DirectionsOneHundredEightyApartFromTheBottomAgree) {
  Tile src(23, 17, 3, true);
  src.FillPattern(255);
  // A scripted -540 is 180 again.
  std::vector<std::vector<uint8_t>> out;
  for (int32_t direction : {180, -180, -540}) {
    Runner run;
    run.params.direction = direction;
    out.push_back(run.Run(src).bytes);
  }
  EXPECT_EQ(out[0], out[1]);
  EXPECT_EQ(out[0], out[2]);
}

// Lab: only L is relit; CMYK's black keeps its relit value while the weights mix C, M and Y back.
TEST(IlluminationPass, LabAndCmykPlanes) {
  Runner lab;
  lab.ExpectLabKeepsItsColourChannels();

  NoDither noDither(2);
  Runner cmyk;
  cmyk.mode = plugInModeCMYKColor;
  cmyk.drawFrom = &noDither;
  cmyk.params.lights = 0;
  Tile src(1, 1, 4, true);
  for (int32_t c = 0; c < 4; ++c) src.Set(0, 0, c, 250);
  const Tile relit = [&] {
    Runner plain;
    plain.mode = plugInModeCMYKColor;
    plain.drawFrom = cmyk.drawFrom;
    return plain.Run(src);
  }();
  const Tile out = cmyk.Run(src);
  EXPECT_NE(relit.Get(0, 0, 0), 250);
  EXPECT_EQ(out.Get(0, 0, 0), 250); // Y256 of the source near max: weight about 0
  EXPECT_EQ(out.Get(0, 0, 3), relit.Get(0, 0, 3));
}

TEST(IlluminationPass, ZoneWeightsAndAlerts) {
  // Darks 0: a black source keeps itself; at the middle the full relighting holds.
  Column dark(1000, 128);
  dark.run.params.darks = 0;
  EXPECT_EQ(dark.Run().Get(0, 0, 0), 162);
  Column black(10, 0);
  black.run.params.darks = 0;
  EXPECT_EQ(black.Run().bytes, black.src.bytes);

  // A pixel relit to black shows the black alert in the preview only; out-of-range weights from a
  // record store within the samples' range.
  NoDither noDither(2);
  for (bool preview : {false, true}) {
    Runner run;
    run.preview = preview;
    run.drawFrom = &noDither;
    run.params.reduceBrightness = 100;
    run.params.contrast = 0;
    run.params.blacksAlert = 1;
    run.params.showDirection = 0;
    EXPECT_EQ(run.Pixel({40, 40, 40}), preview ? (std::vector<int32_t>{255, 255, 0}) : (std::vector<int32_t>{0, 0, 0}))
        << preview;
  }
  Runner over;
  over.params.darks = 400;
  over.params.midtones = -300;
  over.params.reduceBrightness = 100;
  for (int32_t v : over.Pixel({250, 10, 10})) EXPECT_TRUE(v >= 0 && v <= 255) << v;
}

TEST(IlluminationPass, RightClickDirections) {
  struct Case { int32_t dx, dy, direction; } cases[] = {
      {40, -40, 45}, {-40, -40, -45}, {-40, 40, -135}, {40, 40, 135}, {0, 0, 90},
      {0, 300, 180}, {-1, 5000, -179}, {0, -300, 0}, {300, 0, 90}, {-300, 0, -90},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectionOfOffset(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
}

TEST(IlluminationPass, SourceOnlyPreviewsDrawOnlyTheHistogram) {
  Runner::ExpectSourceOnlyPreviewsUnchanged([](Runner& run) { run.params.raiseBrightness = 80; },
                                            kIlluminationHistogramCtl);
  // With live update off the split modes go straight to the histogram too: no divider.
  Tile src(20, 6, 3, true);
  src.FillPattern(255);
  for (const int32_t mode : {2, 3, 4}) {
    Runner run;
    run.preview = true;
    run.params.raiseBrightness = 80;
    run.params.showDirection = 0;
    run.params.previewMode = mode;
    run.params.liveUpdate = 0;
    EXPECT_EQ(run.Run(src).bytes, src.bytes) << mode;
    run.params.liveUpdate = 1;
    EXPECT_EQ(run.Run(src).Get(10, 3, 0), 0) << "the divider while it is live, mode " << mode;
  }
}

// Below one level and above the top less one, in both forms; with no amount the relighting
// leaves the samples.
TEST(IlluminationPass, ClipAlertEdges) {
  testkit::ExpectClipAlertEdges<Runner>(testkit::kStrictAlerts, [](Runner& run) {
    run.params.raiseExposure = run.params.reduceExposure = 0;
    run.params.showDirection = 0;
    run.params.blacksAlert = run.params.whitesAlert = 1;
  });
}

} // namespace
