// The grain arithmetic on its own: the size term and pull factor, the contrast pull without
// wrap-around, the move of a sample, the field view against the bordered accessors, and how a field
// is generated, continued and softened, how many values it draws, and its walk on a plane's copy.
#include <gtest/gtest.h>

#include <deque>
#include <thread>
#include <vector>

#include "Plugins/Silvermote/Source/GrainField.h"
#include "Plugins/Silvermote/Source/GrainTeam.h"
#include "Plugins/Silvermote/Source/SharedGrainField.h"
#include "Plugins/Silvermote/tests/MallocHost.h"
#include "PluginsCommon/MArraySupport.h"
#include "PluginsCommon/MTileTransformer.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

using silvermote_test::MallocHost;

using namespace silvermote;

TEST(GrainArithmetic, SizeTermAndPullFactor) {
  struct Case {
    int32_t size, contrast, scale, k, c;
  } cases[] = {
      {0, 50, 1, 100, 50},     // finest grain: the target ranges over the whole scale
      {1000, 50, 1, -900, -33}, // lo and hi swap
      {120, 100, 1, -20, -10}, // pushed away from mid
      {50, 50, 1, 50, 46},     // the defaults
      {200, 50, 4, 50, 34},    // at 25 %: the size term is reduced, the pull factor is not
      {30, 0, 16, 99, 98},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizeTerm(c.size, c.scale), c.k) << c.size << " / " << c.scale;
    EXPECT_EQ(PullFactor(c.size, c.contrast), c.c) << c.size << " " << c.contrast;
  }
}

