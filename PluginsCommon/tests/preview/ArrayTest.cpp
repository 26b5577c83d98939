// Typed work arrays over a buffer suite that hands out uncleared memory and can run dry.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "PluginsCommon/MArraySupport.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

// A host whose buffers are filled with garbage, so nothing relies on cleared memory.
struct GarbageHost {
  // Maps each block handed out to its size. New adds an entry and Dispose removes it, so whatever
  // remains at the end of a test is a leak.
  static inline std::map<void*, size_t> live;
  // Counts successful requests since SetUp and does not fall on Dispose, so failAfter limits the
  // running total and not the number of live blocks.
  static inline int allocations = 0;
  static inline int failAfter = -1; // allocations after this many answer null
  static inline int acquired = 0, released = 0;

  static void* New(size_t*, size_t size) {
    // The test comes before the increment, so a refused request is not counted. Setting failAfter
    // to the current count makes the next request fail, and -1 switches the limit off.
    if (failAfter >= 0 && allocations >= failAfter) return nullptr;
    ++allocations;
    void* block = std::malloc(size);
    std::memset(block, 0xA5, size);
    live[block] = size;
    return block;
  }
  static void Dispose(void** block) {
    // The entry must go before *block is cleared, because the pointer is the key.
    live.erase(*block);
    std::free(*block);
    *block = nullptr;
  }
  // Looks before indexing, since live[block] on an unknown pointer would insert an entry that
  // TearDown then reports as a leak.
  static size_t GetSize(void* block) { return live.count(block) ? live[block] : 0; }
  static SPErr Acquire(const char* name, int32_t, const void** suite) {
    // Only the buffer suite exists in this host. Another name fails without touching acquired, so
    // no release is owed for it.
    if (std::strcmp(name, kPSBufferSuite) != 0) return -1;
    // Static because its address is handed out and used after this call has returned.
    static const PSBufferSuite1 buffers{New, Dispose, GetSize};
    *suite = &buffers;
    ++acquired;
    return 0;
  }
  static SPErr Release(const char*, int32_t) {
    ++released;
    return 0;
  }
};

class Arrays : public ::testing::Test {
protected:
  // GarbageHost keeps its state in static members shared by all tests, so each test has to start
  // from zero counts and an empty map.
  void SetUp() override {
    GarbageHost::live.clear();
    GarbageHost::allocations = 0;
    GarbageHost::failAfter = -1;
    GarbageHost::acquired = GarbageHost::released = 0;
    record.sSPBasic = &basic;
    gFilterRecord = &record;
  }
  // Runs after the locals of the test body are destroyed, so each MArraySupport has already had
  // its chance to free its blocks, return the suite and clear the shared table.
  void TearDown() override {
    EXPECT_TRUE(GarbageHost::live.empty()) << GarbageHost::live.size() << " blocks left";
    EXPECT_EQ(GarbageHost::acquired, GarbageHost::released);
    EXPECT_EQ(MArraySupport::sArrays, nullptr);
    gFilterRecord = nullptr;
  }

  SPBasicSuite basic{GarbageHost::Acquire, GarbageHost::Release};
  FilterRecord record;
};

