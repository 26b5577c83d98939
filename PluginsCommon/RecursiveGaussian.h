// The recursive Gaussian: a third-order filter run forward and backward along a line of integer
// samples, in place. The line runs are templates over the coefficient form and the evaluation of
// one step (order of the sums, how a result is stored), so a filter that shares the structure but
// forms either differently keeps its own expressions: one shared expression could flip a rounding.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace recursive_gaussian {

// Radius in tenths of a pixel: blurSize reduced by the preview's scale factor (1 when applying).
int32_t RadiusOf(int32_t blurSize, int32_t scaleFactor);

// The filter's q from the radius: 0, r^2/100 up to 5, r/20 up to 19, then (r - 10)/10.
double QOfRadius(int32_t r);

struct Coefficients {
  double B = 1;
  double b1 = 0;
  double b2 = 0;
  double b3 = 0;
};

// Sums left to right as written, q products formed (1.4281 x q) x q.
Coefficients SharpnessCoefficients(double q);

// The previous three outputs of a run, h1 the most recent.
struct History {
  double h1 = 0;
  double h2 = 0;
  double h3 = 0;
  void Push(double out) {
    h3 = h2;
    h2 = h1;
    h1 = out;
  }
};

// One step as the Sharpness blur evaluates it, ((b1 h1 + b2 h2) + b3 h3) + B in; the result is
// stored truncated toward zero, clamped into the element's range so that a value never wraps.
struct TruncatingStep {
  static double Evaluate(const Coefficients& c, double in, const History& h) {
    return ((c.b1 * h.h1 + c.b2 * h.h2) + c.b3 * h.h3) + c.B * in;
  }
  template <class T>
  static T Store(double value) {
    constexpr double lo = double(std::numeric_limits<T>::min());
    constexpr double hi = double(std::numeric_limits<T>::max());
    if (!(value > lo)) return std::numeric_limits<T>::min();
    if (value >= hi) return std::numeric_limits<T>::max();
    return T(value);
  }
};

// A line of samples `stride` elements apart.
template <class T>
struct Line {
  T* base;
  ptrdiff_t stride;
  int32_t length;
  T& operator[](int32_t n) const { return base[ptrdiff_t(n) * stride]; }
};

// How the backward run starts from the forward run's end, for a line that goes on beyond its last
// sample with that sample's value: history deviations = M x (last three forward outputs - edge).
// Zero for q = 0.
using BackwardStart = std::array<std::array<double, 3>, 3>;

template <class Step>
BackwardStart BackwardStartFor(const Coefficients& c) {
  // Linear in the forward history: run each unit state forward along the constant tail until it
  // has died away, then backward from rest, and read the history the backward run arrives with.
  BackwardStart m{};
  constexpr int32_t kLongestTail = 1 << 20;
  for (int j = 0; j < 3; ++j) {
    History h{j == 0 ? 1.0 : 0.0, j == 1 ? 1.0 : 0.0, j == 2 ? 1.0 : 0.0};
    std::vector<double> forward;
    while (forward.size() < size_t(kLongestTail)) {
      forward.push_back(Step::Evaluate(c, 0, h));
      h.Push(forward.back());
      if (std::fabs(h.h1) + std::fabs(h.h2) + std::fabs(h.h3) < 1e-14) break;
    }
    History back;
    for (size_t n = forward.size(); n-- > 0;) back.Push(Step::Evaluate(c, forward[n], back));
    m[0][size_t(j)] = back.h1;
    m[1][size_t(j)] = back.h2;
    m[2][size_t(j)] = back.h3;
  }
  return m;
}

// Where a line's runs start: the fixed warm-up (25 steps back from a given triple) with the
// backward run taking the forward run's last outputs, or the state of a line that goes on with its
// end values (the forward run from rest at the first sample, the backward run from `backward`).
struct LineStart {
  bool fromEdges = false;
  History warmUp;              // with !fromEdges
  const BackwardStart* backward = nullptr; // with fromEdges
};

inline constexpr int32_t kWarmUpFirst = 24;

