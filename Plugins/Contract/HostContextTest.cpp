// What every filter makes of the host's context: a layer's transparency with and without a
// selection, the selection's frame, the host's colours in the image's space, and multichannel
// images of every channel count its mode takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "Host/Document.h"
#include "Host/ImageFile.h"
#include "Plugins/Contract/BundleRows.h"
#include "Plugins/Contract/FilterContract.h"
#include "Plugins/TestKit/CommandRun.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using contract::FilterContract;
using contract::Setting;
using qlhost::Document;
using qlhost::Plane;
using qlhost::RunOptions;
using testkit::Pattern;

namespace fs = std::filesystem;

constexpr int32_t kWidth = 160, kHeight = 120;

// A rectangle fully selected inside a faint ring, away from the image's corner, so that the filter
// rectangle neither starts at the origin nor ends at the image's edges.
Plane& SelectInside(Document& doc) {
  Plane& mask = doc.AddSelection(0);
  mask.Generate([](int32_t x, int32_t y) {
    if (x >= 30 && x < 130 && y >= 20 && y < 95) return uint16_t(255);
    return uint16_t(x >= 26 && x < 134 && y >= 16 && y < 99 ? 60 : 0);
  });
  return mask;
}

// The planes of `a` and `b` agree wherever `where` holds.
bool SameWhere(const Plane& a, const Plane& b, const std::function<bool(int32_t, int32_t)>& where) {
  for (int32_t y = 0; y < a.height; ++y)
    for (int32_t x = 0; x < a.width; ++x)
      if (where(x, y) && a.Get(x, y) != b.Get(x, y)) return false;
  return true;
}

class HostContext : public testkit::PluginFixture, public ::testing::WithParamInterface<const FilterContract*> {
 protected:
  HostContext() : PluginFixture(GetParam()->bundle), filter(*GetParam()), rows(contract::LoadRows(filter.bundle)) {
    if (filter.drawsAtAnySettings) fixedSeed = 7;
  }

  // A run over several tiles, which the selection's rectangle cuts across.
  RunOptions Tiled(const std::vector<Setting>& settings) const {
    RunOptions options = Options(contract::DescriptorOf(rows, settings));
    options.tileWidth = 64;
    options.tileHeight = 48;
    return options;
  }

  const FilterContract& filter;
  const std::vector<contract::RowFacts> rows;
};

// What the filter's Part says of a layer's transparency holds with a selection as without one;
// outside the selection nothing changes.
TEST_P(HostContext, ALayersTransparencyWithAndWithoutASelection) {
  struct Case {
    const char* what;
    const std::vector<Setting>* settings;
    bool changesTransparency;
  };
  std::vector<Case> runs = {{"busy settings", &filter.busySettings, !filter.keepsTransparency}};
  if (!filter.transparencySettings.empty()) runs.push_back({"its transparency option", &filter.transparencySettings, true});
  for (const Case& run : runs)
    for (bool selected : {false, true}) {
      SCOPED_TRACE(::testing::Message() << run.what << (selected ? ", with a selection" : ", without a selection"));
      StartHost();
      Document doc = Pattern(plugInModeRGBColor, kWidth, kHeight, true);
      const Plane* mask = selected ? &SelectInside(doc) : nullptr;
      const Document original = doc;
      ASSERT_EQ(Run(doc, Tiled(*run.settings)), noErr);
      const auto inside = [&](int32_t x, int32_t y) { return !mask || mask->Get(x, y) == 255; };
      const auto outside = [&](int32_t x, int32_t y) { return mask && mask->Get(x, y) == 0; };
      const Plane& before = original.transparency->plane;
      const Plane& after = doc.transparency->plane;
      if (run.changesTransparency) {
        EXPECT_FALSE(SameWhere(after, before, inside)) << "the transparency plane is the filter's to change";
      } else {
        EXPECT_EQ(after, before) << "the transparency plane comes out as it went in";
      }
      const std::vector<const qlhost::Channel*> was = original.AllChannels();
      const std::vector<qlhost::Channel*> is = doc.AllChannels();
      for (size_t c = 0; c < was.size(); ++c)
        EXPECT_TRUE(SameWhere(is[c]->plane, was[c]->plane, outside)) << "plane " << c << " outside the selection";
    }
}