TEST_F(Arrays, ShapeChoosesTheAccessorFamily) {
  struct Row {
    int width, height, depth, size;
    // The depth expected in the slot, which differs from the one requested for flat arrays: a
    // depth of 1 is stored as 0.
    int32_t storedDepth;
    getArrayProc get, getFast;
    putArrayProc put, putFast;
  };
  // A width alone selects the X family, and width and height with a depth of 0 or 1 select XY. All
  // three with a depth above 1 select XYZ, where the fast accessor also depends on the element
  // size and size 3 gets the one without a suffix. Any other combination, such as 5 x 0 x 3, falls
  // to the general family.
  const Row rows[] = {
      {256, 0, 0, 4, 0, getArrayX, getArrayFastX, putArrayX, putArrayFastX},
      {256, 0, 1, 4, 0, getArrayX, getArrayFastX, putArrayX, putArrayFastX},
      {10, 5, 1, 2, 0, getArrayXY, getArrayFastXY, putArrayXY, putArrayFastXY},
      {4, 3, 2, 1, 2, getArrayXYZ, getArrayFastXYZ1byte, putArrayXYZ, putArrayFastXYZ1byte},
      {4, 3, 2, 2, 2, getArrayXYZ, getArrayFastXYZ2byte, putArrayXYZ, putArrayFastXYZ2byte},
      {4, 3, 2, 4, 2, getArrayXYZ, getArrayFastXYZ4byte, putArrayXYZ, putArrayFastXYZ4byte},
      {4, 3, 2, 3, 2, getArrayXYZ, getArrayFastXYZ, putArrayXYZ, putArrayFastXYZ},
      {0, 0, 0, 1, 0, getArrayGeneral, getArrayGeneralFast, putArrayGeneral, putArrayGeneralFast},
      {5, 0, 3, 1, 3, getArrayGeneral, getArrayGeneralFast, putArrayGeneral, putArrayGeneralFast},
      {0, 4, 0, 2, 0, getArrayGeneral, getArrayGeneralFast, putArrayGeneral, putArrayGeneralFast},
  };
  MArraySupport owner(true, 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height) + "x" + std::to_string(row.depth));
    // Every row uses slot 6 again, so from the second row on this also replaces a live block.
    ASSERT_TRUE(owner.allocArray(6, row.width, row.height, row.depth, row.size));
    const arrayInfoT& a = owner.arrays[6];
    EXPECT_EQ(a.depth, row.storedDepth);
    EXPECT_EQ(a.elementSize, row.size);
    EXPECT_EQ(a.border, 0);
    EXPECT_EQ(a.farBorder, 0);
    EXPECT_EQ(a.get, row.get);
    EXPECT_EQ(a.getFast, row.getFast);
    EXPECT_EQ(a.put, row.put);
    EXPECT_EQ(a.putFast, row.putFast);
  }
  EXPECT_EQ(GarbageHost::live.size(), 2u); // the table and the last slot: each reallocation freed the old block
}

TEST_F(Arrays, CheckedAccessorsRefuseWhatIsOutside) {
  MArraySupport owner(true, 0);
  arrayInfoT* t = owner.arrays;
  ASSERT_TRUE(owner.allocArray(0, 256, 0, 0, 4));
  owner.fillArray(0, 0);
  EXPECT_EQ(t[0].put(0, 255, 9, 9, 77, t), 1); // y and z are ignored in one dimension
  EXPECT_EQ(t[0].getFast(0, 255, 0, 0, t), 77);
  EXPECT_EQ(t[0].get(0, 256, 0, 0, t), 0);
  EXPECT_EQ(t[0].put(0, 256, 0, 0, 1, t), 0);
  EXPECT_EQ(t[0].put(0, -1, 0, 0, 1, t), 0);

  ASSERT_TRUE(owner.allocArray(1, 4, 3, 2, 2));
  // Filled with 9 because a refused read answers 0, which could not be told from a stored 0.
  owner.fillArray(1, 9);
  EXPECT_EQ(t[1].get(1, 3, 2, 1, t), 9);
  EXPECT_EQ(t[1].get(1, 3, 3, 1, t), 0);
  // z equals the depth here. Unchecked, the index would be (2 * 4 + 3) * 2 + 2 = 24, one past the
  // last of the 4 * 3 * 2 elements.
  EXPECT_EQ(t[1].get(1, 3, 2, 2, t), 0);
  EXPECT_EQ(t[1].put(1, 0, -1, 0, 5, t), 0);
  EXPECT_EQ(t[1].put(1, 0, 0, -1, 5, t), 0);

  ASSERT_TRUE(owner.allocArray(2, 0, 0, 0, 1)); // no bytes: allocated, every checked access refused
  EXPECT_EQ(t[2].get(2, 0, 0, 0, t), 0);
  EXPECT_EQ(t[2].put(2, 0, 0, 0, 1, t), 0);

  EXPECT_EQ(owner.freeArray(1), 1);
  EXPECT_EQ(t[1].data, nullptr);
  // Called by name and not through the slot, so what is tested is the accessor's own check for a
  // slot without data.
  EXPECT_EQ(getArrayXYZ(1, 0, 0, 0, t), 0);
  EXPECT_EQ(putArrayXYZ(1, 0, 0, 0, 1, t), 0);
  EXPECT_EQ(getArrayX(10, 0, 0, 0, t), 0); // a slot index beyond the table
  EXPECT_EQ(putArrayX(-1, 0, 0, 0, 1, t), 0);
  // A slot number outside the table also answers 1, so the result does not tell whether a block
  // was released.
  EXPECT_EQ(owner.freeArray(12), 1);
}

