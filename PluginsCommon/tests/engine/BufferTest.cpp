/*
 * Checks how MBufferSupport sizes, shares, fills and releases the pixel buffers of an apply pass
 * and a preview, with TestHost standing behind the buffer suite. A host is built first in each
 * test that allocates, because the suite callbacks work on the current host and count live buffers
 * there. The image pointers also exist as statics that outlive a single object, so the tests
 * follow both the object's pointers and the static ones through set-up and clean-up. A test that
 * switches the static temporary-buffer flag on by hand turns it off again before it ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "EngineTestHost.h"
#include "EngineTestSupport.h"
#include "PluginsCommon/Data.h"
#include "PluginsCommon/MBufferSupport.h"
#include "PluginsCommon/PluginGlobals.h"

using namespace enginetest;

// With 3 planes of 8 bits, 255 columns need 765 bytes and get 768, and 101 columns need 303 and
// get 304. The 16-bit case needs 4 * 100 * 2 = 800, already a multiple of 16, so nothing is added.
TEST(BufferSizeRule, RowsAreRoundedUpTo16Bytes) {
  struct Case {
    int planes, depth, cols;
    int32_t rowBytes;
  };
  for (const Case c : {Case{3, 8, 255, 768}, Case{3, 8, 101, 304}, Case{4, 16, 100, 800}}) {
    TestHost host(300, 10, c.depth, plugInModeRGBColor, 3, false);
    MBufferSupport buffers(1);
    ASSERT_EQ(buffers.InitBuffersForApply(2, c.cols, c.planes, c.depth, false), 0);
    EXPECT_EQ(buffers.src_rowbytes, c.rowBytes) << c.cols;
    EXPECT_EQ(buffers.dest_rowbytes, c.rowBytes) << c.cols;
  }
}

TEST(BufferSizeRule, SizesAreComputedIn64Bits) {
  // 40000 columns of 16-bit CMYK and alpha: 400000 bytes a row, far beyond 16-bit arithmetic.
  EXPECT_EQ(MBufferSupport::AlignedRowBytes(10, 40000), 400000u);
  // 8 bytes times 2^29 columns is exactly 2^32, which would wrap to 0 in a 32-bit product.
  EXPECT_EQ(MBufferSupport::AlignedRowBytes(8, size_t(1) << 29), size_t(1) << 32);
}

// The parameter says whether the temporary buffers are requested as well. The host is declared
// before the buffers, so it is destroyed after them and is still current when they give their
// memory back.
class BufferOwnership : public ::testing::TestWithParam<bool> {
protected:
  TestHost host{64, 64, 8, plugInModeRGBColor, 3, false};
  std::vector<std::unique_ptr<MBufferSupport>> four;
  void Build(unsigned shared, bool tbuffers) {
    for (int i = 0; i < 4; ++i) {
      four.push_back(std::make_unique<MBufferSupport>(shared));
      // A failed ASSERT leaves only Build, so the test that called it goes on with fewer than four
      // entries.
      ASSERT_EQ(four.back()->InitBuffersForApply(16, 16, 3, 8, tbuffers), 0);
    }
  }
};

TEST_P(BufferOwnership, SharedBuffersAreOneSetOwnedByTheFirst) {
  const bool tbuffers = GetParam();
  Build(1, tbuffers);
  // One source and one destination serve all four objects, and the two temporary buffers bring the
  // total to 4.
  EXPECT_EQ(host.liveBuffers, tbuffers ? 4 : 2);
  for (auto& b : four) {
    EXPECT_EQ(b->src_image, MBufferSupport::sSharedsrc_image);
    EXPECT_EQ(b->dest_image, MBufferSupport::sShareddest_image);
    if (tbuffers) {
      EXPECT_EQ(b->buf1_image, MBufferSupport::sSharedbuf1_image);
      EXPECT_EQ(b->buf2_image, MBufferSupport::sSharedbuf2_image);
    }
  }
  EXPECT_TRUE(four[0]->own_src && four[0]->own_dest);
  EXPECT_FALSE(four[1]->own_src || four[1]->own_dest || four[1]->own_buf1);

  // Only the owner of the destination copies.
  std::memset(MBufferSupport::sSharedsrc_image, 7, 16 * 48);
  // 16 columns of 3 bytes make 48-byte rows with no padding, so 16 * 48 bytes cover the whole
  // image. Different fills in source and destination make a copy visible.
  std::memset(MBufferSupport::sShareddest_image, 0, 16 * 48);
  for (auto& b : four) b->UpdateBuffers(0, 0, 16, 16, 48, 48, 8);
  // This object does not own the destination, so its call must leave the zeros alone. The owner's
  // call then has to reach the very last byte, index 767.
  four[1]->CopySourceToDest();
  EXPECT_EQ(MBufferSupport::sShareddest_image[0], 0);
  four[0]->CopySourceToDest();
  EXPECT_EQ(MBufferSupport::sShareddest_image[16 * 48 - 1], 7);

  for (auto& b : four) b.reset(); // owner first: it clears the statics
  EXPECT_EQ(MBufferSupport::sSharedsrc_image, nullptr);
  EXPECT_EQ(MBufferSupport::sShareddest_image, nullptr);
  EXPECT_EQ(MBufferSupport::sSharedbuf1_image, nullptr);
  EXPECT_EQ(host.liveBuffers, 0);
  EXPECT_EQ(host.acquires, host.releases);
}

TEST_P(BufferOwnership, UnsharedBuffersHaveOneSourceAndADestinationEach) {
  Build(0, GetParam());
  // One shared source, four destinations and, when requested, two temporary buffers for each of
  // the four: 5 or 13 blocks.
  EXPECT_EQ(host.liveBuffers, 1 + 4 + (GetParam() ? 8 : 0));
  for (auto& b : four) {
    EXPECT_EQ(b->src_image, MBufferSupport::sSharedsrc_image);
    EXPECT_TRUE(b->own_dest);
  }
  // Without sharing, the static destination still names the first object's buffer, and it must be
  // null once that object is gone.
  EXPECT_EQ(MBufferSupport::sShareddest_image, four[0]->dest_image);
  EXPECT_NE(four[1]->dest_image, four[0]->dest_image);
  four.clear();
  EXPECT_EQ(host.liveBuffers, 0);
  EXPECT_EQ(MBufferSupport::sShareddest_image, nullptr);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTemporaryBuffers, BufferOwnership, ::testing::Bool());

TEST(BufferSetup, AFailedAllocationAnswersMinus108AndKeepsNothing) {
  TestHost host(64, 64, 8, plugInModeRGBColor, 3, false);
  host.faults.allocationsBeforeFailure = 1; // the shared source, then the destination fails
  {
    MBufferSupport buffers(0);
    EXPECT_EQ(buffers.InitBuffersForApply(16, 16, 3, 8, false), -108);
    EXPECT_EQ(buffers.src_image, nullptr);
    EXPECT_EQ(MBufferSupport::sSharedsrc_image, nullptr);
    // Checked inside the scope, so it is the failed set-up itself that returned the source, not
    // the destructor.
    EXPECT_EQ(host.liveBuffers, 0);
  }
  // Checked after the destructor, which must neither leave a suite acquired nor release one twice.
  EXPECT_EQ(host.acquires, host.releases);
}

TEST(BufferSetup, AMissingSuiteAnswersTheHostsCode) {
  TestHost host(64, 64, 8, plugInModeRGBColor, 3, false);
  host.faults.noBufferSuite = true;
  MBufferSupport buffers(1);
  EXPECT_EQ(buffers.InitBuffersForApply(16, 16, 3, 8, false), MakeFourCC("!sui"));
  // Without the basic suite there is nothing to ask for a buffer suite, and the answer is a
  // different code.
  host.record.sSPBasic = nullptr;
  EXPECT_EQ(buffers.InitBuffersForApply(16, 16, 3, 8, false), -30900);
}

TEST(PreviewBuffers, NoRowsMeansNoTemporaryBuffersAndNothingToRefresh) {
  TestHost host(64, 64, 8, plugInModeRGBColor, 3, false);
  MBufferSupport buffers(1);
  buffers.InitBuffers(0, 0, 3, 8);
  EXPECT_FALSE(MBufferSupport::b_usesTBuffers);
  EXPECT_EQ(buffers.RefreshBuffers(40, 40), 0);
  EXPECT_EQ(host.liveBuffers, 0);

  buffers.InitBuffers(20, 30, 3, 8);
  EXPECT_TRUE(MBufferSupport::b_usesTBuffers);
  EXPECT_EQ(host.liveBuffers, 2);
  EXPECT_EQ(buffers.RefreshBuffers(40, 40), 0); // replaced, not added
  EXPECT_EQ(host.liveBuffers, 2);
  buffers.CleanUpBuffers();
  EXPECT_EQ(host.liveBuffers, 0);
  // The flag is static and outlives this object, so it is put back for the tests that follow.
  MBufferSupport::b_usesTBuffers = false;
}

TEST(PreviewBuffers, UpdateBuffersForProxyPointsAtThePreview) {
  TestHost host(64, 64, 16, plugInModeRGB48, 3, false);
  Data data{};
  data.is16Bit = 1;
  // The global points at a local here, so it has to be cleared before the test returns.
  gData = &data;
  uint8_t a[16], b[16];
  MBufferSupport buffers(1);
  buffers.UpdateBuffersForProxy(a, b, 2, 3, 10, 20, 96);
  EXPECT_EQ(buffers.src_image, a);
  EXPECT_EQ(buffers.dest_image, b);
  // The tile's far edges are stored inclusively: an end of 10 becomes last row 9, and an end of 20
  // becomes last column 19.
  EXPECT_EQ(buffers.tile_bottom, 9);
  EXPECT_EQ(buffers.tile_right, 19);
  EXPECT_EQ(buffers.buf2_rowbytes, 96);
  EXPECT_FALSE(buffers.is8bit);
  gData = nullptr;
}

TEST(TemporaryBuffers, GetTBuffersXYAddressesBothBuffersFromTheTileOrigin) {
  TestHost host(64, 64, 16, plugInModeRGB48, 3, false);
  MBufferSupport buffers(0);
  ASSERT_EQ(buffers.InitBuffersForApply(8, 12, 3, 16, true), 0);
  buffers.UpdateBuffers(20, 30, 28, 42, 0, 0, 16); // 12 columns of 6 bytes: 80-byte rows
  char* first = nullptr;
  char* second = nullptr;
  int rowBytes = 0;
  // The point comes as x, y while the tile was given top and left first. Column 33 is 3 past the
  // left edge 30 and row 22 is 2 below the top 20, so the offset is 2 * 80 + 3 * 6 = 178 bytes.
  buffers.GetTBuffersXY(33, 22, first, second, rowBytes);
  EXPECT_EQ(rowBytes, 80);
  EXPECT_EQ(first, reinterpret_cast<char*>(buffers.buf1_image) + 2 * 80 + 3 * 6);
  EXPECT_EQ(second, reinterpret_cast<char*>(buffers.buf2_image) + 2 * 80 + 3 * 6);
  buffers.CleanUpBuffers();
  MBufferSupport::b_usesTBuffers = false;
}
