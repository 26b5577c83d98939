// The Exposure bundle run by the real host library, selector sequence and all.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "Host/Bundle.h"
#include "Host/Document.h"
#include "Host/Handles.h"
#include "Host/ImageFile.h"
#include "Host/PluginSession.h"
#include "Host/Registry.h"
#include "Plugins/Exposure/Source/ExposureParameters.h"

namespace {

using qlhost::Descriptor;
using qlhost::Document;
using qlhost::PluginSession;
using qlhost::RunOptions;

constexpr const char* kRegistryKey = "Quorvellandis-Exposure QL-070500";

FourCC Key(const char* key) { return *qlhost::ParseFourCC(key); }

class ExposurePlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    registryDir_ = std::filesystem::temp_directory_path() /
                   ("exposure-test-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(registryDir_);
    session_ = std::make_unique<PluginSession>(qlhost::FindBundle("Exposure"));
  }
  void TearDown() override {
    session_.reset();
    std::filesystem::remove_all(registryDir_);
  }

  RunOptions Options(std::optional<Descriptor> descriptor = {}) const {
    RunOptions options;
    options.descriptor = std::move(descriptor);
    options.registryDir = registryDir_;
    return options;
  }

  int16_t Run(Document& doc, const RunOptions& options) { return session_->Apply(doc, options); }

  // The Parameters record the session keeps between runs.
  Parameters KeptParameters() const {
    const std::vector<uint8_t>* bytes = qlhost::HandleBytes(session_->ParametersHandle());
    Parameters p{};
    EXPECT_NE(bytes, nullptr);
    if (bytes) {
      EXPECT_GE(bytes->size(), sizeof p);
      std::memcpy(&p, bytes->data(), std::min(bytes->size(), sizeof p));
    }
    return p;
  }

  std::filesystem::path registryDir_;
  std::unique_ptr<PluginSession> session_;
};

Descriptor Settings(std::initializer_list<std::pair<const char*, int32_t>> items,
                    std::initializer_list<std::pair<const char*, bool>> switches = {}) {
  Descriptor d;
  for (const auto& [key, value] : items) d.PutInteger(Key(key), value);
  for (const auto& [key, value] : switches) d.PutBoolean(Key(key), value);
  return d;
}

// A document whose samples cover the whole range in every plane, transparency included.
Document Pattern(int16_t mode, int32_t width, int32_t height, bool transparency) {
  Document doc = qlhost::MakeDocument(mode, width, height);
  if (transparency) doc.AddTransparency(0);
  const uint32_t top = doc.MaxSample();
  uint32_t salt = 0;
  for (qlhost::Channel* channel : doc.AllChannels()) {
    ++salt;
    channel->plane.Generate([&](int32_t x, int32_t y) {
      uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ (salt * 83492791u);
      h ^= h >> 13;
      h *= 0x5bd1e995u;
      return uint16_t((h ^ (h >> 15)) % (top + 1));
    });
  }
  return doc;
}

