// One grain field synthesised by several threads at once, element for element as the one serial
// walk (SynthesizeAtDepth) makes it.
//
// Generation: every element takes a fixed number of draws, so the generator's state at any element
// is a jump from the field's first. Each member fills a chunk of columns row by row. Within a row an
// element reads its left neighbour only where its base choice says so; the chunk's leading run of
// such elements (with column 0, which continues from the end of the row above) waits for the chunk
// before it, while the rest of the chunk is filled at once. A row starts once the neighbouring
// chunks have finished the row above.
// Softening reads its left and upper neighbours already softened and the right and lower ones not
// yet: the members take rows in turn, each a block of columns behind the row above.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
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

// The value of an element whose base b is known; s is the generator's state before its three draws.
template <bool EightBit>
int32_t ValueFromBase(const std::vector<TargetRange>& targets, int32_t k, int32_t c, int32_t b, uint32_t s) {
  const TargetRange range = uint32_t(b) < targets.size() ? targets[size_t(b)] : TargetRangeOf<EightBit>(b, k);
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
// that a member whose neighbour lost its processor does not take the processor from it. Answers
// the nanoseconds it slept.
inline int64_t AwaitAtLeast(const std::atomic<int32_t>& count, int32_t target) {
  for (int32_t look = 0; look < 1024; ++look) {
    if (count.load(std::memory_order_acquire) >= target) return 0;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  const auto start = std::chrono::steady_clock::now();
  for (int32_t seen = count.load(std::memory_order_acquire); seen < target; seen = count.load(std::memory_order_acquire))
    count.wait(seen, std::memory_order_acquire);
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}
inline void Raise(std::atomic<int32_t>& count, int32_t value) {
  count.store(value, std::memory_order_release);
  count.notify_all();
}

// What the members of one field's synthesis share: each chunk's finished rows, each row's softened
// columns, and the members done generating.
class SharedField {
public:
  SharedField(const FieldExtent& e, int32_t members)
      : extent(e), members(std::max(members, 1)), rowsDone_(size_t(this->members)),
        columnsSoftened_(size_t(std::max(e.R + 1, 0))) {}

  int32_t ChunkStart(int32_t member) const {
    return int32_t(int64_t(extent.X + 1) * std::clamp(member, 0, members) / members);
  }
  // The chunk that generates column x, -1 when none does.
  int32_t ChunkOf(int32_t x) const {
    if (x < 0 || x > extent.X) return -1;
    int32_t c = int32_t(int64_t(x) * members / (int64_t(extent.X) + 1));
    while (c > 0 && ChunkStart(c) > x) --c;
    while (c + 1 < members && ChunkStart(c + 1) <= x) ++c;
    return c;
  }

  // How long the members slept waiting for one another, in all.
  int64_t Slept() const { return slept_.load(std::memory_order_relaxed); }

  const FieldExtent extent;
  const int32_t members;

private:
  template <bool, class>
  friend class SharedSynthesis;
  std::vector<SharedCount> rowsDone_;        // per chunk: rows 0 .. value - 1 are final
  std::vector<SharedCount> columnsSoftened_; // per row: columns 0 .. value - 1 are softened
  SharedCount generated_;                    // members that finished generating
  std::atomic<int64_t> slept_{0};
};

// The target's range for every base from 0 to max, for size term k.
template <bool EightBit>
std::vector<TargetRange> TargetRanges(int32_t k) {
  constexpr Depth d = EightBit ? kDepth8 : kDepth16;
  std::vector<TargetRange> ranges(size_t(d.max) + 1);
  for (int32_t b = 0; b <= d.max; ++b) ranges[size_t(b)] = TargetRangeOf<EightBit>(b, k);
  return ranges;
}

// Member `member`'s share of one synthesis of F from generator state `state`, with the target
// ranges of its size term; every member of `shared` must run it at the same time.
template <bool EightBit, class Plane>
class SharedSynthesis {
public:
  SharedSynthesis(const Plane& F, const GrainSettings& grain, int32_t scale, const std::vector<TargetRange>& targets,
                  uint32_t state, SharedField& shared)
      : F_(F), shared_(shared), e_(shared.extent), k_(SizeTerm(grain.size, scale)),
        c_(PullFactor(grain.size, grain.contrast)), softness_(grain.softness), targets_(targets), state_(state) {}

  void Run(int32_t member) {
    if (e_.R < 0 || e_.X < 0) return;
    Generate(member);
    shared_.generated_.value.fetch_add(1, std::memory_order_acq_rel);
    shared_.generated_.value.notify_all();
    Await(shared_.generated_.value, shared_.members);
    if (softness_ != 100) Soften(member);
  }

private:
  static constexpr int32_t kSoftenBlock = 256;

  void Publish(int32_t chunk, int32_t rows) { Raise(shared_.rowsDone_[size_t(chunk)].value, rows); }
  void Await(const std::atomic<int32_t>& count, int32_t target) {
    if (const int64_t slept = AwaitAtLeast(count, target)) shared_.slept_.fetch_add(slept, std::memory_order_relaxed);
  }
  // Waits until `chunk` (if there is one) has finished `rows` rows.
  void AwaitRows(int32_t chunk, int32_t rows) {
    if (chunk >= 0 && chunk < shared_.members) Await(shared_.rowsDone_[size_t(chunk)].value, rows);
  }

  // An element whose base is known; s is the state before its three draws. Answers it as stored.
  int32_t Element(int32_t x, int32_t y, int32_t b, uint32_t s) const {
    const int32_t v = ValueFromBase<EightBit>(targets_, k_, c_, b, s);
    F_.Put(x, y, v);
    return Plane::AsStored(v);
  }
  // An element that draws its base's choice first; s is the state before its four draws.
  int32_t Chosen(int32_t x, int32_t y, int32_t left, uint32_t s) const {
    return Element(x, y, ChosenBase(left, F_.Get(x - 1, y - 1), F_.Get(x + 1, y - 1), s), Stepped(s, 1));
  }

  [[gnu::flatten]] void Generate(int32_t member) {
    const int32_t x0 = shared_.ChunkStart(member), x1 = shared_.ChunkStart(member + 1);
    if (x0 >= x1) {
      Publish(member, e_.R + 1);
      return;
    }
    // Row 0 continues from the previous call's last row, column 0 from the border above it.
    uint32_t s = MTileTransformer::AdvancedState(state_, DrawsBefore(e_, x0, 0));
    for (int32_t x = x0; x < x1; ++x, s = Stepped(s, 3)) Element(x, 0, F_.Get(x == 0 ? e_.Xw : x, x == 0 ? -1 : e_.R), s);
    Publish(member, 1);
    // The chunks that generate the columns just before and after this one, and the row's end.
    const int32_t before = shared_.ChunkOf(x0 - 1), after = shared_.ChunkOf(x1), wrapChunk = shared_.ChunkOf(e_.Xw);
    for (int32_t y = 1; y <= e_.R; ++y) {
      AwaitRows(before, y);
      AwaitRows(after, y);
      const uint32_t start = MTileTransformer::AdvancedState(state_, DrawsBefore(e_, x0, y));
      s = start;
      // The leading run that depends on the chunk before (column 0 on the row above's end).
      int32_t x = x0;
      if (x == 0) s = Stepped(s, 3), x = 1;
      for (; x < x1 && ReadsLeft(s); ++x) s = Stepped(s, 4);
      const int32_t leading = x;
      if (x < x1) {
        int32_t left = Chosen(x, y, 0, s); // its choice reads no left neighbour
        for (++x, s = Stepped(s, 4); x < x1; ++x, s = Stepped(s, 4)) left = Chosen(x, y, left, s);
      }
      if (leading > x0) {
        AwaitRows(x0 == 0 ? wrapChunk : before, x0 == 0 ? y : y + 1);
        s = start;
        x = x0;
        int32_t left;
        if (x == 0) {
          left = Element(0, y, F_.Get(e_.Xw, y - 1), s);
          s = Stepped(s, 3), x = 1;
        } else {
          left = F_.Get(x0 - 1, y);
        }
        for (; x < leading; ++x, s = Stepped(s, 4)) left = Chosen(x, y, left, s);
      }
      Publish(member, y + 1);
    }
  }

  [[gnu::flatten]] void Soften(int32_t member) {
    for (int32_t y = member; y <= e_.R; y += shared_.members) SoftenInTurn(y);
  }

  // Row y block by block, each once the row above is softened past it.
  void SoftenInTurn(int32_t y) {
    std::atomic<int32_t>* above = y > 0 ? &shared_.columnsSoftened_[size_t(y - 1)].value : nullptr;
    std::atomic<int32_t>& own = shared_.columnsSoftened_[size_t(y)].value;
    for (int32_t x = 0; x <= e_.X; x += kSoftenBlock) {
      const int32_t end = std::min(x + kSoftenBlock, e_.X + 1);
      if (above) Await(*above, end);
      SoftenRow(F_, softness_, y, x, end);
      Raise(own, end);
    }
  }

  const Plane& F_;
  SharedField& shared_;
  const FieldExtent e_;
  const int32_t k_, c_, softness_;
  const std::vector<TargetRange>& targets_;
  const uint32_t state_;
};

// Columns [x0, x1) of one synthesis' generation, made without waiting for any other chunk: the
// elements of other columns that its own depend on within the strip are made again in a scratch
// plane of its own, back to the last row of the strip before (in `previous`, the field's other
// copy, which nothing writes meanwhile). What each element reads follows from the generator's state
// alone, so the elements to make are known before any value is.
template <bool EightBit, class T>
class ChunkGeneration {
public:
  ChunkGeneration(const PlaneCopy<T>& F, const PlaneCopy<T>& previous, const FieldExtent& e, const GrainSettings& grain,
                  int32_t scale, const std::vector<TargetRange>& targets, uint32_t state)
      : F_(F), previous_(previous), e_(e), k_(SizeTerm(grain.size, scale)), c_(PullFactor(grain.size, grain.contrast)),
        targets_(targets), state_(state) {}

  // Writes each row of the chunk's own columns into F, then counts it in rowsDone.
  [[gnu::flatten]] void Run(int32_t x0, int32_t x1, std::atomic<int32_t>& rowsDone) {
    if (e_.R < 0 || e_.X < 0 || x0 >= x1) {
      Raise(rowsDone, std::max(e_.R + 1, 0));
      return;
    }
    const std::vector<std::vector<Span>> spans = Needed(x0, x1);
    // Rows -1 .. R and columns -1 .. X + 1; the cells outside the extent are the field's own, which
    // no synthesis writes.
    stride_ = int64_t(e_.X) + 3;
    static thread_local std::vector<T> scratch;
    scratch.resize(size_t(stride_ * (int64_t(e_.R) + 2)));
    cells_ = scratch.data() + 1;
    for (int32_t x = -1; x <= e_.X + 1; ++x) At(x, -1) = T(F_.Get(x, -1));
    for (int32_t y = 0; y <= e_.R; ++y) At(-1, y) = T(F_.Get(-1, y)), At(e_.X + 1, y) = T(F_.Get(e_.X + 1, y));
    for (int32_t y = 0; y <= e_.R; ++y) {
      for (const Span& span : spans[size_t(y)]) {
        uint32_t s = StateAt(span.from, y);
        // Read only where the element reads its left neighbour, which is then made too.
        int32_t left = At(span.from - 1, y);
        for (int32_t x = span.from; x < span.to; ++x) {
          int32_t v;
          if (x == 0 || y == 0) {
            v = ValueFromBase<EightBit>(targets_, k_, c_, x == 0 ? At(e_.Xw, y - 1) : previous_.Get(x, e_.R), s);
            s = Stepped(s, 3);
          } else {
            v = ValueFromBase<EightBit>(targets_, k_, c_, ChosenBase(left, At(x - 1, y - 1), At(x + 1, y - 1), s),
                                        Stepped(s, 1));
            s = Stepped(s, 4);
          }
          At(x, y) = T(v);
          left = At(x, y);
        }
      }
      for (int32_t x = x0; x < x1; ++x) F_.Put(x, y, At(x, y));
      Raise(rowsDone, y + 1);
    }
  }

private:
  struct Span {
    int32_t from, to;
  };

  T& At(int32_t x, int32_t y) const { return cells_[(y + 1) * stride_ + x]; }
  uint32_t StateAt(int32_t x, int32_t y) const {
    return MTileTransformer::AdvancedState(state_, DrawsBefore(e_, x, y));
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
  // column further either way; column 0 continues from column Xw of the row above.
  std::vector<std::vector<Span>> Needed(int32_t x0, int32_t x1) const {
    std::vector<std::vector<Span>> spans(size_t(e_.R) + 1);
    spans[size_t(e_.R)] = {{x0, x1}};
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
  const int32_t k_, c_;
  const std::vector<TargetRange>& targets_;
  const uint32_t state_;
  int64_t stride_ = 0;
  T* cells_ = nullptr;
};

} // namespace silvermote