TEST_F(Arrays, LoadsWidenWithoutSignAndStoresKeepTheLowBits) {
  MArraySupport owner(true, 0);
  arrayInfoT* t = owner.arrays;
  struct Row {
    int size, stored, loaded;
  };
  // 300 is 0x12C and keeps 0x2C, which is 44. In two bytes -2 becomes 0xFFFE and loads as 65534.
  // Only four-byte elements bring a negative value back.
  for (const Row& row : {Row{1, 300, 44}, Row{1, -1, 255}, Row{2, 0x1FFFF, 0xFFFF}, Row{2, -2, 65534},
                         Row{4, -5, -5}, Row{4, INT_MIN, INT_MIN}}) {
    ASSERT_TRUE(owner.allocArray(3, 8, 2, 0, row.size));
    EXPECT_EQ(t[3].put(3, 7, 1, 0, row.stored, t), 1);
    EXPECT_EQ(t[3].get(3, 7, 1, 0, t), row.loaded) << row.size << " " << row.stored;
    EXPECT_EQ(t[3].getFast(3, 7, 1, 0, t), row.loaded);
  }
  ASSERT_TRUE(owner.allocArray(4, 8, 0, 0, 3)); // an element size the accessors do not know
  const uint8_t before = *static_cast<uint8_t*>(t[4].data);
  // The 1 says that the coordinates are inside, not that something was stored: the byte keeps its
  // value and the read below gives 0.
  EXPECT_EQ(t[4].put(4, 0, 0, 0, 1, t), 1);
  EXPECT_EQ(*static_cast<uint8_t*>(t[4].data), before);
  EXPECT_EQ(t[4].get(4, 0, 0, 0, t), 0);
}

TEST_F(Arrays, ZRunsFastestThenXThenY) {
  MArraySupport owner(true, 0);
  arrayInfoT* t = owner.arrays;
  const int w = 3, h = 2, d = 4;
  for (int size : {1, 2, 4}) {
    ASSERT_TRUE(owner.allocArray(5, w, h, d, size));
    // Stores in each element its expected position in the block. With w = 3 and d = 4, the element
    // (2, 1, 3) gets (1 * 3 + 2) * 4 + 3 = 23, the last of 24, so the values fit even one-byte
    // elements.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int z = 0; z < d; ++z) t[5].putFast(5, x, y, z, (y * w + x) * d + z, t);
    for (int i = 0; i < w * h * d; ++i) {
      // Starts at zero because only the first size bytes are overwritten. These are the low bytes
      // of the integer on a little-endian machine, which the comparison relies on.
      int32_t raw = 0;
      std::memcpy(&raw, static_cast<uint8_t*>(t[5].data) + i * size, size_t(size));
      EXPECT_EQ(raw, i) << "element size " << size;
    }
    EXPECT_EQ(getArrayXYZ(5, 2, 1, 3, t), (1 * w + 2) * d + 3);
  }
}