// The fixed 25-step warm-up starts from three samples of the line, not from a state of the filter;
// past this radius its transient outlasts the 25-sample margin and the interior drifts more than
// 4 levels (8-bit noise) from the same filter run on an edge-extended line, so larger radii start
// from the line's end values instead.
inline constexpr int32_t kLargestWarmUpRadius = 70;
inline bool StartsFromEdges(int32_t r) { return r > kLargestWarmUpRadius; }

struct NoObserver {
  void operator()(int32_t, double) const {}
  void operator()(int32_t, int32_t, double) const {}
};

// Filters the line in place: forward run from n = 0, then backward from the end over the stored
// forward values. The histories carry the unrounded results; `backwardResult` (n, z) sees each
// unrounded result of the backward run.
template <class Step, class T, class Observer = NoObserver>
void RunLine(const Line<T>& x, const Coefficients& c, const LineStart& start, Observer&& backwardResult = {}) {
  const int32_t N = x.length;
  if (N <= 0) return;
  History h;
  if (!start.fromEdges) {
    h = start.warmUp;
    History w;
    for (int32_t n = std::min(kWarmUpFirst, N - 1); n >= 0; --n) {
      h.Push(Step::Evaluate(c, double(x[n]), h));
      if (n <= 2) (n == 0 ? w.h1 : n == 1 ? w.h2 : w.h3) = h.h1;
    }
    h = w;
  } else {
    const double edge = double(x[0]);
    h = {edge, edge, edge};
  }
  const double lastIn = double(x[N - 1]);
  History tail; // the last three forward outputs, unrounded
  for (int32_t n = 0; n < N; ++n) {
    const double y = Step::Evaluate(c, double(x[n]), h);
    x[n] = Step::template Store<T>(y);
    h.Push(y);
  }
  tail = h;
  if (start.fromEdges && start.backward) {
    const BackwardStart& m = *start.backward;
    const double d[3] = {tail.h1 - lastIn, tail.h2 - lastIn, tail.h3 - lastIn};
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = lastIn + ((m[size_t(i)][0] * d[0] + m[size_t(i)][1] * d[1]) + m[size_t(i)][2] * d[2]);
    h = {v[0], v[1], v[2]};
  } else {
    h = tail;
  }
  for (int32_t n = N - 1; n >= 0; --n) {
    const double z = Step::Evaluate(c, double(x[n]), h);
    x[n] = Step::template Store<T>(z);
    backwardResult(n, z);
    h.Push(z);
  }
}

// Lines `lineStep` elements apart, each `stride` elements between samples.
template <class T>
struct Lines {
  T* first;
  ptrdiff_t lineStep;
  ptrdiff_t stride;
  int32_t length;
  T& at(int32_t k, int32_t n) const { return first[ptrdiff_t(k) * lineStep + ptrdiff_t(n) * stride]; }
};

// Two doubles side by side: each lane's arithmetic is the scalar arithmetic, operation for
// operation (no contraction, no reordering), so a lane gives the bits a lone double would.
using DoublePair = double __attribute__((vector_size(16)));
using IntPair = int32_t __attribute__((vector_size(8)));

inline DoublePair Pair(double v) { return DoublePair{v, v}; }

// TruncatingStep's evaluation and stored value on two lanes.
struct TruncatingPairs {
  DoublePair b1, b2, b3, B;
  explicit TruncatingPairs(const Coefficients& c) : b1(Pair(c.b1)), b2(Pair(c.b2)), b3(Pair(c.b3)), B(Pair(c.B)) {}
  DoublePair Evaluate(DoublePair in, DoublePair h1, DoublePair h2, DoublePair h3) const {
    return ((b1 * h1 + b2 * h2) + b3 * h3) + B * in;
  }
  template <class T>
  static IntPair Stored(DoublePair value) {
    static_assert(sizeof(T) <= sizeof(int32_t), "the truncation goes through int32");
    const DoublePair lo = Pair(double(std::numeric_limits<T>::min()));
    const DoublePair hi = Pair(double(std::numeric_limits<T>::max()));
    const DoublePair capped = value >= hi ? hi : value;
    const DoublePair inRange = value > lo ? capped : lo;
    return __builtin_convertvector(inRange, IntPair);
  }
};