TEST(GrainArithmetic, ContrastPullIsExactAndClamped) {
  struct Case {
    bool eightBit;
    int32_t g, c, pulled;
  } cases[] = {
      {true, 127, 46, 127},      // mid stays
      {true, 20, -10, 12},       // pushed down, away from mid
      {true, 240, -10, 250},     // pushed up
      {true, 0, -10, 0},         // and clamped
      {true, 0, 46, 58},         // 127^2 x 46 / 12750 = 58
      {true, 300, 0, 255},       // c 0 only clamps
      {false, 25384, 46, 23110}, // 9000^2 x 46 passes 2^31: formed in 64 bits
      {false, 16384 - 9000, 46, 9658},
      {false, -131072, -33, 0},  // a size of 1000 sends the target far below 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(PulledGrain(c.g, c.c, DepthOf(c.eightBit)), c.pulled) << c.g << " " << c.c;
}

TEST(GrainArithmetic, TheTargetRangeIncludesBothEndsEvenWhenSwapped) {
  // k -900 from b 100 (8-bit): lo 1000, hi -1295; draws (r, u 0, j J) give t - t / 10 before the pull.
  struct Case {
    int32_t r, g;
  } cases[] = {{0, 0}, {2295, 255}, {1295, 0}, {1295 + 100, 90}};
  for (const Case& c : cases) {
    std::deque<int32_t> draws = {c.r, 0, kDepth8.J};
    auto rand = [&] {
      const int32_t r = draws.front();
      draws.pop_front();
      return r;
    };
    EXPECT_EQ(GrainFromBase(100, -900, 0, kDepth8, rand), c.g) << c.r;
    EXPECT_TRUE(draws.empty());
  }
}

TEST(GrainArithmetic, MovedValueFollowsToneWeightsAndPhotoMode) {
  const GrainMove plain{100, 100, 100, 50, false, 255};
  const GrainMove photo{100, 100, 100, 50, true, 255};
  const GrainMove byTone{0, 100, 200, 100, false, 255};
  struct Case {
    const char* what;
    const GrainMove& move;
    int32_t v, g, moved;
  } cases[] = {
      {"mid grain leaves v", plain, 200, 127, 200},
      {"grain above mid lifts", plain, 100, 227, 150},  // e 50, 50 x 100 / 100
      {"grain below mid lowers", plain, 100, 27, 50},
      {"photo: none at max'", photo, 255, 0, 255},
      {"photo: weaker in the shadows", photo, 10, 227, 17},  // a = (245 x 50 / 127) x 20 / 265 = 7
      {"photo: strongest in the midtones", photo, 122, 227, 147}, // a 25
      {"darks weight at black", byTone, 0, 227, 200},
      {"midtones weight at mid", byTone, 127, 227, 227},
      {"lights weight at max", byTone, 255, 27, 255},
  };
  for (const Case& c : cases) EXPECT_EQ(MovedValue(c.v, c.g, c.move, kDepth8), c.moved) << c.what;
  EXPECT_EQ(PhotoMax(100, kDepth8), 255);
  EXPECT_EQ(PhotoMax(150, kDepth8), 305);
  EXPECT_EQ(PhotoMax(200, kDepth16), 32768 + 100 * 128);
}

// Fields the parallel syntheses are checked against the serial walk on: chunks down to a column,
// base choices that chain across a whole chunk, both depths, the colour field's extra column.
struct SynthesisCase {
  bool eightBit;
  int32_t elementSize, width;
  bool colour; // X = width, Xw = width - 1; else X = Xw = width - 1
  GrainSettings grain;
};
const SynthesisCase kSynthesisCases[] = {
    {true, 1, 131, false, {50, 50, 50}}, {true, 1, 131, true, {25, 70, 20}}, {false, 2, 60, true, {120, 30, 80}},
    {false, 2, 40, false, {0, 50, 100}}, {true, 1, 5, true, {50, 50, 0}},    {true, 2, 9, false, {1000, 60, 30}},
    {true, 1, 300, false, {50, 100, 50}},
};
constexpr int32_t kSynthesisRows = 12;

// The generator the grain draws from, started at `seed`.
auto SeededDraws(uint32_t seed) {
  return [seed]() mutable { return MTileTransformer::NextRandom(seed); };
}

class Fields : public ::testing::Test {
protected:
  void SetUp() override {
    MallocHost::failAfter = -1;
    record.sSPBasic = &basic;
    gFilterRecord = &record;
    arrays = std::make_unique<MArraySupport>(true, 0);
  }
  void TearDown() override {
    arrays.reset();
    gFilterRecord = nullptr;
  }

  // Slots 2 (the serial walk's) and 3 (the parallel one's), padded and at the depth's middle;
  // null when they cannot be had.
  arrayInfoT* MidFields(const SynthesisCase& c, const Depth& d) {
    for (int slot : {2, 3}) {
      if (arrays->allocArrayPad(slot, c.width, kSynthesisRows, 1, c.elementSize, 2) != 1) return nullptr;
      arrays->fillArray(slot, d.mid);
    }
    return arrays->arrays;
  }

  SPBasicSuite basic{MallocHost::Acquire, MallocHost::Release};
  FilterRecord record{};
  std::unique_ptr<MArraySupport> arrays;
};

TEST_F(Fields, TheViewReadsAndWritesAsTheSlotsAccessors) {
  struct Case {
    int32_t planes, elementSize;
  } cases[] = {{1, 1}, {1, 2}, {3, 1}, {3, 2}};
  for (const Case& c : cases) {
    ASSERT_EQ(arrays->allocArrayPad(2, 10, 5, c.planes, c.elementSize, 2), 1);
    arrayInfoT* table = arrays->arrays;
    int32_t n = 1;
    for (int32_t z = 0; z < c.planes; ++z) {
      const PaddedPlane<uint16_t> wide(table[2], z);
      const PaddedPlane<uint8_t> narrow(table[2], z);
      for (int32_t y = -4; y < 9; ++y)
        for (int32_t x = -4; x < 14; ++x) {
          const int32_t v = (n++ * 37) % 251;
          if (c.elementSize == 1) narrow.Put(x, y, v);
          else wide.Put(x, y, v);
          const int32_t viaSlot = table[2].get(2, x, y, z, table);
          const int32_t viaView = c.elementSize == 1 ? narrow.Get(x, y) : wide.Get(x, y);
          ASSERT_EQ(viaView, viaSlot) << x << "," << y << "," << z;
          const bool valid = x >= -2 && x < 11 && y >= -2 && y < 6;
          ASSERT_EQ(viaSlot, valid ? v : 0) << x << "," << y << "," << z << " planes " << c.planes;
        }
    }
  }
}

// Draws 0 always: r 0 takes (left + upper right) / 2, t = b for k 0, u 0 and j 0.
struct ZeroRand {
  int draws = 0;
  int32_t operator()() {
    ++draws;
    return 0;
  }
};

// Size 100 and contrast 92 give k 0 and c 0: with zero draws an element is b - b / 10 - J.
constexpr GrainSettings kFlatWalk{100, 92, 100};
int32_t Step(int32_t b) { return std::clamp(b - b / 10 - kDepth8.J, 0, 255); }

TEST_F(Fields, EachRowStartsFromTheRowAboveAndEachCallFromTheLastRow) {
  ASSERT_EQ(arrays->allocArrayPad(2, 6, 4, 0, 1, 2), 1);
  arrays->fillArray(2, kDepth8.mid);
  const PaddedPlane<uint8_t> F(arrays->arrays[2], 0);
  const FieldExtent e{3, 5, 5};
  ZeroRand rand;
  SynthesizePlane(F, kFlatWalk, 1, e, kDepth8, rand);
  // Row 0: column 0 from the border (mid), the others from row R of the untouched field (mid).
  for (int32_t x = 0; x <= 5; ++x) EXPECT_EQ(F.Get(x, 0), Step(127)) << x;
  // Column 0 of row 1 from column Xw of row 0.
  EXPECT_EQ(F.Get(0, 1), Step(F.Get(5, 0)));
  // Three draws where the base is fixed, four where it is chosen.
  EXPECT_EQ(rand.draws, 4 * 6 * 3 + 3 * 5);

  // The next call's row 0 continues from this call's row R.
  F.Put(2, 3, 200);
  F.Put(4, 3, 10);
  SynthesizePlane(F, kFlatWalk, 1, e, kDepth8, rand);
  EXPECT_EQ(F.Get(2, 0), Step(200));
  EXPECT_EQ(F.Get(4, 0), Step(10));
  EXPECT_EQ(F.Get(0, 0), Step(127)) << "column 0 of row 0 always starts from the border";
}

TEST_F(Fields, ReproducibleForOneSeedAndSoftenedInPlace) {
  auto lcg = [](uint32_t seed) {
    return [seed]() mutable {
      seed = seed * 1103515245u + 12345u;
      return int32_t((seed >> 16) & 0x7FFF);
    };
  };
  auto field = [&](int slot, uint32_t seed, int32_t softness) {
    arrays->allocArrayPad(slot, 20, 6, 0, 2, 2);
    arrays->fillArray(slot, kDepth16.mid);
    const PaddedPlane<uint16_t> F(arrays->arrays[slot], 0);
    auto rand = lcg(seed);
    SynthesizePlane(F, GrainSettings{50, 50, softness}, 1, FieldExtent{5, 19, 19}, kDepth16, rand);
    std::vector<int32_t> values;
    for (int32_t y = 0; y <= 5; ++y)
      for (int32_t x = 0; x <= 19; ++x) values.push_back(F.Get(x, y));
    return values;
  };
  const std::vector<int32_t> a = field(2, 7, 100), b = field(3, 7, 100), other = field(4, 8, 100);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, other);
  for (int32_t v : a) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 32768);
  }
  // Softness 0: the first element becomes the mean of the border's two mids and its unsoftened
  // right and lower neighbours.
  const std::vector<int32_t> soft = field(5, 7, 0);
  EXPECT_EQ(soft[0], (2 * kDepth16.mid + a[1] + a[20]) / 4);
  EXPECT_NE(soft, a);
}