TEST_F(Arrays, FillSetsEveryElement) {
  MArraySupport owner(true, 0);
  arrayInfoT* t = owner.arrays;
  struct Row {
    int size, value;
    uint32_t expected; // every element
  };
  // Values with unequal bytes, such as 0x1234 and 0x12345678, expose a fill that repeats a single
  // byte through wider elements.
  for (const Row& row : {Row{1, 0x1234, 0x34}, Row{2, 0x1234, 0x1234}, Row{4, 0x12345678, 0x12345678},
                         Row{4, 0, 0}, Row{2, -1, 0xFFFF}}) {
    ASSERT_TRUE(owner.allocArray(7, 16, 5, 3, row.size));
    owner.fillArray(7, row.value);
    for (int i = 0; i < 16 * 5 * 3; ++i) {
      uint32_t raw = 0;
      std::memcpy(&raw, static_cast<uint8_t*>(t[7].data) + i * row.size, size_t(row.size));
      ASSERT_EQ(raw, row.expected) << "element " << i << " of size " << row.size;
    }
  }
  owner.fillArray(8, 1);  // an empty slot is left alone
  owner.fillArray(10, 1); // so is one beyond the table
  ASSERT_TRUE(owner.allocArray(8, 4, 0, 0, 3));
  owner.fillArray(8, 7); // an unknown element size keeps its contents
  // 0xA5 is the byte GarbageHost::New wrote, so neither the allocation nor the fill has changed
  // it.
  EXPECT_EQ(*static_cast<uint8_t*>(t[8].data), 0xA5);
}

TEST_F(Arrays, AllocationRefusesBadSlotsSizesAndMissingMemory) {
  MArraySupport owner(true, 0);
  EXPECT_FALSE(owner.allocArray(10, 4, 0, 0, 1));
  EXPECT_FALSE(owner.allocArray(-1, 4, 0, 0, 1));
  EXPECT_FALSE(owner.allocArray(0, -4, 0, 0, 1));
  EXPECT_FALSE(owner.allocArray(0, 4, 2, 0, -1));
  // The product below is about 2^95, too large even for a 64-bit size. An unchanged counter shows
  // that the request stopped before it reached the host.
  const int before = GarbageHost::allocations;
  EXPECT_FALSE(owner.allocArray(0, INT_MAX, INT_MAX, INT_MAX, 4)); // the size overflows: never asked for
  EXPECT_EQ(GarbageHost::allocations, before);

  ASSERT_TRUE(owner.allocArray(0, 4, 4, 0, 1));
  // Lets the blocks handed out so far stand and refuses the next request.
  GarbageHost::failAfter = GarbageHost::allocations;
  EXPECT_FALSE(owner.allocArray(0, 8, 8, 0, 1)); // the old block is gone, the slot stays empty
  EXPECT_EQ(owner.arrays[0].data, nullptr);
  EXPECT_EQ(getArrayXY(0, 0, 0, 0, owner.arrays), 0);
  EXPECT_EQ(GarbageHost::live.size(), 1u); // only the table
}

TEST_F(Arrays, NewTablesAreClearedWhateverTheHostGives) {
  MArraySupport owner(true, 0);
  ASSERT_NE(owner.arrays, nullptr);
  EXPECT_TRUE(owner.ownsArrays);
  // The table itself comes from GarbageHost::New filled with 0xA5, so null pointers and zero
  // widths show that the constructor cleared it.
  for (int i = 0; i < kArraySlots; ++i) {
    EXPECT_EQ(owner.arrays[i].data, nullptr) << i;
    EXPECT_EQ(owner.arrays[i].get, nullptr) << i;
    EXPECT_EQ(owner.arrays[i].width, 0) << i;
    // An empty slot has a null get pointer, so a caller without a known allocation has to use an
    // accessor by name, which checks for the missing data.
    EXPECT_EQ(getArrayGeneral(i, 0, 0, 0, owner.arrays), 0);
  }
}