// RunLine with TruncatingStep on K lines at once (K even), each with its own start (`warmUps[k]`,
// read only without fromEdges): every line goes through exactly the operations RunLine gives it,
// in the same order, two lines to a pair of doubles, so that independent recursions overlap. Like
// RunLine, the backward run reads the forward run's stored values back from the lines, which hold
// them exactly. `backwardResult` (k, n, z).
template <int K, class T, class Observer = NoObserver>
void RunLinesTogether(const Lines<T>& x, const Coefficients& c, bool fromEdges, const History* warmUps,
                      const BackwardStart* backward, Observer&& backwardResult = {}) {
  static_assert(K % 2 == 0, "lines go in pairs");
  constexpr int L = K / 2;
  const int32_t N = x.length;
  if (N <= 0) return;
  const auto load = [&](int32_t n, int j) {
    return DoublePair{double(x.at(2 * j, n)), double(x.at(2 * j + 1, n))};
  };
  const auto store = [&](int32_t n, int j, IntPair v) {
    x.at(2 * j, n) = T(v[0]);
    x.at(2 * j + 1, n) = T(v[1]);
  };
  const TruncatingPairs pairs(c);
  DoublePair h1[L], h2[L], h3[L];
  const auto step = [&](int j, DoublePair in) {
    const DoublePair y = pairs.Evaluate(in, h1[j], h2[j], h3[j]);
    h3[j] = h2[j];
    h2[j] = h1[j];
    h1[j] = y;
    return y;
  };
  if (!fromEdges) {
    DoublePair w1[L], w2[L], w3[L];
#pragma GCC unroll 16
    for (int j = 0; j < L; ++j) {
      const History& a = warmUps[2 * j];
      const History& b = warmUps[2 * j + 1];
      h1[j] = DoublePair{a.h1, b.h1}, h2[j] = DoublePair{a.h2, b.h2}, h3[j] = DoublePair{a.h3, b.h3};
      w1[j] = w2[j] = w3[j] = Pair(0); // a line shorter than three samples keeps zeros, as RunLine does
    }
    for (int32_t n = std::min(kWarmUpFirst, N - 1); n >= 0; --n) {
#pragma GCC unroll 16
      for (int j = 0; j < L; ++j) {
        const DoublePair y = step(j, load(n, j));
        if (n == 0) w1[j] = y;
        if (n == 1) w2[j] = y;
        if (n == 2) w3[j] = y;
      }
    }
#pragma GCC unroll 16
    for (int j = 0; j < L; ++j) h1[j] = w1[j], h2[j] = w2[j], h3[j] = w3[j];
  } else {
#pragma GCC unroll 16
    for (int j = 0; j < L; ++j) h1[j] = h2[j] = h3[j] = load(0, j);
  }
  DoublePair lastIn[L];
#pragma GCC unroll 16
  for (int j = 0; j < L; ++j) lastIn[j] = load(N - 1, j);
  for (int32_t n = 0; n < N; ++n) {
#pragma GCC unroll 16
    for (int j = 0; j < L; ++j) store(n, j, TruncatingPairs::Stored<T>(step(j, load(n, j))));
  }
  if (fromEdges && backward) {
    const BackwardStart& m = *backward;
#pragma GCC unroll 16
    for (int j = 0; j < L; ++j) {
      const DoublePair d[3] = {h1[j] - lastIn[j], h2[j] - lastIn[j], h3[j] - lastIn[j]};
      DoublePair s[3];
      for (size_t i = 0; i < 3; ++i)
        s[i] = lastIn[j] + ((Pair(m[i][0]) * d[0] + Pair(m[i][1]) * d[1]) + Pair(m[i][2]) * d[2]);
      h1[j] = s[0], h2[j] = s[1], h3[j] = s[2];
    }
  }
  for (int32_t n = N - 1; n >= 0; --n) {
#pragma GCC unroll 16
    for (int j = 0; j < L; ++j) {
      const DoublePair z = step(j, load(n, j));
      store(n, j, TruncatingPairs::Stored<T>(z));
      if constexpr (!std::is_same_v<std::decay_t<Observer>, NoObserver>) {
        backwardResult(2 * j, n, z[0]);
        backwardResult(2 * j + 1, n, z[1]);
      }
    }
  }
}

} // namespace recursive_gaussian