TEST_F(Fields, DrawsOfCountsEveryDrawOfASynthesis) {
  ASSERT_EQ(arrays->allocArrayPad(2, 9, 7, 0, 1, 2), 1);
  const PaddedPlane<uint8_t> F(arrays->arrays[2], 0);
  for (const FieldExtent& e : {FieldExtent{6, 8, 8}, FieldExtent{0, 8, 8}, FieldExtent{6, 0, 0}, FieldExtent{6, 9, 8},
                               FieldExtent{-1, 8, 8}, FieldExtent{3, -1, 0}}) {
    ZeroRand rand;
    SynthesizePlane(F, GrainSettings{50, 50, 30}, 1, e, kDepth8, rand);
    EXPECT_EQ(uint64_t(rand.draws), DrawsOf(e)) << e.R << " x " << e.X;
  }
}

TEST_F(Fields, APlaneCopyWalksAsTheCheckedView) {
  // Column X = width reads the refused cell beyond the far border as 0; two calls join as strips.
  struct Case {
    int32_t planes, elementSize;
    bool eightBit;
    FieldExtent e;
  } cases[] = {
      {3, 1, true, {5, 12, 11}}, {3, 2, false, {5, 12, 11}}, {1, 1, true, {5, 11, 11}},
      {2, 2, true, {5, 11, 11}}, // 16-bit elements holding 8-bit grain
  };
  for (const Case& c : cases) {
    const Depth& d = DepthOf(c.eightBit);
    for (int slot : {2, 3}) {
      ASSERT_EQ(arrays->allocArrayPad(slot, 12, 6, c.planes, c.elementSize, 2), 1);
      arrays->fillArray(slot, d.mid);
    }
    arrayInfoT* table = arrays->arrays;
    for (int32_t z = 0; z < c.planes; ++z) {
      auto checked = SeededDraws(11 + z), copied = SeededDraws(11 + z);
      for (int call = 0; call < 2; ++call) {
        const GrainSettings grain{call ? 120 : 40, 60, call ? 100 : 20};
        auto walk = [&](auto element) {
          using T = decltype(element);
          SynthesizePlane(PaddedPlane<T>(table[2], z), grain, 1, c.e, d, checked);
          PlaneCopy<T> copy;
          ASSERT_TRUE(copy.Allocate(table[3], z, c.e));
          copy.Load();
          SynthesizePlane(copy, grain, 1, c.e, d, copied);
          copy.StoreBack();
        };
        if (c.elementSize == 1) walk(uint8_t{});
        else walk(uint16_t{});
        for (int32_t y = -3; y < 9; ++y)
          for (int32_t x = -3; x < 16; ++x)
            for (int32_t p = 0; p < c.planes; ++p)
              ASSERT_EQ(table[3].get(3, x, y, p, table), table[2].get(2, x, y, p, table))
                  << x << "," << y << "," << p << " plane " << z << " call " << call;
      }
    }
  }
  // What the copy cannot hold stays with the checked view.
  ASSERT_EQ(arrays->allocArrayPad(4, 12, 6, 3, 1, 2), 1);
  PlaneCopy<uint8_t> copy;
  EXPECT_TRUE(copy.Allocate(arrays->arrays[4], 2, FieldExtent{6, 12, 13}));
  EXPECT_FALSE(copy.Allocate(arrays->arrays[4], 0, FieldExtent{5, 13, 11}));
  EXPECT_FALSE(copy.Allocate(arrays->arrays[4], 0, FieldExtent{7, 12, 11}));
  EXPECT_FALSE(copy.Allocate(arrays->arrays[4], 3, FieldExtent{5, 12, 11}));
  EXPECT_FALSE(PlaneCopy<uint16_t>().Allocate(arrays->arrays[4], 0, FieldExtent{5, 12, 11}));
}

