// One grain field synthesised by several threads at once, element for element as the one serial
// walk (SynthesizeAtDepth) makes it.
//
// Generation: every element takes a fixed number of draws, so the generator's state at any element
// is a jump from the field's first, and what each element reads follows from that state alone.
// Each chunk of columns is generated in a scratch plane of its own, with the elements of other
// columns its own depend on, so that it waits for no other chunk.
// Softening reads its left and upper neighbours already softened and the right and lower ones not
// yet: each chunk softens its own columns, a row once the chunk before has softened that row.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "Plugins/Silvermote/Source/GrainField.h"
#include "PluginsCommon/MTileTransformer.h"

namespace silvermote {

// The generator's maps for 1 to 4 steps: state -> a[n] x state + c[n].
struct GeneratorSteps {
  uint32_t a[5], c[5];
};
inline constexpr GeneratorSteps kSteps = [] {
  GeneratorSteps s{{1}, {0}};
  for (int n = 1; n <= 4; ++n) {
    s.a[n] = s.a[n - 1] * 1103515245u;
    s.c[n] = s.c[n - 1] * 1103515245u + 12345u;
  }
  return s;
}();
inline uint32_t Stepped(uint32_t state, int n) { return kSteps.a[n] * state + kSteps.c[n]; }
inline int32_t DrawAt(uint32_t state) { return int32_t((state >> 16) & 0x7FFF); }

// How many draws come before element (x, y) of a synthesis of extent e: three per element of row 0
// and column 0, four elsewhere.
inline uint64_t DrawsBefore(const FieldExtent& e, int32_t x, int32_t y) {
  if (y == 0) return 3 * uint64_t(x);
  const uint64_t perRow = 4 * uint64_t(e.X) + 3;
  return 3 * (uint64_t(e.X) + 1) + uint64_t(y - 1) * perRow + (x == 0 ? 0 : 3 + 4 * (uint64_t(x) - 1));
}

// The value of an element whose base b is known, with the target ranges of bases 0 .. count - 1;
// s is the generator's state before its three draws.
template <bool EightBit>
int32_t ValueFromBase(const TargetRange* targets, uint32_t count, int32_t k, int32_t c, int32_t b, uint32_t s) {
  const TargetRange range = uint32_t(b) < count ? targets[b] : TargetRangeOf<EightBit>(b, k);
  return GrainFromTarget<EightBit>(TargetAt(range, DrawAt(Stepped(s, 1))), DrawAt(Stepped(s, 2)),
                                   DrawAt(Stepped(s, 3)), c);
}
// The base of an element that draws its choice first; s is the state before its four draws.
inline int32_t ChosenBase(int32_t left, int32_t upperLeft, int32_t upperRight, uint32_t s) {
  const int32_t bases[4] = {(left + upperRight) / 2, (upperLeft + upperRight) / 2, left, upperRight};
  return bases[DrawAt(Stepped(s, 1)) % 4];
}
inline bool ReadsLeft(uint32_t s) { return DrawAt(Stepped(s, 1)) % 2 == 0; } // choices 0 and 2

// A counter on a cache line of its own.
struct alignas(64) SharedCount {
  std::atomic<int32_t> value{0};
};

// Waits until `count` reaches `target`: awake for a while, then asleep until a Raise wakes it, so
// that a member whose neighbour lost its processor does not take the processor from it.
inline void AwaitAtLeast(const std::atomic<int32_t>& count, int32_t target) {
  for (int32_t look = 0; look < 1024; ++look) {
    if (count.load(std::memory_order_acquire) >= target) return;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  for (int32_t seen = count.load(std::memory_order_acquire); seen < target; seen = count.load(std::memory_order_acquire))
    count.wait(seen, std::memory_order_acquire);
}
inline void Raise(std::atomic<int32_t>& count, int32_t value) {
  count.store(value, std::memory_order_release);
  count.notify_all();
}

// The target's range for every base from 0 to max, for size term k.
template <bool EightBit>
std::vector<TargetRange> TargetRanges(int32_t k) {
  constexpr Depth d = EightBit ? kDepth8 : kDepth16;
  std::vector<TargetRange> ranges(size_t(d.max) + 1);
  for (int32_t b = 0; b <= d.max; ++b) ranges[size_t(b)] = TargetRangeOf<EightBit>(b, k);
  return ranges;
}

// Columns [x0, x1) of one synthesis, generated without waiting for any other chunk: the elements
// of other columns that its own depend on within the strip are made again in a scratch plane of
// its own, back to the last row of the strip before (in `previous`, the field's other copy, which
// nothing writes meanwhile). What each element reads follows from the generator's state alone, so
// the elements to make are known before any value is. The chunk's rows are softened in the scratch
// too, so that they reach the field final.
template <bool EightBit, class T>
class ChunkSynthesis {
public:
  ChunkSynthesis(const PlaneCopy<T>& F, const PlaneCopy<T>& previous, const FieldExtent& e, const GrainSettings& grain,
                 int32_t scale, const std::vector<TargetRange>& targets, uint32_t state)
      : F_(F), previous_(previous), e_(e), k_(SizeTerm(grain.size, scale)), c_(PullFactor(grain.size, grain.contrast)),
        softness_(grain.softness), targets_(targets), state_(state) {}

  // Writes each row of the chunk's own columns into F, final, then counts it in rowsDone. A row is
  // softened once `before`, the count of the chunk just left of this one (null for the first), has
  // counted it; the chunk generates on meanwhile.
  [[gnu::flatten]] void Run(int32_t x0, int32_t x1, std::atomic<int32_t>& rowsDone, const std::atomic<int32_t>* before) {
    if (e_.R < 0 || e_.X < 0 || x0 >= x1) {
      Raise(rowsDone, std::max(e_.R + 1, 0));
      return;
    }
    const bool soften = softness_ != 100;
    const std::vector<std::vector<Span>> spans = Needed(x0, x1, soften);
    // Rows -1 .. R + 1 and columns -1 .. X + 1; the cells outside the extent are the field's own,
    // which no synthesis writes.
    static thread_local std::vector<T> scratch;
    scratch.resize(size_t((int64_t(e_.X) + 3) * (int64_t(e_.R) + 3)));
    // Held here rather than in the object, which a store of a byte might alias.
    const Scratch S{scratch.data() + 1, int64_t(e_.X) + 3};
    for (int32_t x = -1; x <= e_.X + 1; ++x) S.Put(x, -1, F_.Get(x, -1)), S.Put(x, e_.R + 1, F_.Get(x, e_.R + 1));
    for (int32_t y = 0; y <= e_.R; ++y) S.Put(-1, y, F_.Get(-1, y)), S.Put(e_.X + 1, y, F_.Get(e_.X + 1, y));
    int32_t softened = 0; // the chunk's rows softened so far
    const auto leftReady = [before](int32_t y) { return !before || before->load(std::memory_order_acquire) > y; };
    for (int32_t y = 0; y <= e_.R; ++y) {
      Generate(S, spans[size_t(y)], y);
      if (!soften) {
        Finish(S, x0, x1, y, rowsDone);
        continue;
      }
      // The rows above this one now have every neighbour they read.
      for (; softened < y && leftReady(softened); ++softened) SoftenOwn(S, x0, x1, softened, rowsDone);
    }
    for (; soften && softened <= e_.R; ++softened) {
      if (before) AwaitAtLeast(*before, softened + 1);
      SoftenOwn(S, x0, x1, softened, rowsDone);
    }
  }

private:
  struct Span {
    int32_t from, to;
  };
  // The scratch plane, read and written as PaddedPlane is.
  struct Scratch {
    T* cells = nullptr;
    int64_t stride = 0;
    int32_t Get(int32_t x, int32_t y) const { return cells[(y + 1) * stride + x]; }
    void Put(int32_t x, int32_t y, int32_t v) const { cells[(y + 1) * stride + x] = T(v); }
  };

  uint32_t StateAt(int32_t x, int32_t y) const {
    return MTileTransformer::AdvancedState(state_, DrawsBefore(e_, x, y));
  }

  void Generate(const Scratch S, const std::vector<Span>& row, int32_t y) const {
    // Held here, as the scratch is, out of reach of the stores of bytes.
    const TargetRange* targets = targets_.data();
    const uint32_t count = uint32_t(targets_.size());
    const int32_t k = k_, c = c_, Xw = e_.Xw, R = e_.R;
    for (const Span& span : row) {
      uint32_t s = StateAt(span.from, y);
      // Read only where the element reads its left neighbour, which is then made too.
      int32_t left = S.Get(span.from - 1, y);
      for (int32_t x = span.from; x < span.to; ++x) {
        int32_t v;
        if (x == 0 || y == 0) {
          v = ValueFromBase<EightBit>(targets, count, k, c, x == 0 ? S.Get(Xw, y - 1) : previous_.Get(x, R), s);
          s = Stepped(s, 3);
        } else {
          v = ValueFromBase<EightBit>(targets, count, k, c, ChosenBase(left, S.Get(x - 1, y - 1), S.Get(x + 1, y - 1), s),
                                      Stepped(s, 1));
          s = Stepped(s, 4);
        }
        S.Put(x, y, v);
        left = T(v); // as stored
      }
    }
  }

  // Softens row y of the chunk's columns in the scratch; its left neighbour was softened by the
  // chunk before.
  void SoftenOwn(const Scratch S, int32_t x0, int32_t x1, int32_t y, std::atomic<int32_t>& rowsDone) const {
    if (x0 > 0) S.Put(x0 - 1, y, F_.Get(x0 - 1, y));
    SoftenRow(S, softness_, y, x0, x1);
    Finish(S, x0, x1, y, rowsDone);
  }
  void Finish(const Scratch S, int32_t x0, int32_t x1, int32_t y, std::atomic<int32_t>& rowsDone) const {
    for (int32_t x = x0; x < x1; ++x) F_.Put(x, y, S.Get(x, y));
    Raise(rowsDone, y + 1);
  }

  static void Merge(std::vector<Span>& spans) {
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    size_t kept = 0;
    for (const Span& s : spans) {
      if (kept > 0 && s.from <= spans[kept - 1].to) spans[kept - 1].to = std::max(spans[kept - 1].to, s.to);
      else spans[kept++] = s;
    }
    spans.resize(kept);
  }

  // The columns of each row that the chunk's elements depend on, from its last row up: a span
  // reaches left as long as its first element reads its left neighbour, and the row above one
  // column further either way; column 0 continues from column Xw of the row above. Softening reads
  // the last row one column beyond the chunk as well.
  std::vector<std::vector<Span>> Needed(int32_t x0, int32_t x1, bool soften) const {
    std::vector<std::vector<Span>> spans(size_t(e_.R) + 1);
    spans[size_t(e_.R)] = {{x0, soften ? std::min(x1 + 1, e_.X + 1) : x1}};
    for (int32_t y = e_.R; y >= 1; --y) {
      std::vector<Span>& row = spans[size_t(y)];
      for (Span& s : row)
        while (s.from > 0 && ReadsLeft(StateAt(s.from, y))) --s.from;
      Merge(row);
      std::vector<Span>& above = spans[size_t(y - 1)];
      for (const Span& s : row) {
        if (s.from == 0) above.push_back({e_.Xw, e_.Xw + 1});
        above.push_back({std::max(s.from - 1, 0), std::min(s.to + 1, e_.X + 1)});
      }
      Merge(above);
    }
    return spans;
  }

  const PlaneCopy<T>& F_;
  const PlaneCopy<T>& previous_;
  const FieldExtent e_;
  const int32_t k_, c_, softness_;
  const std::vector<TargetRange>& targets_;
  const uint32_t state_;
};

} // namespace silvermote