uint64_t Fingerprint(const Document& doc) {
  uint64_t h = 1469598103934665603ull;
  for (const qlhost::Channel* channel : doc.AllChannels())
    for (uint8_t b : channel->plane.bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

const int16_t kAcceptedModes[] = {plugInModeGrayScale, plugInModeRGBColor, plugInModeCMYKColor, plugInModeLabColor,
                                  plugInModeDuotone,   plugInModeGray16,   plugInModeRGB48,     plugInModeCMYK64,
                                  plugInModeLab48,     plugInModeDuotone16};

TEST_F(ExposurePlugin, DefaultsLeaveEveryModeUnchanged) {
  for (int16_t mode : kAcceptedModes) {
    for (bool transparency : {false, true}) {
      const Document original = Pattern(mode, 300, 270, transparency);
      Document doc = original;
      ASSERT_EQ(Run(doc, Options()), noErr) << "mode " << mode;
      EXPECT_EQ(qlhost::FirstDifference(doc, original), "") << "mode " << mode << " transparency " << transparency;
    }
  }
}

TEST_F(ExposurePlugin, OneStopOnMidGreyGives166Or179WithoutPreservedDynamics) {
  for (int16_t mode : {plugInModeRGBColor, plugInModeGrayScale, plugInModeLabColor}) {
    for (const auto& [preserve, expected] : {std::pair{true, 166}, std::pair{false, 179}}) {
      Document doc = qlhost::MakeDocument(mode, 40, 30, 128);
      ASSERT_EQ(Run(doc, Options(Settings({{"ExSt", 100}}, {{"Expr", preserve}}))), noErr);
      const size_t processed = mode == plugInModeLabColor ? 1 : doc.channels.size();
      for (size_t c = 0; c < processed; ++c) {
        EXPECT_EQ(doc.Get(c, 0, 0), expected) << "mode " << mode;
        EXPECT_EQ(doc.Get(c, 39, 29), expected) << "mode " << mode;
      }
    }
  }
}

TEST_F(ExposurePlugin, TransparencyIsNeverTouched) {
  const Document original = Pattern(plugInModeRGBColor, 64, 64, true);
  Document doc = original;
  ASSERT_EQ(Run(doc, Options(Settings({{"ExSt", 60}, {"OffV", 30}}))), noErr);
  EXPECT_EQ(doc.transparency->plane, original.transparency->plane);
  EXPECT_NE(doc.channels[0].plane, original.channels[0].plane);
}

struct KeyCase {
  const char* key;
  int32_t value;
  size_t offset, size;
};

TEST_F(ExposurePlugin, EachScriptKeyChangesExactlyItsField) {
#define ROW(key, value, field) KeyCase{key, value, offsetof(Parameters, field), sizeof(Parameters::field)}
  const KeyCase cases[] = {
      ROW("Expr", 0, preserveDynamics), ROW("ExSt", -225, exposure),  ROW("OffV", 12, offset),
      ROW("Shad", 20, shadowDepth),     ROW("SatP", -40, saturation),  ROW("Whit", 20, highlights),
      ROW("Lite", -30, lights),         ROW("MidT", 15, midtones),     ROW("Dark", 25, darks),
      ROW("Blak", -10, blacks),         ROW("UTrg", 1, useBrightnessRange), ROW("DkLm", 30, darkLimit),
      ROW("LtLm", 200, lightLimit),     ROW("Targ", 90, target),       ROW("Colr", 1, useColorRange),
      ROW("FrCl", 40, fromColor),       ROW("ToCl", 200, toColor),     ROW("Soft", 80, softness),
      ROW("GRDu", 1, useGraduated),     ROW("GRDi", 45, gradDirection), ROW("GRDs", 0, showDirection),
      ROW("GRDm", 10, gradMidpoint),    ROW("GRDc", 50, gradContrast), ROW("GRDp", 0, photoMode),
      ROW("HsAP", 5, antiPosterize),
  };
#undef ROW
  Document base = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
  ASSERT_EQ(Run(base, Options()), noErr);
  const Parameters defaults = KeptParameters();
  for (const KeyCase& c : cases) {
    Descriptor d;
    if (c.size == 1)
      d.PutBoolean(Key(c.key), c.value != 0);
    else
      d.PutInteger(Key(c.key), c.value);
    Document doc = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
    ASSERT_EQ(Run(doc, Options(d)), noErr) << c.key;
    const Parameters after = KeptParameters();
    const auto* a = reinterpret_cast<const uint8_t*>(&defaults);
    const auto* b = reinterpret_cast<const uint8_t*>(&after);
    for (size_t i = 0; i < sizeof(Parameters); ++i) {
      if (i < c.offset || i >= c.offset + c.size) {
        ASSERT_EQ(a[i], b[i]) << c.key << " changed byte " << i;
      }
    }
    int32_t stored = 0;
    std::memcpy(&stored, b + c.offset, c.size);
    EXPECT_EQ(stored, c.value) << c.key;
    // The next case starts again from the defaults.
    std::vector<uint8_t>* kept = qlhost::HandleBytes(session_->ParametersHandle());
    std::memcpy(kept->data(), &defaults, sizeof defaults);
  }
}

TEST_F(ExposurePlugin, ScriptedValuesAreBroughtIntoRange) {
  Document doc = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
  ASSERT_EQ(Run(doc, Options(Settings({{"ExSt", 100000}, {"Shad", 255}, {"Targ", 300}, {"GRDi", -999999}}))), noErr);
  const Parameters p = KeptParameters();
  EXPECT_EQ(p.exposure, 999);
  EXPECT_EQ(p.shadowDepth, 100);
  EXPECT_EQ(p.target, 255);
  EXPECT_EQ(p.gradDirection, -180);
}

TEST_F(ExposurePlugin, ImageModeFlagsDescribeEachRun) {
  struct Case { int16_t mode; bool greyLike, rgb, cmyk, lab; };
  for (const Case& c : {Case{plugInModeGrayScale, 1, 0, 0, 0}, Case{plugInModeLab48, 1, 0, 0, 1},
                        Case{plugInModeCMYKColor, 0, 0, 1, 0}, Case{plugInModeRGB48, 0, 1, 0, 0},
                        Case{plugInModeDuotone16, 1, 0, 0, 0}}) {
    Document doc = qlhost::MakeDocument(c.mode, 4, 4, 100);
    ASSERT_EQ(Run(doc, Options()), noErr) << c.mode;
    const Parameters p = KeptParameters();
    EXPECT_EQ(bool(p.isGreyLike), c.greyLike) << c.mode;
    EXPECT_EQ(bool(p.isRGB), c.rgb) << c.mode;
    EXPECT_EQ(bool(p.isCMYK), c.cmyk) << c.mode;
    EXPECT_EQ(bool(p.isLab), c.lab) << c.mode;
  }
}

// A registry entry as the plug-in writes one: every ParamsToSave row, in order.
Descriptor RegistryEntry(int32_t exposure) {
  Descriptor d;
  const auto colour = [](uint32_t r, uint32_t g, uint32_t b) {
    std::vector<uint8_t> bytes(12);
    std::memcpy(bytes.data(), &r, 4), std::memcpy(bytes.data() + 4, &g, 4), std::memcpy(bytes.data() + 8, &b, 4);
    return bytes;
  };
  d.PutInteger(Key("WinP"), -1);
  d.PutInteger(Key("WinS"), -1);
  d.PutBoolean(Key("EPTm"), true);
  d.PutInteger(Key("PrvM"), 1);
  d.PutInteger(Key("Tab2"), 1);
  d.PutInteger(Key("ExSt"), exposure);
  for (const char* key : {"OffV", "Shad", "SatP", "Lite", "MidT", "Dark", "Whit", "Blak", "DkLm"})
    d.PutInteger(Key(key), 0);
  d.PutInteger(Key("LtLm"), 255);
  d.PutInteger(Key("Targ"), 0);
  d.PutInteger(Key("FrCl"), 0);
  d.PutInteger(Key("ToCl"), 255);
  d.PutInteger(Key("Soft"), 50);
  d.PutInteger(Key("HsAP"), 0);
  d.PutInteger(Key("HTpP"), 0);
  d.PutInteger(Key("HsZm"), 1);
  d.PutData(Key("BlCl"), colour(32768, 32768, 0));
  d.PutData(Key("WhCl"), colour(32768, 0, 0));
  d.PutData(Key("Mask"), colour(25700, 0, 8224));
  d.PutBoolean(Key("Expr"), false);
  for (const char* key : {"BlAl", "WhAl", "UTrg", "Colr", "MOOR"}) d.PutBoolean(Key(key), false);
  d.PutInteger(Key("GRDi"), 0);
  d.PutInteger(Key("GRDm"), 0);
  d.PutInteger(Key("GRDc"), 25);
  d.PutBoolean(Key("GRDu"), false);
  d.PutBoolean(Key("GRDs"), true);
  d.PutBoolean(Key("GRDp"), true);
  return d;
}

TEST_F(ExposurePlugin, RepeatRunUsesTheRegistryValues) {
  const Document original = Pattern(plugInModeRGBColor, 50, 40, false);
  Document scripted = original;
  ASSERT_EQ(Run(scripted, Options(Settings({{"ExSt", -225}}, {{"Expr", false}}))), noErr);

  ASSERT_TRUE(qlhost::Registry(registryDir_).Register(kRegistryKey, RegistryEntry(-225), true));
  session_ = std::make_unique<PluginSession>(qlhost::FindBundle("Exposure")); // a fresh host
  Document repeated = original;
  ASSERT_EQ(Run(repeated, Options()), noErr);
  EXPECT_EQ(KeptParameters().exposure, -225);
  EXPECT_EQ(KeptParameters().preserveDynamics, 0);
  EXPECT_EQ(qlhost::FirstDifference(repeated, scripted), "");
}

TEST_F(ExposurePlugin, SameResultForEveryThreadCountAndTileSize) {
  const Descriptor settings =
      Settings({{"ExSt", 135}, {"OffV", -8}, {"Shad", 6}, {"SatP", 30}, {"Lite", 30}, {"Dark", -40}, {"Blak", 20},
                {"DkLm", 20}, {"LtLm", 230}, {"Targ", 120}, {"FrCl", 90}, {"ToCl", 170}},
               {{"Expr", false}, {"UTrg", true}, {"Colr", true}});
  for (int16_t mode : {plugInModeRGBColor, plugInModeCMYK64, plugInModeGrayScale}) {
    const Document original = Pattern(mode, 613, 389, mode == plugInModeRGBColor);
    std::optional<Document> first;
    struct Layout { int threads, tileWidth, tileHeight; };
    for (const Layout& l : {Layout{1, 256, 256}, Layout{8, 256, 256}, Layout{3, 100, 37}, Layout{16, 613, 64},
                            Layout{2, 1000, 1000}}) {
      Document doc = original;
      RunOptions options = Options(settings);
      options.threads = l.threads;
      options.tileWidth = l.tileWidth;
      options.tileHeight = l.tileHeight;
      ASSERT_EQ(Run(doc, options), noErr);
      if (!first) {
        first = doc;
        continue;
      }
      EXPECT_EQ(qlhost::FirstDifference(doc, *first), "")
          << "mode " << mode << " threads " << l.threads << " tile " << l.tileWidth << "x" << l.tileHeight;
    }
    EXPECT_NE(qlhost::FirstDifference(*first, original), "");
  }
}

TEST_F(ExposurePlugin, RefusesModesItsPixelPathCannotHandle) {
  for (int32_t channels : {1, 2, 4}) {
    Document doc = qlhost::MakeMultichannelDocument(8, 16, 16, channels, 90);
    const Document original = doc;
    EXPECT_EQ(Run(doc, Options(Settings({{"ExSt", 50}}))), userCanceledErr) << channels;
    EXPECT_EQ(doc, original);
  }
}

// The passes see whole pixels whatever is targeted: the targeted channels come out as in a run on
// the whole image, the others as they were.
TEST_F(ExposurePlugin, PartlyTargetedImagesChangeOnlyTheTargetedChannels) {
  struct Case { int16_t mode; std::vector<size_t> untargeted; }; // AllChannels order
  for (const Case& c : {Case{plugInModeRGBColor, {0, 2}}, Case{plugInModeCMYK64, {3}}, Case{plugInModeLabColor, {1, 2}},
                        Case{plugInModeGrayScale, {0}}, Case{plugInModeRGBColor, {3}}, Case{plugInModeRGB48, {0, 1, 2}}}) {
    // The graduated effect counts the colour channels by the filter case.
    RunOptions options = Options(Settings({{"ExSt", 100}, {"SatP", 30}, {"GRDi", 60}}, {{"GRDu", true}}));
    options.seed = 7;
    options.threads = 1;
    const Document original = Pattern(c.mode, 32, 32, true);
    Document whole = original;
    ASSERT_EQ(Run(whole, options), noErr) << c.mode;
    Document doc = original;
    for (size_t channel : c.untargeted) doc.AllChannels()[channel]->target = false;
    ASSERT_EQ(Run(doc, options), noErr) << c.mode;
    const std::vector<const qlhost::Channel*> got = std::as_const(doc).AllChannels();
    const std::vector<const qlhost::Channel*> all = std::as_const(whole).AllChannels(), before = original.AllChannels();
    for (size_t k = 0; k < got.size(); ++k)
      EXPECT_EQ(got[k]->plane, (got[k]->target ? all : before)[k]->plane) << "mode " << c.mode << " channel " << k;
  }
}

// Pins the output of a fixed photo at fixed settings; a change here changes what users get.
TEST_F(ExposurePlugin, RegressionOfAFixedPhoto) {
  const Document photo = qlhost::ReadImageFile(std::filesystem::path(QL_SOURCE_DIR) / "samples/photos/chelsea.png");
  Descriptor d = Settings({{"ExSt", 80}, {"OffV", 4}, {"Shad", 8}, {"SatP", 25}, {"Lite", 20}, {"Dark", -30}},
                          {{"Expr", false}});
  Document plain = photo;
  ASSERT_EQ(Run(plain, Options(d)), noErr);

  d.PutBoolean(Key("UTrg"), true);
  d.PutInteger(Key("DkLm"), 40);
  d.PutInteger(Key("LtLm"), 220);
  d.PutInteger(Key("Targ"), 110);
  d.PutBoolean(Key("Colr"), true);
  d.PutInteger(Key("FrCl"), 100);
  d.PutInteger(Key("ToCl"), 160);
  d.PutBoolean(Key("GRDu"), true);
  d.PutInteger(Key("GRDi"), 60);
  d.PutInteger(Key("HsAP"), 40);
  Document ranged = photo;
  RunOptions options = Options(d);
  options.seed = 7; // the noise and the graduated jitter draw from each band's generator
  options.threads = 1;
  ASSERT_EQ(Run(ranged, options), noErr);

  EXPECT_NE(qlhost::FirstDifference(ranged, plain), "");
  EXPECT_EQ(Fingerprint(plain), 11046322729608055385ull);
  EXPECT_EQ(Fingerprint(ranged), 10181842356081699682ull);
}

} // namespace