TEST_F(Fields, ChunksMadeEachAloneMatchTheSerialWalk) {
  // Chunks of one column up to the whole row, cut where a chunk's first element reads its left
  // neighbour or not; both depths, the colour field's extra column, softened and not, three strips
  // joined, each made in the copy the strip before did not use. One by one, each chunk on a new
  // thread once the one before has ended, so that none can lean on another's scratch; then on a
  // team, all at once, each softening behind the chunk before.
  const int32_t rows = kSynthesisRows;
  for (const SynthesisCase& c : kSynthesisCases) {
    const Depth& d = DepthOf(c.eightBit);
    const FieldExtent e{rows - 1, c.colour ? c.width : c.width - 1, c.width - 1};
    for (const int32_t chunks : {1, 2, 3, 7, c.width + 1}) {
      for (const uint32_t seed : {7u, 12345u, 4242u}) {
        for (const bool together : {false, true}) {
          arrayInfoT* table = MidFields(c, d);
          ASSERT_NE(table, nullptr);
          auto serial = SeededDraws(seed);
          uint32_t state = seed;
          auto walk = [&](auto element) {
            using T = decltype(element);
            PlaneCopy<T> copies[2];
            for (PlaneCopy<T>& copy : copies) {
              ASSERT_TRUE(copy.Allocate(table[3], 0, e));
              copy.Load();
            }
            const int32_t k = SizeTerm(c.grain.size, 1);
            const std::vector<TargetRange> targets = c.eightBit ? TargetRanges<true>(k) : TargetRanges<false>(k);
            for (int strip = 0; strip < 3; ++strip) {
              SynthesizePlane(PaddedPlane<T>(table[2], 0), c.grain, 1, e, d, serial);
              const PlaneCopy<T>& made = copies[strip % 2];
              const PlaneCopy<T>& previous = copies[1 - strip % 2];
              std::vector<SharedCount> done(static_cast<size_t>(chunks));
              auto chunk = [&](int32_t n) {
                const int32_t x0 = int32_t(int64_t(e.X + 1) * n / chunks), x1 = int32_t(int64_t(e.X + 1) * (n + 1) / chunks);
                std::atomic<int32_t>* before = n > 0 ? &done[size_t(n - 1)].value : nullptr;
                if (c.eightBit)
                  ChunkSynthesis<true, T>(made, previous, e, c.grain, 1, targets, state).Run(x0, x1, done[size_t(n)].value, before);
                else
                  ChunkSynthesis<false, T>(made, previous, e, c.grain, 1, targets, state).Run(x0, x1, done[size_t(n)].value, before);
              };
              if (together) {
                GrainTeam team(std::min(chunks, 8));
                const int32_t members = team.Size();
                team.Run([&](int32_t member) {
                  for (int32_t n = member; n < chunks; n += members) chunk(n);
                });
              } else {
                // Each on a thread of its own, whose scratch holds nothing of another chunk.
                for (int32_t n = 0; n < chunks; ++n) std::thread([&] { chunk(n); }).join();
              }
              for (const SharedCount& count : done) EXPECT_EQ(count.value.load(), e.R + 1);
              made.StoreBack();
              state = MTileTransformer::AdvancedState(state, DrawsOf(e));
              for (int32_t y = -2; y < rows + 1; ++y)
                for (int32_t x = -2; x < c.width + 1; ++x)
                  ASSERT_EQ(table[3].get(3, x, y, 0, table), table[2].get(2, x, y, 0, table))
                      << x << "," << y << " width " << c.width << " chunks " << chunks << " seed " << seed
                      << " strip " << strip << (together ? " together" : " one by one");
            }
          };
          if (c.elementSize == 1) walk(uint8_t{});
          else walk(uint16_t{});
        }
      }
    }
  }
}

} // namespace