TEST_F(Arrays, SharingObjectsBorrowTheFirstOnesTable) {
  // Held by pointer so that the owner can be destroyed in the middle of the test. The second
  // argument 1 asks for the shared table, and 0 for a table of its own.
  auto first = std::make_unique<MArraySupport>(true, 1);
  {
    MArraySupport second(true, 1);
    EXPECT_EQ(second.arrays, first->arrays);
    EXPECT_FALSE(second.ownsArrays);
    ASSERT_TRUE(first->allocArray(3, 10, 0, 0, 2));
    second.arrays[3].put(3, 9, 0, 0, 1234, second.arrays);
    EXPECT_EQ(first->arrays[3].get(3, 9, 0, 0, first->arrays), 1234);
  } // the borrower frees nothing
  EXPECT_NE(first->arrays[3].data, nullptr);
  // The two blocks are the shared table and the data of slot 3.
  EXPECT_EQ(GarbageHost::live.size(), 2u);
  MArraySupport own(true, 0);
  EXPECT_NE(own.arrays, first->arrays);
  // Destroying the owner frees slot 3 and the table and clears sArrays, so a later sharing object
  // cannot pick up a dead pointer.
  first.reset();
  EXPECT_EQ(MArraySupport::sArrays, nullptr);
  EXPECT_EQ(GarbageHost::live.size(), 1u); // own's table only

  MArraySupport next(true, 1); // a new table once the owner is gone
  EXPECT_TRUE(next.ownsArrays);
  EXPECT_EQ(MArraySupport::sArrays, next.arrays);
  // The destructor still runs after this explicit clean-up. TearDown's balance of acquires and
  // releases holds only if the suite is not returned twice.
  next.CleanupArrays();
  EXPECT_EQ(next.arrays, nullptr);
}

TEST_F(Arrays, GeneralShapesIgnoreTheCoordinatesTheyLack) {
  MArraySupport owner(true, 0);
  arrayInfoT* t = owner.arrays;
  ASSERT_TRUE(owner.allocArray(0, 5, 0, 3, 1)); // x by z, no rows
  owner.fillArray(0, 0);
  EXPECT_EQ(t[0].put(0, 4, 99, 2, 7, t), 1);
  EXPECT_EQ(t[0].get(0, 4, -99, 2, t), 7);
  // Without rows the index is x * depth + z, here 4 * 3 + 2 = 14, the last of 15 bytes. The y
  // values 99 and -99 play no part in it.
  EXPECT_EQ(static_cast<uint8_t*>(t[0].data)[4 * 3 + 2], 7);
  EXPECT_EQ(t[0].get(0, 4, 0, 3, t), 0);
  ASSERT_TRUE(owner.allocArray(1, 0, 4, 0, 2)); // no width: nothing is inside
  EXPECT_EQ(t[1].put(1, 0, 0, 0, 1, t), 0);
}