// Each channel count of a multichannel image either runs, at both depths, with and without
// transparency, or is refused with the notice and left as it was.
TEST_P(HostContext, MultichannelImagesOfEveryChannelCount) {
  // Where the busy settings change an RGB image of the depth, flat or a layer as the multichannel
  // image is, they change a multichannel image of three channels or more too: its pixel path ran.
  const auto busyChanges = [&](int16_t mode, bool transparency) {
    Document rgb = Pattern(mode == plugInModeMultichannel ? plugInModeRGBColor : plugInModeRGB48, 70, 50, transparency);
    const Document before = rgb;
    EXPECT_EQ(Run(rgb, Tiled(filter.busySettings)), noErr);
    return qlhost::FirstDifference(rgb, before) != "";
  };
  for (const int16_t mode : {plugInModeMultichannel, plugInModeDeepMultichannel}) {
    if (std::find(filter.modes.begin(), filter.modes.end(), mode) == filter.modes.end()) continue;
    for (int32_t channels : {1, 2, 3, 5})
      for (bool transparency : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode << ", " << channels << " channels, transparency "
                                          << transparency);
        if (filter.layersOnly && !transparency) continue;
        Document doc = Pattern(mode, 70, 50, transparency, channels);
        const Document original = doc;
        const bool refused = std::find(filter.multichannelRefused.begin(), filter.multichannelRefused.end(),
                                       channels) != filter.multichannelRefused.end();
        ::testing::internal::CaptureStderr();
        const int16_t result = Run(doc, Tiled(filter.busySettings));
        const std::string log = ::testing::internal::GetCapturedStderr();
        if (refused) {
          EXPECT_EQ(result, userCanceledErr);
          EXPECT_NE(log.find("ReportError 17000, 3"), std::string::npos) << log;
          EXPECT_EQ(doc, original);
        } else {
          EXPECT_EQ(result, noErr) << log;
          if (channels >= 3 && busyChanges(mode, transparency)) {
            EXPECT_NE(qlhost::FirstDifference(doc, original), "") << "the busy settings change the image";
          }
        }
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Filters, HostContext, ::testing::ValuesIn(contract::AllFilters()), contract::FilterName());

// The figures of single filters that show the context reaches them.
class FilterInContext : public testkit::PluginFixture {
 protected:
  explicit FilterInContext(const char* bundle) : PluginFixture(bundle), rows(contract::LoadRows(bundle)) {}
  RunOptions With(const std::vector<Setting>& settings) const { return Options(contract::DescriptorOf(rows, settings)); }
  const std::vector<contract::RowFacts> rows;
};

class IlluminationInContext : public FilterInContext {
 protected:
  IlluminationInContext() : FilterInContext("Illumination") {}
};

// The light is laid over the selection: its first row gets the top value the image's first row
// gets without one, its last row the bottom value, as an image of the selection's height has them.
TEST_F(IlluminationInContext, TheLightFramesTheSelection) {
  const std::vector<Setting> light = {{"Gl02", 100}, {"Gl05", 100}, {"Gl03", 0}, {"Gl04", 0}};
  RunOptions options = With(light);
  options.seed = 3;
  Document whole = qlhost::MakeDocument(plugInModeGrayScale, 20, 101, 100);
  ASSERT_EQ(Run(whole, options), noErr);
  Document selectionHigh = qlhost::MakeDocument(plugInModeGrayScale, 20, 51, 100);
  ASSERT_EQ(Run(selectionHigh, options), noErr);
  Document framed = qlhost::MakeDocument(plugInModeGrayScale, 20, 101, 100);
  framed.AddSelection(0).Generate([](int32_t, int32_t y) { return uint16_t(y >= 50 ? 255 : 0); });
  ASSERT_EQ(Run(framed, options), noErr);
  for (int32_t x = 0; x < 20; ++x) {
    EXPECT_GE(whole.Get(0, x, 0), 253) << x;
    EXPECT_NEAR(framed.Get(0, x, 50), whole.Get(0, x, 0), 2) << "the selection's first row, column " << x;
    for (int32_t y = 50; y <= 100; ++y)
      ASSERT_NEAR(framed.Get(0, x, y), selectionHigh.Get(0, x, y - 50), 2) << "row " << y << ", column " << x;
    for (int32_t y = 0; y < 50; ++y) ASSERT_EQ(framed.Get(0, x, y), 100) << "outside the selection: " << x << "," << y;
  }
}

class TransparencyInContext : public FilterInContext {
 protected:
  TransparencyInContext() : FilterInContext("Transparency") {}
};

// The colour window compares a Lab pixel with the foreground colour's L, a and b.
TEST_F(TransparencyInContext, TheForegroundWindowOfALabLayer) {
  for (const int16_t mode : {plugInModeLabColor, plugInModeLab48}) {
    Document doc = qlhost::MakeDocument(mode, 2, 1);
    doc.AddTransparency(doc.MaxSample());
    const uint16_t neutral = mode == plugInModeLab48 ? qlhost::kLabNeutral16 : qlhost::kLabNeutral8;
    const uint16_t white[3] = {doc.MaxSample(), neutral, neutral}, red[3] = {uint16_t(doc.MaxSample() / 2), 0, 0};
    for (size_t c = 0; c < 3; ++c) doc.Set(c, 0, 0, white[c]), doc.Set(c, 1, 0, red[c]);
    RunOptions options = With({{"MFor", 1}, {"TrPC", 0}});
    options.foreground = RGBColor{32768, 32768, 32768};
    ASSERT_EQ(Run(doc, options), noErr);
    EXPECT_EQ(doc.transparency->plane.Get(0, 0), 0) << "mode " << mode << ": the white pixel is cleared";
    EXPECT_EQ(doc.transparency->plane.Get(1, 0), doc.MaxSample()) << "mode " << mode << ": another stays opaque";
  }
}

class VignettingInContext : public FilterInContext {
 protected:
  VignettingInContext() : FilterInContext("Vignetting") {}
};

// On a layer without a selection, "Use transparency" fades the corners out and keeps their colour.
TEST_F(VignettingInContext, UseTransparencyFadesALayersCorners) {
  Document doc = Pattern(plugInModeRGBColor, 90, 60, true);
  doc.transparency->plane.Fill(255);
  const Document original = doc;
  ASSERT_EQ(Run(doc, With({{"Trns", 1}, {"DarE", 100}, {"Diff", 0}, {"Corn", 0}})), noErr);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{89, 0}, std::pair{0, 59}, std::pair{89, 59}}) {
    EXPECT_LT(doc.transparency->plane.Get(x, y), 20) << x << "," << y;
    for (size_t c = 0; c < 3; ++c) EXPECT_EQ(doc.Get(c, x, y), original.Get(c, x, y)) << x << "," << y;
  }
}

class EqualizerCommand : public testkit::CommandFixture {
 protected:
  EqualizerCommand() : CommandFixture("Equalizer", QLHOST_PATH) {}
};

TEST_F(EqualizerCommand, WritesAMultichannelTiff) {
  const fs::path in = dir_ / "in.tif", out = dir_ / "out.tif";
  qlhost::WriteImageFile(qlhost::ReadImageFile(photos_ / "chelsea.png"), in);
  ASSERT_EQ(Apply("--mode multichannel --set Eqal=80", in, out), 0) << Log();
  const Document written = qlhost::ReadImageFile(out);
  EXPECT_EQ(written.imageMode, plugInModeMultichannel);
  EXPECT_EQ(written.alphaChannels.size(), 3u);
  Document converted = qlhost::ReadImageFile(in);
  EXPECT_NE(written.alphaChannels[0].plane, converted.channels[0].plane) << "the filter ran";
}

} // namespace
