// What every tonal pass shares before its own maths: the image facts of a mode, the pixel loop,
// the five-zone gain and the overlays run from a list.
#include <gtest/gtest.h>

#include <vector>

#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/Tonal/Overlays.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/ZoneGain.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

namespace {

using namespace tonal;
using testkit::CountingProgress;
using testkit::CountingRandom;
using testkit::RecordingPane;
using testkit::Tile;

struct DropperFields {
  DropperPoint dropper = {3, 4, 1, 1};
};

// The two grey readings: one lightness channel (Lab included) and grey or duotone only.
TEST(TileFacts, GreyLikeAndGreyOrDuotonePerMode) {
  const struct {
    int32_t mode;
    bool greyLike, greyOrDuotone;
    ImageKind kind;
  } cases[] = {
      {plugInModeGrayScale, true, true, ImageKind::Grey}, {plugInModeDuotone, true, true, ImageKind::Grey},
      {plugInModeGray16, true, true, ImageKind::Grey},    {plugInModeDuotone16, true, true, ImageKind::Grey},
      {plugInModeLabColor, true, false, ImageKind::Lab},  {plugInModeLab48, true, false, ImageKind::Lab},
      {plugInModeRGBColor, false, false, ImageKind::RGB}, {plugInModeRGB48, false, false, ImageKind::RGB},
      {plugInModeCMYKColor, false, false, ImageKind::CMYK}, {plugInModeCMYK64, false, false, ImageKind::CMYK},
      {plugInModeMultichannel, false, false, ImageKind::Other},
  };
  for (const auto& c : cases) {
    const TileFacts facts = TileFactsOf(c.mode, DropperFields{}, true, 3, 1.0);
    EXPECT_EQ(facts.isGreyLike, c.greyLike) << c.mode;
    EXPECT_EQ(facts.IsGreyOrDuotone(), c.greyOrDuotone) << c.mode;
    EXPECT_EQ(KindOf(facts), c.kind) << c.mode;
  }
}

TEST(TileFacts, DepthAndDropperFromTheRecord) {
  const TileFacts eight = TileFactsOf(plugInModeRGBColor, DropperFields{}, true, 4, 1.0);
  EXPECT_EQ(eight.maxValue, 255);
  EXPECT_EQ(eight.bytesPerPixel, 4);
  EXPECT_EQ(eight.dropper.x, 3);
  EXPECT_EQ(eight.dropper.shown, 1);
  const TileFacts sixteen = TileFactsOf(plugInModeRGB48, DropperFields{}, false, 6, kSixteenBitScale);
  EXPECT_EQ(sixteen.maxValue, 32768);
  EXPECT_FALSE(sixteen.is8Bit);
}

// The host's numbering of what a filter works on, as each question reads it.
TEST(FilterCases, EachCaseAnswersAsItsNumberMeans) {
  struct Case {
    int32_t filterCase;
    bool plane, layer, editable, selection;
  } cases[] = {
      {filterCaseFlatImageNoSelection, false, false, false, false},
      {filterCaseFlatImageWithSelection, false, false, false, true},
      {filterCaseFloatingSelection, true, false, false, true},
      {filterCaseEditableTransparencyNoSelection, true, true, true, false},
      {filterCaseEditableTransparencyWithSelection, true, true, true, true},
      {filterCaseProtectedTransparencyNoSelection, true, true, false, false},
      {filterCaseProtectedTransparencyWithSelection, true, true, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(filtercase::HasTransparencyPlane(c.filterCase), c.plane) << c.filterCase;
    EXPECT_EQ(filtercase::IsLayer(c.filterCase), c.layer) << c.filterCase;
    EXPECT_EQ(filtercase::HasEditableTransparency(c.filterCase), c.editable) << c.filterCase;
    EXPECT_EQ(filtercase::HasProtectedTransparency(c.filterCase), c.layer && !c.editable) << c.filterCase;
    EXPECT_EQ(filtercase::HasSelection(c.filterCase), c.selection) << c.filterCase;
    EXPECT_EQ(ColourChannels(4, c.filterCase), c.plane ? 3 : 4) << c.filterCase;
    EXPECT_EQ(filtercase::FlatCaseOf(c.filterCase),
              c.selection ? filterCaseFlatImageWithSelection : filterCaseFlatImageNoSelection);
  }
}

// The loop visits the processed columns once each, writes them shifted, and reports rows only
// when it has someone to tell.
TEST(ForEachPixel, VisitsTheColumnsShiftedAndReportsRows) {
  Tile src(6, 3, 1, true), dst(6, 3, 1, true);
  src.FillPattern(255);
  const TileCall call{6, 3, 1, 0, 6, 0, 3, src.View(), dst.View()};
  const ColumnSpan leftHalfOnRight{0, 3, 3};
  CountingProgress progress;
  int32_t visits = 0;
  ForEachPixel(call, leftHalfOnRight, [&](const uint8_t* o, uint8_t* q) { *q = *o, ++visits; }, &progress);
  EXPECT_EQ(visits, 9);
  EXPECT_EQ(progress.rows, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x) {
      EXPECT_EQ(dst.Get(x + 3, y, 0), src.Get(x, y, 0));
      EXPECT_EQ(dst.Get(x, y, 0), 0);
    }
  ForEachPixel(call, ColumnSpan{0, 6, 0}, [](const uint8_t*, uint8_t*) {});
  EXPECT_EQ(progress.rows, 3);
}

TEST(FiveZoneGain, LinearBetweenTheAnchors) {
  const DepthFacts depth = DepthFactsFor(1.0);
  const FiveZoneGain gain({1, 2, 3, 4, 5, 6}, depth);
  EXPECT_DOUBLE_EQ(gain.At(0), 1 + 2);
  EXPECT_DOUBLE_EQ(gain.At(60), 1 + 3);
  EXPECT_DOUBLE_EQ(gain.At(200), 1 + 5);
  EXPECT_DOUBLE_EQ(gain.At(255), 1 + 6);
  EXPECT_DOUBLE_EQ(gain.base(), 1);
  // Between 60 and M / 2 the span is Mh - 60 = 67, not 67.5: the midtones' amount is reached a
  // little early and the darks' never quite leaves.
  EXPECT_DOUBLE_EQ(gain.At(127.5), 1 + 4 * 67.5 / 67);
  EXPECT_DOUBLE_EQ(gain.At(100), 1 + 3 * 27.5 / 67 + 4 * 40.0 / 67);
  // At 16 bits M / 2 is an integer: the midtones' amount holds exactly there.
  const FiveZoneGain sixteen({0, 0, 0, 1, 0, 0}, DepthFactsFor(kSixteenBitScale));
  EXPECT_DOUBLE_EQ(sixteen.At(16384), 1);
}

// The luminance choice of an RGB histogram divides by 255 in some filters and by 256 in others:
// white lands in the top bin or one below.
TEST(Histogram, LuminanceDivisorDecidesTheTopBin) {
  Tile tile(1, 1, 3, true);
  tile.Fill({255, 255, 255});
  const HistogramBars by255 = CountHistogram({ImageKind::RGB, 1, 1, 255, 16}, tile.View(), 0, 1, 0, 1);
  const HistogramBars by256 = CountHistogram({ImageKind::RGB, 1, 1, 256, 16}, tile.View(), 0, 1, 0, 1);
  EXPECT_EQ(by255.height[0][255], 150);
  EXPECT_EQ(by256.height[0][254], 150);
  EXPECT_EQ(by256.height[0][255], 0);
}

struct OverlayRun {
  Tile src{9, 9, 3, true};
  Tile dst{9, 9, 3, true};
  RecordingPane pane;
  CountingRandom random;
  CountingProgress progress;
  ReadoutValues readout{};
  TileFacts facts = TileFactsOf(plugInModeRGBColor, DropperFields{4, 4, 1, 1}, true, 3, 1.0);

  void Run(std::initializer_list<Overlay> order, const OverlaySettings& settings) {
    src.Fill({0, 0, 0});
    dst = src;
    const TileCall call{9, 9, 3, 0, 9, 0, 9, src.View(), dst.View()};
    TransformerContext context{true, 1, 1, random, pane, progress, readout};
    ApplyOverlays(std::vector<Overlay>(order), settings, facts, call, context, ColumnSpan{0, 9, 0}, 3);
  }
};

// The list decides: alerts painted before the dropper reads the point show in its read-out;
// after it they do not, and the marker's inverted arms escape the alerts instead.
TEST(Overlays, RunInTheOrderListed) {
  OverlaySettings settings;
  settings.alerts = MakeClipAlerts(true, false, 0x0000FF, 0, 1.0);
  settings.dropperChannels = 3;
  OverlayRun alertsFirst, dropperFirst;
  alertsFirst.Run({Overlay::ClipAlerts, Overlay::Dropper}, settings);
  dropperFirst.Run({Overlay::Dropper, Overlay::ClipAlerts}, settings);
  EXPECT_EQ(alertsFirst.readout[0], 255);  // red of the alert colour under the point
  EXPECT_EQ(dropperFirst.readout[0], 0);
  EXPECT_EQ(alertsFirst.dst.Get(5, 4, 0), 0); // the marker inverted the alert's 255
  EXPECT_EQ(dropperFirst.dst.Get(5, 4, 0), 255);
  EXPECT_EQ(alertsFirst.dst.Get(5, 4, 1), 255);
}

TEST(Overlays, ResultHistogramLeavesTheLastFiveColumnsBlank) {
  OverlaySettings settings;
  settings.histogramCtl = 16;
  OverlayRun run;
  run.pane.bitmapWidth = 20;
  run.pane.bitmapHeight = 10;
  run.Run({Overlay::ResultHistogram}, settings);
  EXPECT_EQ(run.pane.started, 16);
  EXPECT_TRUE(testkit::SameColor(run.pane.PixelAt(19, 9), RGBColor{255, 255, 255}));
  EXPECT_FALSE(testkit::SameColor(run.pane.PixelAt(14, 9), RGBColor{255, 255, 255}));
  OverlayRun plain;
  plain.pane.bitmapWidth = 20;
  plain.pane.bitmapHeight = 10;
  plain.Run({Overlay::Histogram}, settings);
  EXPECT_FALSE(testkit::SameColor(plain.pane.PixelAt(19, 9), RGBColor{255, 255, 255}));
}

} // namespace
