/*
 * Tests moving pixels between the host's channels and an interleaved tile buffer. The channels
 * hold values that name them, so a sample in the wrong plane is recognised. The parameterised
 * tests run both directions over several colour modes and choices of targeted channels; the others
 * cover host errors, narrow buffers and channel counting. The channel procedures must be acquired
 * after the host exists and released before it goes, which the fixtures do in their constructors
 * and destructors.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "EngineTestHost.h"
#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/PluginGlobals.h"

using namespace enginetest;

namespace {

// Sample values that name their channel (AllChannels order): 10 * (channel + 1).
uint16_t Named(int channel) { return uint16_t(10 * (channel + 1)); }

struct Targeting {
  std::string name;
  int16_t mode;
  int colour;
  bool transparency;
  // Index 3 of an RGB case is the transparency, which follows the colours.
  std::vector<size_t> untargeted; // AllChannels order
  int planes;                     // of the pass
};

// Untargeted colours still occupy a plane, so leaving out red and blue keeps 4 planes; only an
// untargeted transparency lowers the count, from 4 to 3.
const Targeting kTargetings[] = {
    {"every channel", plugInModeRGBColor, 3, true, {}, 4},
    {"green and transparency", plugInModeRGBColor, 3, true, {0, 2}, 4},
    {"transparency only", plugInModeRGBColor, 3, true, {0, 1, 2}, 4},
    {"colour without transparency", plugInModeRGBColor, 3, true, {3}, 3},
    {"CMYK, magenta and black", plugInModeCMYKColor, 4, false, {0, 2}, 4},
    {"multichannel, two untargeted", plugInModeMultichannel, 5, false, {1, 3}, 5},
    // The 16-bit form's record counts the transparency among its planes: counted once all the same.
    {"16-bit multichannel with transparency", plugInModeDeepMultichannel, 3, true, {}, 4},
};

// A 4 x 2 document of the case, with the ChannelPorts suite held.
class Transfer : public ::testing::TestWithParam<Targeting> {
protected:
  Transfer() : host(4, 2, 8, GetParam().mode, GetParam().colour, GetParam().transparency) {
    host.Generate([](int channel, int32_t, int32_t) { return Named(channel); });
    for (size_t c : GetParam().untargeted) host.AllChannels()[c]->desc.target = false;
    EXPECT_EQ(AcquireChannelPortProcs(), 0);
  }
  ~Transfer() override { ReleaseChannelPortProcs(); }

  // The plane of each document channel: its place in the list, the transparency last.
  int PlaneOf(size_t channel) const {
    // For an untargeted transparency this would name the last colour plane, so callers use the
    // result for targeted channels only.
    return channel < size_t(GetParam().colour) ? int(channel) : GetParam().planes - 1;
  }

  TestHost host;
};

} // namespace

TEST_P(Transfer, EveryColourChannelIsReadAtItsOwnPlaneAndTheTransparencyLast) {
  const int planes = GetParam().planes;
  EXPECT_EQ(GetPlanesSpecial(GetParam().mode) + (TargetedTransparency() ? 1 : 0), planes);
  // The 4 x 2 image has 8 pixels of one byte per plane. The filler differs from the channel
  // values, so a plane left unread shows.
  std::vector<uint8_t> buffer(size_t(planes) * 8, 0xEE);
  // The strides are in bits: with 4 planes, 128 for a row and 32 for a pixel.
  ASSERT_EQ(FillTileBuffer(Rect{0, 0, 2, 4}, buffer.data(), 8 * planes * 4, 8 * planes, 1), 0);
  std::vector<uint8_t> pixel;
  // Colours are expected whether targeted or not, since a filter may need them as input; targeting
  // limits writes alone.
  for (int k = 0; k < GetParam().colour; ++k) pixel.push_back(uint8_t(Named(k)));
  if (TargetedTransparency()) pixel.push_back(uint8_t(Named(GetParam().colour)));
  for (size_t at = 0; at < 8; ++at)
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + ptrdiff_t(at) * planes,
                                   buffer.begin() + ptrdiff_t(at + 1) * planes),
              pixel)
        << "pixel " << at;
}

TEST_P(Transfer, OnlyTargetedChannelsAreWrittenEachFromItsOwnPlane) {
  const int planes = GetParam().planes;
  std::vector<uint8_t> buffer(size_t(planes) * 8);
  // Plane p holds 100 + p, well above the channels' own values of 10 to 50, so written and
  // untouched samples cannot be confused.
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = uint8_t(100 + i % size_t(planes));
  ASSERT_EQ(WriteTileBuffer(Rect{0, 0, 2, 4}, buffer.data(), 8 * planes * 4, 8 * planes, 1), 0);
  // WriteTileBuffer covers the colours; the transparency is written separately, starting at the
  // last plane of the first pixel with the same strides.
  if (const ReadChannelDesc* transparency = TargetedTransparency()) {
    ASSERT_EQ(WriteLayerData(transparency, buffer.data() + planes - 1, Rect{0, 0, 2, 4}, 8 * planes * 4,
                             8 * planes),
              0);
  }
  const std::vector<TestChannel*> all = host.AllChannels();
  size_t targeted = 0;
  for (size_t c = 0; c < all.size(); ++c) {
    targeted += all[c]->desc.target ? 1 : 0;
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(all[c]->Get(x, y), all[c]->desc.target ? 100 + PlaneOf(c) : Named(int(c)))
            << "channel " << c << " at " << x << "," << y;
  }
  EXPECT_EQ(host.writes.size(), targeted); // untargeted channels are never written
}

INSTANTIATE_TEST_SUITE_P(Targetings, Transfer, ::testing::ValuesIn(kTargetings),
                         [](const auto& info) {
                           std::string name;
                           // Test names may not contain spaces or punctuation, so "16-bit
                           // multichannel with transparency" becomes
                           // "16bitmultichannelwithtransparency". The cast matters because isalnum
                           // is undefined for negative char values.
                           for (char c : info.param.name)
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

namespace {

// An RGB layer with transparency, every channel targeted.
class TransferFaults : public ::testing::Test {
protected:
  TransferFaults() { EXPECT_EQ(AcquireChannelPortProcs(), 0); }
  ~TransferFaults() override { ReleaseChannelPortProcs(); }
  TestHost host{4, 2, 8, plugInModeRGBColor, 3, true};
};

} // namespace

TEST_F(TransferFaults, StopFromTheHostAnswersMinus128AndReadsNoFurther) {
  // One channel read succeeds and then the host asks to stop, so the count stays at 1 although
  // four channels are wanted.
  host.faults.readsBeforeStop = 1;
  std::vector<uint8_t> buffer(32);
  EXPECT_EQ(FillTileBuffer(Rect{0, 0, 2, 4}, buffer.data(), 128, 32, 1), -128);
  EXPECT_EQ(host.result, -128);
  EXPECT_EQ(host.reads, 1);
  // Both directions refuse to run over an error already in the result word.
  EXPECT_EQ(WriteTileBuffer(Rect{0, 0, 2, 4}, buffer.data(), 128, 32, 1), -128);
  EXPECT_TRUE(host.writes.empty());
}

TEST_F(TransferFaults, OtherHostErrorsAnswerMinus30900) {
  std::vector<uint8_t> buffer(32);
  // Three rows are requested from an image of two.
  EXPECT_EQ(FillTileBuffer(Rect{0, 0, 3, 4}, buffer.data(), 128, 32, 1), -30900); // beyond the image
}

TEST_F(TransferFaults, ABufferNarrowerThanTheChannelListTakesOnlyItsOwnPlanes) {
  host.transparency->desc.target = false;
  std::vector<uint8_t> buffer(2 * 8); // two planes for three colour channels
  // A pixel stride of 16 bits leaves room for two planes, so the third colour is neither read here
  // nor written below, and neither call fails.
  EXPECT_EQ(FillTileBuffer(Rect{0, 0, 2, 4}, buffer.data(), 64, 16, 1), 0);
  EXPECT_EQ(host.reads, 2);
  EXPECT_EQ(WriteTileBuffer(Rect{0, 0, 2, 4}, buffer.data(), 64, 16, 1), 0);
  EXPECT_EQ(host.writes.size(), 2u);
}

TEST(TransferChannels, ADocumentWithoutCompositeChannelsTransfersItsAlphaChannels) {
  TestHost host(4, 2, 8, plugInModeMultichannel, 5, false);
  EXPECT_EQ(TransferChannels(), &host.colour[0]->desc);
  EXPECT_EQ(CountChannels(TransferChannels()), 5);
  host.colour[1]->desc.target = false;
  EXPECT_EQ(CountTargetChannels(TransferChannels()), 4);
  // Untargeted channels keep their planes, whatever the record's mode says.
  EXPECT_EQ(GetPlanesSpecial(plugInModeMultichannel), 5);
  // The record now claims RGB, but the plane count still comes from the five channels in the list.
  host.record.imageMode = plugInModeRGBColor;
  EXPECT_EQ(GetPlanesSpecial(plugInModeMultichannel), 5);
}

TEST(TransferChannels, CountsOfEmptyAndUntargetedLists) {
  TestHost host(4, 2, 8, plugInModeRGBColor, 3, false);
  // A null list counts as empty in both functions.
  EXPECT_EQ(CountTargetChannels(nullptr), 0);
  EXPECT_EQ(CountChannels(nullptr), 0);
  for (auto& c : host.colour) c->desc.target = false;
  // Clearing the targets lowers only the target count; the list keeps its three channels.
  EXPECT_EQ(CountTargetChannels(TransferChannels()), 0);
  EXPECT_EQ(CountChannels(TransferChannels()), 3);
}
