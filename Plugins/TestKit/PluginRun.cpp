/*
 * Runs a plug-in bundle inside the test process and compares what comes out with what went in.
 * SetUp gives each test a registry folder and a session; Options passes that folder and the fixed
 * seed to a run, and Run applies the plug-in to a document in place. The parameter record lives in
 * the session and carries over from run to run, so a check that needs the defaults again must
 * write them back with KeepBytes.
 */
#include "Plugins/TestKit/PluginRun.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unistd.h>

#include "Host/Bundle.h"
#include "Host/Handles.h"
#include "Host/ImageFile.h"

namespace testkit {

using qlhost::Descriptor;
using qlhost::Document;
using qlhost::RunOptions;

// `code` must parse as a four-character code: the result is used without a test.
FourCC Key(const char* code) { return *qlhost::ParseFourCC(code); }

Descriptor Settings(std::initializer_list<std::pair<const char*, int32_t>> items) {
  Descriptor d;
  for (const auto& [key, value] : items) d.PutInteger(Key(key), value);
  return d;
}

int32_t LargestDifference(const Document& a, const Document& b) {
  int32_t largest = 0;
  // Only `a` sets the bounds, so `b` needs at least as many channels and the same size or larger.
  for (size_t ch = 0; ch < a.channels.size(); ++ch)
    for (int32_t y = 0; y < a.height; ++y)
      for (int32_t x = 0; x < a.width; ++x)
        largest = std::max(largest, std::abs(int32_t(a.channels[ch].plane.Get(x, y)) - b.channels[ch].plane.Get(x, y)));
  return largest;
}

Document Pattern(int16_t mode, int32_t width, int32_t height, bool transparency, int32_t channels) {
  const bool multichannel = mode == plugInModeMultichannel || mode == plugInModeDeepMultichannel;
  Document doc = multichannel ? qlhost::MakeMultichannelDocument(qlhost::DepthOfMode(mode), width, height, channels)
                              : qlhost::MakeDocument(mode, width, height);
  if (transparency) doc.AddTransparency(0);
  const uint32_t top = doc.MaxSample();
  // The plane's number enters the hash, since otherwise every plane would hold the same samples
  // and a mix-up between channels would not show.
  uint32_t salt = 0;
  for (qlhost::Channel* channel : doc.AllChannels()) {
    ++salt;
    channel->plane.Generate([&](int32_t x, int32_t y) {
      uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ (salt * 83492791u);
      h ^= h >> 13;
      h *= 0x5bd1e995u;
      // The remainder by top + 1 lets `top` itself occur: with a top of 255 the samples run from 0
      // to 255. Nothing random enters, so the same arguments give the same document.
      return uint16_t((h ^ (h >> 15)) % (top + 1));
    });
  }
  return doc;
}

// Each byte is XORed in before the multiplication, so the order of bytes and planes counts. Width,
// height and mode do not enter.
uint64_t Fingerprint(const Document& doc) {
  uint64_t h = 1469598103934665603ull;
  for (const qlhost::Channel* channel : doc.AllChannels())
    for (uint8_t b : channel->plane.bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

Document SamplePhoto(const char* name) {
  return qlhost::ReadImageFile(std::filesystem::path(QL_SOURCE_DIR) / "samples/photos" / name);
}

// Red, green and blue start at bytes 0, 4 and 8, each in the machine's own byte order.
std::vector<uint8_t> RegistryColour(uint32_t red, uint32_t green, uint32_t blue) {
  std::vector<uint8_t> bytes(12);
  std::memcpy(bytes.data(), &red, 4);
  std::memcpy(bytes.data() + 4, &green, 4);
  std::memcpy(bytes.data() + 8, &blue, 4);
  return bytes;
}

void PluginFixture::SetUp() {
  std::string prefix = bundle_;
  std::transform(prefix.begin(), prefix.end(), prefix.begin(), [](unsigned char c) { return std::tolower(c); });
  // A parameterised test's name carries a '/', which must not make a folder of its own.
  std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(test.begin(), test.end(), '/', '-');
  // The process number keeps test processes running side by side apart: bundle "Tonefold", process
  // 812 and test "Keys/3" give "tonefold-test-812-Keys-3".
  registryDir_ = std::filesystem::temp_directory_path() / (prefix + "-test-" + std::to_string(::getpid()) + "-" + test);
  // Process numbers come round again, so a folder left by a run that never reached TearDown is
  // cleared first.
  std::filesystem::remove_all(registryDir_);
  StartHost();
}

void PluginFixture::TearDown() {
  // The session goes before the folder its runs were given.
  session_.reset();
  std::filesystem::remove_all(registryDir_);
}

// The new session is built before the assignment destroys the old one, and the registry folder is
// not cleared here.
void PluginFixture::StartHost() { session_ = std::make_unique<qlhost::PluginSession>(qlhost::FindBundle(bundle_)); }

RunOptions PluginFixture::Options(std::optional<Descriptor> descriptor) const {
  RunOptions options;
  options.descriptor = std::move(descriptor);
  options.registryDir = registryDir_;
  options.seed = fixedSeed;
  return options;
}

int16_t PluginFixture::Run(Document& doc, const RunOptions& options) { return session_->Apply(doc, options); }

Document PluginFixture::RunLaidOut(Document doc, const Descriptor& settings, int threads, int tileWidth, int tileHeight) {
  RunOptions options = Options(settings);
  options.threads = threads;
  options.tileWidth = tileWidth;
  options.tileHeight = tileHeight;
  // A failure is recorded but does not stop the test; the document is still returned.
  EXPECT_EQ(Run(doc, options), noErr);
  return doc;
}

// Answers a copy, which later runs leave alone; a missing record fails the test and gives an empty
// vector.
std::vector<uint8_t> PluginFixture::KeptBytes() const {
  const std::vector<uint8_t>* bytes = qlhost::HandleBytes(session_->ParametersHandle());
  EXPECT_NE(bytes, nullptr);
  return bytes ? *bytes : std::vector<uint8_t>{};
}

// Overwrites the start of the existing record and leaves bytes past `size` as they were. A failed
// ASSERT returns from this function only, so the caller carries on.
void PluginFixture::KeepBytes(const void* bytes, size_t size) {
  std::vector<uint8_t>* kept = qlhost::HandleBytes(session_->ParametersHandle());
  ASSERT_NE(kept, nullptr);
  ASSERT_GE(kept->size(), size);
  std::memcpy(kept->data(), bytes, size);
}

void PluginFixture::ExpectDefaultsLeaveUnchanged(std::span<const int16_t> modes) {
  for (int16_t mode : modes)
    for (bool transparency : {false, true}) {
      const Document original = Pattern(mode, 300, 270, transparency);
      Document doc = original;
      ASSERT_EQ(Run(doc, Options()), noErr) << "mode " << mode;
      EXPECT_EQ(qlhost::FirstDifference(doc, original), "") << "mode " << mode << " transparency " << transparency;
    }
}

void PluginFixture::ExpectRefused(Document doc, const Descriptor& settings) {
  const Document original = doc;
  EXPECT_NE(Run(doc, Options(settings)), noErr);
  EXPECT_EQ(doc, original);
}

void PluginFixture::ExpectEachKeyChangesOnlyItsField(std::span<const KeyCase> cases, const KeyCheck& also) {
  Document base = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
  ASSERT_EQ(Run(base, Options()), noErr);
  // Taken before any key is sent: both the yardstick for the untouched bytes and the state
  // restored after each case.
  const std::vector<uint8_t> defaults = KeptBytes();
  for (const KeyCase& c : cases) {
    Descriptor d;
    if (c.size == 1)
      d.PutBoolean(Key(c.key), c.value != 0);
    else
      d.PutInteger(Key(c.key), c.value);
    Document doc = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
    ASSERT_EQ(Run(doc, Options(d)), noErr) << c.key;
    const std::vector<uint8_t> after = KeptBytes();
    ASSERT_EQ(after.size(), defaults.size()) << c.key;
    for (size_t i = 0; i < after.size(); ++i)
      if (i < c.offset || i >= c.offset + c.size) {
        ASSERT_EQ(defaults[i], after[i]) << c.key << " changed byte " << i;
      }
    // Zeroed because a field may be shorter than four bytes: a one-byte 1 then reads as 1 on a
    // little-endian machine. No sign is extended, and c.size must not exceed 4.
    int32_t stored = 0;
    std::memcpy(&stored, after.data() + c.offset, c.size);
    EXPECT_EQ(stored, c.value) << c.key;
    if (also) also(c, doc, base);
    KeepBytes(defaults.data(), defaults.size()); // the next case starts again from the defaults
  }
}

Document PluginFixture::ExpectSameForEveryLayout(const Document& original, const Descriptor& settings) {
  struct Layout {
    int threads, tileWidth, tileHeight;
  };
  std::optional<Document> first;
  // The single-threaded run comes first and is the reference for the rest. Tiles of 100 x 37 put
  // the seams of a 300-pixel-wide image at columns 100 and 200, while 1000 x 1000 takes such an
  // image's width in one tile.
  for (const Layout& l : {Layout{1, 256, 256}, Layout{8, 256, 256}, Layout{3, 100, 37}, Layout{16, 613, 64},
                          Layout{2, 1000, 1000}}) {
    Document doc = original;
    RunOptions options = Options(settings);
    options.threads = l.threads;
    options.tileWidth = l.tileWidth;
    options.tileHeight = l.tileHeight;
    EXPECT_EQ(Run(doc, options), noErr) << "threads " << l.threads;
    if (!first) {
      first = doc;
      continue;
    }
    EXPECT_EQ(qlhost::FirstDifference(doc, *first), "")
        << "threads " << l.threads << " tile " << l.tileWidth << "x" << l.tileHeight;
  }
  // Without this, settings that do nothing would pass, as every layout would agree on the
  // untouched image.
  EXPECT_NE(qlhost::FirstDifference(*first, original), "");
  return *first;
}

} // namespace testkit
