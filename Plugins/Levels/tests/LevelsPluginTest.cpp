// The Levels bundle run by the real host library, selector sequence and all.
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
#include "Plugins/Levels/Source/LevelsParameters.h"

namespace {

using qlhost::Descriptor;
using qlhost::Document;
using qlhost::PluginSession;
using qlhost::RunOptions;

constexpr const char* kRegistryKey = "Quorvellandis-Levels QL-010200_beta";

FourCC Key(const char* code) { return *qlhost::ParseFourCC(code); }

class LevelsPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    registryDir_ = std::filesystem::temp_directory_path() /
                   ("levels-test-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(registryDir_);
    session_ = std::make_unique<PluginSession>(qlhost::FindBundle("Levels"));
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
  for (const auto& [key, value] : items) d.PutInteger(Key(key), value);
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

constexpr int16_t kAcceptedModes[] = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeLabColor,
                                      plugInModeRGB48,    plugInModeCMYK64,    plugInModeLab48};

TEST_F(LevelsPlugin, DefaultsLeaveEveryAcceptedModeUnchanged) {
  for (int16_t mode : kAcceptedModes) {
    for (bool transparency : {false, true}) {
      const Document original = Pattern(mode, 300, 270, transparency);
      Document doc = original;
      ASSERT_EQ(Run(doc, Options()), noErr) << "mode " << mode;
      EXPECT_EQ(qlhost::FirstDifference(doc, original), "") << "mode " << mode << " transparency " << transparency;
    }
  }
}

TEST_F(LevelsPlugin, RedBalanceZeroSplitsAtTheMiddle) {
  for (int16_t mode : {plugInModeRGBColor, plugInModeRGB48}) {
    Document doc = qlhost::MakeDocument(mode, 256, 2);
    const bool eightBit = mode == plugInModeRGBColor;
    for (int32_t x = 0; x < 256; ++x)
      for (size_t c = 0; c < 3; ++c) doc.Set(c, x, 0, uint16_t(eightBit ? x : x * 128));
    const Document original = doc;
    ASSERT_EQ(Run(doc, Options(Settings({{"RBal", 0}}))), noErr);
    const int32_t M = eightBit ? 255 : 32768;
    for (int32_t x = 0; x < 256; ++x) {
      const int32_t v = original.Get(0, x, 0);
      EXPECT_EQ(doc.Get(0, x, 0), v < (eightBit ? 128 : M / 2) ? 0 : 2 * v - M) << "mode " << mode << " v " << v;
      EXPECT_EQ(doc.Get(1, x, 0), original.Get(1, x, 0));
      EXPECT_EQ(doc.Get(2, x, 0), original.Get(2, x, 0));
    }
  }
}

struct KeyCase {
  const char* key;
  int32_t value;
  size_t offset;
};

TEST_F(LevelsPlugin, EachScriptKeyChangesExactlyItsField) {
#define ROW(key, value, field) KeyCase{key, value, offsetof(Parameters, field)}
  const KeyCase cases[] = {
      ROW("RDar", 11, redDark),       ROW("RLit", 12, redLight),       ROW("RBal", 13, redBalance),
      ROW("GDar", 21, greenDark),     ROW("GLit", 22, greenLight),     ROW("GBal", 23, greenBalance),
      ROW("BDar", 31, blueDark),      ROW("BLit", 32, blueLight),      ROW("BBal", 33, blueBalance),
      ROW("LDar", 41, luminanceDark), ROW("LLit", 42, luminanceLight), ROW("LBal", 43, luminanceBalance),
  };
#undef ROW
  Document base = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
  ASSERT_EQ(Run(base, Options()), noErr);
  const Parameters defaults = KeptParameters();
  for (const KeyCase& c : cases) {
    Document doc = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
    ASSERT_EQ(Run(doc, Options(Settings({{c.key, c.value}}))), noErr) << c.key;
    const Parameters after = KeptParameters();
    const auto* a = reinterpret_cast<const uint8_t*>(&defaults);
    const auto* b = reinterpret_cast<const uint8_t*>(&after);
    for (size_t i = 0; i < sizeof(Parameters); ++i) {
      if (i < c.offset || i >= c.offset + 4) {
        ASSERT_EQ(a[i], b[i]) << c.key << " changed byte " << i;
      }
    }
    int32_t stored = 0;
    std::memcpy(&stored, b + c.offset, 4);
    EXPECT_EQ(stored, c.value) << c.key;
    EXPECT_NE(doc, base) << c.key << " left the image as it was";
    std::vector<uint8_t>* kept = qlhost::HandleBytes(session_->ParametersHandle());
    std::memcpy(kept->data(), &defaults, sizeof defaults); // the next case starts from the defaults
  }
}

TEST_F(LevelsPlugin, ScriptedValuesAreBroughtIntoRange) {
  Document doc = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
  ASSERT_EQ(Run(doc, Options(Settings({{"RDar", 100000}, {"GLit", -5}, {"LBal", 256}}))), noErr);
  const Parameters p = KeptParameters();
  EXPECT_EQ(p.redDark, 255);
  EXPECT_EQ(p.greenLight, 0);
  EXPECT_EQ(p.luminanceBalance, 255);
}

// A registry entry as the plug-in writes one: every ParamsToSave row, in order.
Descriptor RegistryEntry(int32_t balance) {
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
  for (const char* block : {"R", "G", "B", "L"}) {
    d.PutInteger(Key((std::string(block) + "Dar").c_str()), 0);
    d.PutInteger(Key((std::string(block) + "Lit").c_str()), 0);
    d.PutInteger(Key((std::string(block) + "Bal").c_str()), balance);
  }
  d.PutInteger(Key("HTpP"), 0);
  d.PutInteger(Key("HsZm"), 1);
  d.PutData(Key("BlCl"), colour(32768, 32768, 0));
  d.PutData(Key("WhCl"), colour(32768, 0, 0));
  d.PutBoolean(Key("BlAl"), false);
  d.PutBoolean(Key("WhAl"), false);
  return d;
}

TEST_F(LevelsPlugin, RepeatRunTakesTheBalancesFromTheRegistry) {
  ASSERT_TRUE(qlhost::Registry(registryDir_).Register(kRegistryKey, RegistryEntry(90), true));
  Document doc = Pattern(plugInModeRGBColor, 40, 30, false);
  const Document original = doc;
  ASSERT_EQ(Run(doc, Options()), noErr);
  const Parameters p = KeptParameters();
  for (int32_t balance : {p.redBalance, p.greenBalance, p.blueBalance, p.luminanceBalance}) EXPECT_EQ(balance, 90);
  EXPECT_EQ(p.alertThreshold, 10);
  EXPECT_NE(qlhost::FirstDifference(doc, original), "");
}

TEST_F(LevelsPlugin, SameResultForEveryThreadCountAndTileSize) {
  const Descriptor settings = Settings({{"RDar", 12}, {"RLit", 30}, {"GBal", 70}, {"BDar", 5}, {"BBal", 200},
                                        {"LDar", 9}, {"LLit", 14}, {"LBal", 100}});
  for (int16_t mode : {plugInModeRGBColor, plugInModeCMYK64, plugInModeLabColor}) {
    const Document original = Pattern(mode, 613, 389, mode == plugInModeRGBColor);
    std::optional<Document> first;
    struct Layout {
      int threads, tileWidth, tileHeight;
    };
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
    if (mode == plugInModeRGBColor) {
      EXPECT_EQ(first->transparency->plane, original.transparency->plane);
    }
  }
}

TEST_F(LevelsPlugin, RefusesOnePlaneImagesWithANotice) {
  std::vector<Document> docs;
  for (int16_t mode : {plugInModeGrayScale, plugInModeDuotone, plugInModeGray16, plugInModeDuotone16})
    docs.push_back(Pattern(mode, 16, 16, false));
  docs.push_back(qlhost::MakeMultichannelDocument(8, 16, 16, 3, 90));
  for (Document& doc : docs) {
    const Document original = doc;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run(doc, Options(Settings({{"RBal", 0}}))), userCanceledErr);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ReportError 17000, 3"), std::string::npos) << log;
    EXPECT_EQ(doc, original);
  }
}

// Pins the output of a fixed photo at fixed settings; a change here changes what users get.
TEST_F(LevelsPlugin, RegressionOfAFixedPhoto) {
  const Document photo = qlhost::ReadImageFile(std::filesystem::path(QL_SOURCE_DIR) / "samples/photos/chelsea.png");
  Document plain = photo;
  ASSERT_EQ(Run(plain, Options(Settings({{"RDar", 15}, {"RLit", 20}, {"GBal", 100}, {"BBal", 150}, {"LDar", 10},
                                         {"LLit", 5}, {"LBal", 140}}))),
            noErr);
  EXPECT_EQ(Fingerprint(plain), 13720994865738325847ull);
}

} // namespace