TEST_F(Arrays, BorderedArraysReachBeyondTheEdges) {
  MArraySupport owner(true, 0);
  arrayInfoT* t = owner.arrays;
  // The border of 2 is added on both sides, giving 10 + 4 by 5 + 4 cells. Accepted coordinates run
  // from -2 to 10 in x and from -2 to 5 in y, as the farBorder of 1 sets the far limit.
  ASSERT_EQ(owner.allocArrayPad(2, 10, 5, 1, 2, 2), 1); // stored 14 x 9
  EXPECT_EQ(GarbageHost::live.at(t[2].data), size_t(14 * 9 * 2));
  EXPECT_EQ(t[2].depth, 0);
  EXPECT_EQ(t[2].border, 2);
  EXPECT_EQ(t[2].farBorder, 1);
  EXPECT_EQ(t[2].getFast, getArrayPaddingXY); // the fast entries check too
  owner.fillArray(2, 0);
  const auto* cells = static_cast<const uint16_t*>(t[2].data);
  EXPECT_EQ(t[2].put(2, -2, -2, 0, 111, t), 1);
  EXPECT_EQ(cells[0], 111);
  EXPECT_EQ(t[2].putFast(2, 10, 5, 7, 222, t), 1); // z is ignored in two dimensions
  // Both coordinates are shifted by the border: row 5 + 2 = 7 and column 10 + 2 = 12, in rows of
  // 14 cells.
  EXPECT_EQ(cells[7 * 14 + 12], 222);
  EXPECT_EQ(t[2].get(2, 10, 5, 0, t), 222);
  for (auto [x, y] : {std::pair{11, 0}, {-3, 0}, {0, 6}, {0, -3}}) {
    EXPECT_EQ(t[2].put(2, x, y, 0, 5, t), 0) << x << "," << y;
    EXPECT_EQ(t[2].get(2, x, y, 0, t), 0) << x << "," << y;
  }

  ASSERT_EQ(owner.allocArrayPad(2, 4, 3, 3, 1, 1), 1); // interleaved planes; the old block was freed
  EXPECT_EQ(GarbageHost::live.size(), 2u);
  EXPECT_EQ(t[2].get, getArrayPaddingXYZ);
  owner.fillArray(2, 0);
  t[2].put(2, 1, 0, 2, 8, t);
  t[2].put(2, 2, 0, 0, 9, t);
  const auto* bytes = static_cast<const uint8_t*>(t[2].data);
  // The same shift with a border of 1 and three planes: (1 * 6 + 2) * 3 + 2 = 26. The next byte,
  // 27, is plane 0 of the pixel to the right.
  const size_t at = (size_t(0 + 1) * (4 + 2) + size_t(1 + 1)) * 3 + 2;
  EXPECT_EQ(bytes[at], 8);
  EXPECT_EQ(bytes[at + 1], 9); // (x, y, 2) and (x + 1, y, 0) are neighbours
  EXPECT_EQ(t[2].put(2, 0, 0, 3, 1, t), 0); // a plane beyond the depth is refused, not written
  EXPECT_EQ(t[2].get(2, 0, 0, -1, t), 0);

  ASSERT_EQ(owner.allocArrayPad(3, 4, 3, 1, 4, 1), 1); // 4-byte cells: allocated, never reached
  EXPECT_EQ(t[3].put(3, 0, 0, 0, 1, t), 1);
  EXPECT_EQ(t[3].get(3, 0, 0, 0, t), 0);

  ASSERT_EQ(owner.allocArrayPad(5, 6, 0, 1, 1, 1), 1); // one row of 8 cells: z and y play no part
  EXPECT_EQ(t[5].get, getArrayGeneral);
  EXPECT_EQ(t[5].put(5, 5, 3, 9, 42, t), 1);
  // x = 5 shifted by the border of 1 is cell 6 of the single row.
  EXPECT_EQ(static_cast<const uint8_t*>(t[5].data)[6], 42);
  EXPECT_EQ(t[5].put(5, 6, 0, 0, 1, t), 0);

  EXPECT_EQ(owner.allocArrayPad(10, 4, 3, 1, 1, 1), 0);
  EXPECT_EQ(t[3].elementSize, 4); // nothing touched
  ASSERT_EQ(owner.allocArrayPad(4, 4, 3, 1, 1, 0), 1); // no border: the plain allocation
  EXPECT_EQ(t[4].get, getArrayXY);
  EXPECT_EQ(owner.set_array_mode(1), 1);

  GarbageHost::failAfter = GarbageHost::allocations;
  EXPECT_EQ(owner.allocArrayPad(3, 8, 8, 1, 1, 2), 0);
  EXPECT_EQ(t[3].data, nullptr);
  EXPECT_EQ(getArrayPaddingXY(3, 0, 0, 0, t), 0);
}

TEST_F(Arrays, NoTableWithoutArraysOrMemory) {
  MArraySupport none(false, 1);
  EXPECT_EQ(none.arrays, nullptr);
  EXPECT_FALSE(none.allocArray(0, 4, 0, 0, 1));
  none.fillArray(0, 1);
  EXPECT_EQ(none.freeArray(0), 1);
  EXPECT_EQ(GarbageHost::acquired, 0);

  // Refuses the very first request, which is the one for the table.
  GarbageHost::failAfter = 0;
  try {
    // A constructor that throws gets no destructor call, so it has to return the buffer suite
    // itself before it throws. The counts after the handler check this.
    MArraySupport starved(true, 0);
    ADD_FAILURE() << "no exception";
  } catch (int code) {
    EXPECT_EQ(code, memFullErr);
  }
  EXPECT_EQ(GarbageHost::acquired, GarbageHost::released);
  EXPECT_EQ(bufferRefCount, 0);

  record.sSPBasic = nullptr; // a host without suites
  // This object asks for the shared table, so the check below also shows that a failed
  // construction publishes nothing in sArrays.
  EXPECT_THROW(MArraySupport(true, 1), int);
  EXPECT_EQ(MArraySupport::sArrays, nullptr);
}

} // namespace
