// The Brightness bundle run by the real host library, selector sequence and all.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "Host/Bundle.h"
#include "Host/Document.h"
#include "Host/Handles.h"
#include "Host/ImageFile.h"
#include "Host/PluginSession.h"
#include "Host/Registry.h"
#include "Plugins/Brightness/Source/BrightnessParameters.h"

namespace {

using qlhost::Descriptor;
using qlhost::Document;
using qlhost::PluginSession;
using qlhost::RunOptions;

constexpr const char* kRegistryKey = "Quorvellandis-Brightness QL-040300-2";

class BrightnessPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    registryDir_ = std::filesystem::temp_directory_path() /
                   ("brightness-test-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(registryDir_);
    session_ = std::make_unique<PluginSession>(qlhost::FindBundle("Brightness"));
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

Descriptor Settings(std::initializer_list<std::pair<const char*, int32_t>> items) {
  Descriptor d;
  for (const auto& [key, value] : items) d.PutInteger(*qlhost::ParseFourCC(key), value);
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

TEST_F(BrightnessPlugin, DefaultsLeaveEveryModeUnchanged) {
  for (int16_t mode : {plugInModeGrayScale, plugInModeRGBColor, plugInModeCMYKColor, plugInModeLabColor,
                       plugInModeDuotone, plugInModeGray16, plugInModeRGB48, plugInModeCMYK64, plugInModeLab48,
                       plugInModeDuotone16}) {
    for (bool transparency : {false, true}) {
      const Document original = Pattern(mode, 300, 270, transparency);
      Document doc = original;
      ASSERT_EQ(Run(doc, Options()), noErr) << "mode " << mode;
      EXPECT_EQ(qlhost::FirstDifference(doc, original), "") << "mode " << mode << " transparency " << transparency;
    }
  }
}

TEST_F(BrightnessPlugin, FullBrightnessOnMidGreyGives242) {
  for (int16_t mode : {plugInModeRGBColor, plugInModeGrayScale}) {
    Document doc = qlhost::MakeDocument(mode, 40, 30, 128);
    ASSERT_EQ(Run(doc, Options(Settings({{"BrtP", 100}, {"Pres", 100}}))), noErr);
    for (size_t c = 0; c < doc.channels.size(); ++c) {
      EXPECT_EQ(doc.Get(c, 0, 0), 242) << "mode " << mode;
      EXPECT_EQ(doc.Get(c, 39, 29), 242) << "mode " << mode;
    }
  }
}

TEST_F(BrightnessPlugin, TransparencyIsNeverTouched) {
  const Document original = Pattern(plugInModeRGBColor, 64, 64, true);
  Document doc = original;
  ASSERT_EQ(Run(doc, Options(Settings({{"BrtP", 60}, {"BrtO", 30}}))), noErr);
  EXPECT_EQ(doc.transparency->plane, original.transparency->plane);
  EXPECT_NE(doc.channels[0].plane, original.channels[0].plane);
}

struct KeyCase {
  const char* key;
  int32_t value;
  size_t offset, size;
};

TEST_F(BrightnessPlugin, EachScriptKeyChangesExactlyItsField) {
#define ROW(key, value, field) KeyCase{key, value, offsetof(Parameters, field), sizeof(Parameters::field)}
  const KeyCase cases[] = {
      ROW("BrtP", -37, brightness),   ROW("BrtO", 12, offset),        ROW("Pres", 60, preserveColors),
      ROW("Whit", 20, whites),        ROW("Lite", -30, lights),       ROW("MidT", 15, midtones),
      ROW("Dark", 25, darks),         ROW("Blak", -10, blacks),       ROW("FrCl", 40, fromColor),
      ROW("ToCl", 200, toColor),      ROW("GRDi", 45, gradDirection), ROW("GRDm", 10, gradMidpoint),
      ROW("GRDc", 50, gradContrast),  ROW("GRDd", 7, gradDiffusion),  ROW("HsAP", 5, antiPosterize),
      ROW("Colr", 1, useColorRange),  ROW("GRDu", 1, useGraduated),   ROW("GRDs", 0, showDirection),
      ROW("GRDp", 0, photoMode),
  };
#undef ROW
  Document base = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
  ASSERT_EQ(Run(base, Options()), noErr);
  const Parameters defaults = KeptParameters();
  EXPECT_EQ(defaults.gradDiffusion, 0);
  for (const KeyCase& c : cases) {
    Descriptor d;
    const FourCC key = *qlhost::ParseFourCC(c.key);
    if (c.size == 1)
      d.PutBoolean(key, c.value != 0);
    else
      d.PutInteger(key, c.value);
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

TEST_F(BrightnessPlugin, ScriptedValuesAreBroughtIntoRange) {
  Document doc = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
  ASSERT_EQ(Run(doc, Options(Settings({{"BrtP", 100000}, {"GRDi", -999999}, {"FrCl", 300}}))), noErr);
  const Parameters p = KeptParameters();
  EXPECT_EQ(p.brightness, 100);
  EXPECT_EQ(p.gradDirection, -180);
  EXPECT_EQ(p.fromColor, 255);
}

// A registry entry as the plug-in writes one: every ParamsToSave row, in order.
Descriptor RegistryEntry(int32_t brightness) {
  Descriptor d;
  const auto K = [](const char* k) { return *qlhost::ParseFourCC(k); };
  const auto colour = [](uint32_t r, uint32_t g, uint32_t b) {
    std::vector<uint8_t> bytes(12);
    std::memcpy(bytes.data(), &r, 4), std::memcpy(bytes.data() + 4, &g, 4), std::memcpy(bytes.data() + 8, &b, 4);
    return bytes;
  };
  d.PutInteger(K("WinP"), -1);
  d.PutInteger(K("WinS"), -1);
  d.PutBoolean(K("EPTm"), true);
  d.PutInteger(K("PrvM"), 1);
  d.PutInteger(K("Tab2"), 1);
  d.PutInteger(K("BrtP"), brightness);
  for (const char* key : {"BrtO"}) d.PutInteger(K(key), 0);
  d.PutInteger(K("Pres"), 100);
  d.PutInteger(K("FrCl"), 0);
  d.PutInteger(K("ToCl"), 255);
  d.PutInteger(K("Soft"), 50);
  for (const char* key : {"Lite", "MidT", "Dark", "Whit", "Blak", "HsAP", "HTpP"}) d.PutInteger(K(key), 0);
  d.PutInteger(K("HsZm"), 1);
  d.PutData(K("Mask"), colour(25700, 0, 8224));
  d.PutData(K("BlCl"), colour(32768, 32768, 0));
  d.PutData(K("WhCl"), colour(32768, 0, 0));
  for (const char* key : {"MOOR", "Colr", "BlAl", "WhAl"}) d.PutBoolean(K(key), false);
  d.PutInteger(K("GRDi"), 0);
  d.PutInteger(K("GRDm"), 0);
  d.PutInteger(K("GRDc"), 25);
  d.PutInteger(K("GRDd"), 0);
  d.PutBoolean(K("GRDu"), false);
  d.PutBoolean(K("GRDs"), true);
  d.PutBoolean(K("GRDp"), true);
  return d;
}

TEST_F(BrightnessPlugin, RepeatRunUsesTheRegistryValues) {
  const Document original = Pattern(plugInModeRGBColor, 50, 40, false);
  Document scripted = original;
  ASSERT_EQ(Run(scripted, Options(Settings({{"BrtP", 40}}))), noErr);

  ASSERT_TRUE(qlhost::Registry(registryDir_).Register(kRegistryKey, RegistryEntry(40), true));
  session_ = std::make_unique<PluginSession>(qlhost::FindBundle("Brightness")); // a fresh host
  Document repeated = original;
  ASSERT_EQ(Run(repeated, Options()), noErr);
  EXPECT_EQ(KeptParameters().brightness, 40);
  EXPECT_EQ(qlhost::FirstDifference(repeated, scripted), "");
}

TEST_F(BrightnessPlugin, SameResultForEveryThreadCountAndTileSize) {
  const Descriptor settings = Settings({{"BrtP", 45}, {"BrtO", -8}, {"Pres", 70}, {"Lite", 30}, {"Dark", -40},
                                        {"Blak", 20}, {"FrCl", 90}, {"ToCl", 170}});
  Descriptor ranged = settings;
  ranged.PutBoolean(*qlhost::ParseFourCC("Colr"), true);
  for (int16_t mode : {plugInModeRGBColor, plugInModeCMYK64, plugInModeGrayScale}) {
    const Document original = Pattern(mode, 613, 389, mode == plugInModeRGBColor);
    std::optional<Document> first;
    struct Layout { int threads, tileWidth, tileHeight; };
    for (const Layout& l : {Layout{1, 256, 256}, Layout{8, 256, 256}, Layout{3, 100, 37}, Layout{16, 613, 64},
                            Layout{2, 1000, 1000}}) {
      Document doc = original;
      RunOptions options = Options(ranged);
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

TEST_F(BrightnessPlugin, RefusesModesItsPixelPathCannotHandle) {
  Document doc = qlhost::MakeMultichannelDocument(8, 16, 16, 2, 90);
  const Document original = doc;
  EXPECT_NE(Run(doc, Options(Settings({{"BrtP", 50}}))), noErr);
  EXPECT_EQ(doc, original);
}

// Pins the output of a fixed photo at fixed settings; a change here changes what users get.
TEST_F(BrightnessPlugin, RegressionOfAFixedPhoto) {
  const Document photo = qlhost::ReadImageFile(std::filesystem::path(QL_SOURCE_DIR) / "samples/photos/chelsea.png");
  Descriptor d = Settings({{"BrtP", 40}, {"Pres", 80}, {"Lite", 20}, {"Dark", -30}, {"BrtO", 5}});
  Document plain = photo;
  ASSERT_EQ(Run(plain, Options(d)), noErr);

  d.PutBoolean(*qlhost::ParseFourCC("Colr"), true);
  d.PutInteger(*qlhost::ParseFourCC("FrCl"), 100);
  d.PutInteger(*qlhost::ParseFourCC("ToCl"), 160);
  d.PutBoolean(*qlhost::ParseFourCC("GRDu"), true);
  d.PutInteger(*qlhost::ParseFourCC("GRDi"), 60);
  Document graduated = photo;
  RunOptions options = Options(d);
  options.seed = 7; // the graduated jitter draws from each band's generator
  options.threads = 1;
  ASSERT_EQ(Run(graduated, options), noErr);

  EXPECT_EQ(Fingerprint(plain), 13689813260455795774ull);
  EXPECT_EQ(Fingerprint(graduated), 4711664752729017528ull);
}

} // namespace
