// A filter's bundle run by the real host library in-process, selector sequence and all: the
// fixture with a registry of the test's own, settings descriptors, a document pattern, the output
// fingerprint, and the checks every filter makes (each scripting key changes exactly its field; one
// result for every thread count and tile size).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Host/Descriptor.h"
#include "Host/Document.h"
#include "Host/PluginSession.h"

namespace testkit {

FourCC Key(const char* code);

qlhost::Descriptor Settings(std::initializer_list<std::pair<const char*, int32_t>> items);

// A document whose samples cover the whole range in every plane, transparency included; a
// multichannel one has `channels` channels.
qlhost::Document Pattern(int16_t mode, int32_t width, int32_t height, bool transparency, int32_t channels = 3);

// The largest difference between two documents' colour samples.
int32_t LargestDifference(const qlhost::Document& a, const qlhost::Document& b);

uint64_t Fingerprint(const qlhost::Document& doc);

// A photo of samples/photos.
qlhost::Document SamplePhoto(const char* name);

// A colour as a registry entry carries it: three 32-bit components.
std::vector<uint8_t> RegistryColour(uint32_t red, uint32_t green, uint32_t blue);

// One scripting key, the value it is sent with, and the Parameters field it must land in. Fields of
// one byte travel as booleans.
struct KeyCase {
  const char* key;
  int32_t value;
  size_t offset, size;
};
#define TESTKIT_KEY_ROW(Params, key, value, field) \
  testkit::KeyCase { key, value, offsetof(Params, field), sizeof(Params::field) }

class PluginFixture : public ::testing::Test {
 protected:
  explicit PluginFixture(std::string bundle) : bundle_(std::move(bundle)) {}

  void SetUp() override;
  void TearDown() override;

  void StartHost(); // a fresh host: nothing kept from earlier runs
  qlhost::RunOptions Options(std::optional<qlhost::Descriptor> descriptor = {}) const;
  // Given to every run's options: a filter that draws at any settings repeats itself only at one seed.
  std::optional<uint32_t> fixedSeed;
  int16_t Run(qlhost::Document& doc, const qlhost::RunOptions& options);
  // A run on `doc` with `threads` processors and tiles of tileWidth x tileHeight, which must succeed.
  qlhost::Document RunLaidOut(qlhost::Document doc, const qlhost::Descriptor& settings, int threads, int tileWidth,
                              int tileHeight);

  // The Parameters record the session keeps between runs.
  template <class Params>
  Params Kept() const {
    Params p{};
    const std::vector<uint8_t> bytes = KeptBytes();
    EXPECT_GE(bytes.size(), sizeof p);
    std::memcpy(&p, bytes.data(), std::min(bytes.size(), sizeof p));
    return p;
  }
  template <class Params>
  void Keep(const Params& p) {
    KeepBytes(&p, sizeof p);
  }

  // The defaults on a pattern of each mode, flat and with transparency, leave the image as it was.
  void ExpectDefaultsLeaveUnchanged(std::span<const int16_t> modes);

  // A run on `doc` with `settings` fails and leaves the document as it was.
  void ExpectRefused(qlhost::Document doc, const qlhost::Descriptor& settings);

  // Each case runs from the record the defaults leave, on a small RGB image; every other byte of the
  // record stays, the field takes the value. `also` checks more of each run (`base` ran on defaults).
  using KeyCheck = std::function<void(const KeyCase&, const qlhost::Document& doc, const qlhost::Document& base)>;
  void ExpectEachKeyChangesOnlyItsField(std::span<const KeyCase> cases, const KeyCheck& also = {});

  // Runs `original` with `settings` at several thread counts and tile sizes; expects one result, other
  // than the original, and answers it.
  qlhost::Document ExpectSameForEveryLayout(const qlhost::Document& original, const qlhost::Descriptor& settings);

  // The kept record as bytes, for checks that know its fields by offset.
  std::vector<uint8_t> KeptBytes() const;
  void KeepBytes(const void* bytes, size_t size);

  std::filesystem::path registryDir_;
  std::unique_ptr<qlhost::PluginSession> session_;

 private:
  std::string bundle_;
};

} // namespace testkit
