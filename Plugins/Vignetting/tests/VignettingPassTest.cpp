// One TransformTile call of Vignetting on small tiles: neutral settings, the transparency mode,
// the tone weights, the split preview and Lab.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "Plugins/TestKit/ClipAlertEdges.h"
#include "Plugins/TestKit/PassRunner.h"
#include "Plugins/Vignetting/Source/VignettingPass.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

using testkit::Tile;

namespace {

using Runner = testkit::PassRunner<Parameters, VignettingPassFunctions>;

// Every amount and the corner term off.
void Neutral(Parameters& p) {
  p.corners = 0;
  p.raiseEdges = p.lowerEdges = p.brightenEdges = p.darkenEdges = 0;
  p.raiseCentre = p.lowerCentre = p.brightenCentre = p.darkenCentre = 0;
}

TEST(VignettingPass, NeutralSettingsLeaveEveryModeUnchanged) {
  Runner::ExpectEveryModeUnchanged(37, 23, tonal::kTonalModes, [](Runner& run) {
    Neutral(run.params);
    run.params.radius = 90, run.params.extreme = 40, run.params.spread = 30, run.params.contrast = -20;
  });
}

TEST(VignettingPass, DarkenEdgesActsOnTransparencyOnlyInTransparencyMode) {
  Tile src(41, 31, 4, true);
  src.Fill({200, 150, 100, 255});
  struct Case { int filterCase; bool colourDarkened, transparencyLowered; } cases[] = {
      {filterCaseEditableTransparencyNoSelection, false, true}, // transparency mode, with a selection or without
      {filterCaseEditableTransparencyWithSelection, false, true},
      // No layer: transparency mode stays off, and every plane darkens as colour does.
      {filterCaseFloatingSelection, true, true},
  };
  for (const Case& c : cases) {
    Runner run;
    Neutral(run.params);
    run.params.diffusion = 0;
    run.params.darkenEdges = 100;
    run.params.useTransparency = 1;
    run.filterCase = c.filterCase;
    const Tile dst = run.Run(src);
    EXPECT_EQ(dst.Get(0, 0, 0) < 200, c.colourDarkened) << "filter case " << c.filterCase;
    EXPECT_EQ(dst.Get(0, 0, 3) < 255, c.transparencyLowered) << "filter case " << c.filterCase;
    EXPECT_EQ(dst.Get(20, 15, 0), 200) << "the centre keeps its colour";
    if (c.colourDarkened) {
      EXPECT_EQ(dst.Get(0, 0, 3), dst.Get(0, 0, 0) * 255 / 200) << "the plane darkens as the colour";
    }
  }
}

TEST(VignettingPass, ToneWeightsOfAHundredAndAboveDoNothing) {
  Tile src(33, 21, 3, true);
  src.FillPattern(255);
  Runner plain;
  plain.params.diffusion = 0;
  plain.params.lowerEdges = 60;
  const Tile reference = plain.Run(src);
  Runner high = plain;
  high.params.lights = high.params.midtones = high.params.darks = 150;
  EXPECT_EQ(high.Run(src).bytes, reference.bytes);
  // Lights 150 with Darks 99 extrapolates past the processed value in the lights: at (8, 10),
  // halfway out, the darkened 230 goes further down.
  Tile light(33, 21, 3, true);
  light.Fill({230, 230, 230});
  Runner darken;
  darken.params.diffusion = 0;
  darken.params.darkenEdges = 50;
  const Tile moved = darken.Run(light);
  Runner extra = darken;
  extra.params.lights = 150, extra.params.darks = 99;
  const Tile further = extra.Run(light);
  EXPECT_LT(moved.Get(8, 10, 0), 230);
  EXPECT_LT(further.Get(8, 10, 0), moved.Get(8, 10, 0));
}

TEST(VignettingPass, SplitPreviewShowsTheProcessedLeftPartBesideIt) {
  Tile src(11, 5, 3, true);
  src.Fill({120, 140, 160});
  Runner apply;
  apply.params.diffusion = 0;
  apply.params.brightenEdges = 100;
  const Tile processed = apply.Run(src);
  Runner preview = apply;
  preview.preview = true;
  preview.params.previewMode = 4;
  const Tile shown = preview.Run(src);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t c = 0; c < 3; ++c) {
      for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(shown.Get(x, y, c), src.Get(x, y, c)) << x;
      EXPECT_EQ(shown.Get(5, y, c), 0);
      for (int32_t x = 6; x < 11; ++x) EXPECT_EQ(shown.Get(x, y, c), processed.Get(x - 6, y, c)) << x;
    }
  Runner::ExpectSourceOnlyPreviewsUnchanged([](Runner& run) { run.params.brightenEdges = 100; }, -1);
}

TEST(VignettingPass, LabChangesOnlyLightnessAndIgnoresRadiusAndCorners) {
  Tile src(41, 31, 3, true);
  src.FillPattern(255);
  auto run = [&](const std::function<void(Parameters&)>& set) {
    Runner r;
    r.mode = plugInModeLabColor;
    r.params.diffusion = 0;
    r.params.lowerEdges = 70;
    set(r.params);
    return r.Run(src);
  };
  const Tile base = run([](Parameters&) {});
  for (int32_t y = 0; y < src.height; ++y)
    for (int32_t x = 0; x < src.width; ++x)
      for (int32_t c = 1; c <= 2; ++c) ASSERT_EQ(base.Get(x, y, c), src.Get(x, y, c));
  EXPECT_NE(base.bytes, src.bytes);
  EXPECT_EQ(run([](Parameters& p) { p.radius = 90, p.extreme = 60, p.corners = 100, p.cornerSize = 90; }).bytes,
            base.bytes);
}

TEST(VignettingPass, OneOrTwoPlanesTakeTheOneChannelWeighting) {
  // A single target plane of an RGB image: the weighting reads one sample, never three.
  for (int32_t planes : {1, 2}) {
    Tile src(9, 7, planes, true);
    src.FillPattern(255);
    Runner run;
    run.params.lowerEdges = 50;
    run.params.darks = 20;
    const Tile dst = run.Run(src);
    EXPECT_NE(dst.bytes, src.bytes) << planes;
  }
}

// The picked point's change of luminance is the processed luminance less the unprocessed one
// truncated: an unchanged grey 100 (luminance 39.215 %) shows 0.2, not 0.0.
TEST(VignettingPass, PickedPointChangeTakesTheTruncatedBeforeLuminance) {
  Tile src(5, 5, 3, true);
  src.Fill({100, 100, 100});
  Runner run;
  Neutral(run.params);
  run.params.diffusion = 0;
  run.preview = true;
  run.params.dropper = {2, 2, 1, 1};
  run.Run(src);
  EXPECT_EQ(run.pane.texts[207], "L: 39.2 %");
  EXPECT_EQ(run.pane.texts[213], "dL: 0.2 %");
  EXPECT_NEAR(run.readout[11], 39.2151 - 39, 1e-4);
}

// Below one level and above the top less one in both forms, a colour by its luminance's integer
// part; without the corner term and the dither the samples stay.
TEST(VignettingPass, ClipAlertEdges) {
  testkit::ExpectClipAlertEdges<Runner>({false, false, false, true}, [](Runner& run) {
    run.params.corners = run.params.diffusion = 0;
    run.params.blacksAlert = run.params.whitesAlert = 1;
  });
}

} // namespace
