#include <gtest/gtest.h>

#include <vector>

#include "EngineTestHost.h"
#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/PluginGlobals.h"

using namespace enginetest;

namespace {

// An RGB layer with transparency whose sample values name their channel: 10 * (channel + 1).
class Transfer : public ::testing::Test {
protected:
  Transfer() {
    host.Generate([](int channel, int32_t, int32_t) { return uint16_t(10 * (channel + 1)); });
    EXPECT_EQ(AcquireChannelPortProcs(), 0);
  }
  ~Transfer() override { ReleaseChannelPortProcs(); }

  // Reads the 4 x 2 tile at (0, 0) into a 4-plane buffer that starts out as 0xEE.
  std::vector<uint8_t> Fill(int planes) {
    std::vector<uint8_t> buffer(size_t(planes) * 4 * 2, 0xEE);
    EXPECT_EQ(FillTileBuffer(Rect{0, 0, 2, 4}, buffer.data(), 8 * planes * 4, 8 * planes, 1), 0);
    return buffer;
  }

  TestHost host{4, 2, 8, plugInModeRGBColor, 3, true};
};

} // namespace

TEST_F(Transfer, EveryChannelTargetedPutsTransparencyAtPlane3) {
  const std::vector<uint8_t> buffer = Fill(4);
  EXPECT_EQ(TransparencyPlane(), 3);
  for (size_t pixel = 0; pixel < 8; ++pixel)
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 4 * pixel, buffer.begin() + 4 * pixel + 4),
              (std::vector<uint8_t>{10, 20, 30, 40}));
}

TEST_F(Transfer, OnlyGreenTargetedPacksGreenAtPlane0AndTransparencyAtPlane1) {
  host.colour[0]->desc.target = false;
  host.colour[2]->desc.target = false;
  const std::vector<uint8_t> buffer = Fill(4);
  EXPECT_EQ(TransparencyPlane(), 1);
  EXPECT_EQ(buffer[0], 20);
  EXPECT_EQ(buffer[1], 40);
  EXPECT_EQ(buffer[2], 0xEE); // no channel fills it
}

TEST_F(Transfer, StopFromTheHostAnswersMinus128AndReadsNoFurther) {
  host.faults.readsBeforeStop = 1;
  std::vector<uint8_t> buffer(32);
  EXPECT_EQ(FillTileBuffer(Rect{0, 0, 2, 4}, buffer.data(), 128, 32, 1), -128);
  EXPECT_EQ(host.result, -128);
  EXPECT_EQ(host.reads, 1);
  // Both directions refuse to run over an error already in the result word.
  EXPECT_EQ(WriteTileBuffer(Rect{0, 0, 2, 4}, buffer.data(), 128, 32, 1), -128);
  EXPECT_TRUE(host.writes.empty());
}

TEST_F(Transfer, OtherHostErrorsAnswerMinus30900) {
  std::vector<uint8_t> buffer(32);
  EXPECT_EQ(FillTileBuffer(Rect{0, 0, 3, 4}, buffer.data(), 128, 32, 1), -30900); // beyond the image
}

TEST_F(Transfer, WriteBackGoesToEachTargetedChannelFromItsPlane) {
  host.colour[1]->desc.target = false;
  std::vector<uint8_t> buffer(3 * 8);
  for (size_t pixel = 0; pixel < 8; ++pixel) {
    buffer[3 * pixel] = 1;
    buffer[3 * pixel + 1] = 3;
    buffer[3 * pixel + 2] = 4;
  }
  ASSERT_EQ(WriteTileBuffer(Rect{0, 0, 2, 4}, buffer.data(), 96, 24, 1), 0);
  ASSERT_EQ(WriteLayerData(TargetedTransparency(), buffer.data() + TransparencyPlane(),
                           Rect{0, 0, 2, 4}, 96, 24),
            0);
  EXPECT_EQ(host.colour[0]->Get(3, 1), 1);
  EXPECT_EQ(host.colour[1]->Get(3, 1), 20); // untargeted: untouched
  EXPECT_EQ(host.colour[2]->Get(3, 1), 3);
  EXPECT_EQ(host.transparency->Get(3, 1), 4);
}

TEST(TransferChannels, ADocumentWithoutCompositeChannelsTransfersItsAlphaChannels) {
  TestHost host(4, 2, 8, plugInModeMultichannel, 5, false);
  EXPECT_EQ(TransferChannels(), &host.colour[0]->desc);
  EXPECT_EQ(CountChannels(TransferChannels()), 5);
  host.record.planes = 5;
  EXPECT_EQ(GetPlanesSpecial(plugInModeMultichannel), 5);
  host.colour[1]->desc.target = false;
  EXPECT_EQ(CountTargetChannels(TransferChannels()), 4);
  host.record.imageMode = plugInModeRGBColor; // the record's mode differs from the document's
  EXPECT_EQ(GetPlanesSpecial(plugInModeMultichannel), 0);
}

TEST(TransferChannels, CountsOfEmptyAndUntargetedLists) {
  TestHost host(4, 2, 8, plugInModeRGBColor, 3, false);
  EXPECT_EQ(CountTargetChannels(nullptr), 0);
  EXPECT_EQ(CountChannels(nullptr), 0);
  for (auto& c : host.colour) c->desc.target = false;
  EXPECT_EQ(CountTargetChannels(TransferChannels()), 0);
  EXPECT_EQ(CountChannels(TransferChannels()), 3);
}
