// The recursive Gaussian on one plane of a 2-byte blur array (an 8-bit image), horizontal then
// vertical runs over a 1000 x 100 band with its 25-sample margins, eight lines side by side as the
// Sharpness filter runs them (BM_BlurPlane), and one line at a time (BM_BlurPlaneLineByLine). Each
// thread blurs its own band: the threaded runs show how the kernel scales over cores. Reports
// megapixels of the band per second, all threads together.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "PluginsCommon/RecursiveGaussian.h"

namespace rg = recursive_gaussian;

namespace {

constexpr int32_t W = 1000, H = 100, NW = W + 50, NH = H + 50, D = 4;
constexpr int kLines = 8;

std::vector<uint16_t> NoisyBand() {
  std::vector<uint16_t> array(size_t(NW) * NH * D);
  std::mt19937 rng(1);
  for (auto& v : array) v = uint16_t(rng() % 256);
  return array;
}

void BlurPlane(benchmark::State& state, bool sideBySide) {
  const int32_t r = int32_t(state.range(0));
  std::vector<uint16_t> array = NoisyBand();
  const rg::Coefficients c = rg::SharpnessCoefficients(rg::QOfRadius(r));
  const rg::BackwardStart m = rg::BackwardStartFor<rg::TruncatingStep>(c);
  rg::LineStart start;
  start.fromEdges = rg::StartsFromEdges(r);
  start.backward = &m;
  const auto rowWarmUp = [](const rg::Line<uint16_t>& line) {
    return rg::History{double(line[26]), double(line[27]), double(line[28])};
  };
  const auto columnWarmUp = [](const rg::Line<uint16_t>& line) {
    return rg::History{double(line[25]), double(line[25]), double(line[24])};
  };
  for (auto _ : state) {
    int32_t row = 0;
    if (sideBySide) {
      for (; row + kLines <= NH; row += kLines) {
        rg::History warmUps[kLines];
        for (int i = 0; i < kLines; ++i) warmUps[i] = rowWarmUp({&array[size_t(row + i) * NW * D], D, NW});
        rg::RunLinesTogether<kLines>(
            rg::Lines<uint16_t>{&array[size_t(row) * NW * D], ptrdiff_t(NW) * D, D, NW}, c, start.fromEdges, warmUps, &m);
      }
    }
    for (; row < NH; ++row) {
      const rg::Line<uint16_t> line{&array[size_t(row) * NW * D], D, NW};
      start.warmUp = rowWarmUp(line);
      rg::RunLine<rg::TruncatingStep>(line, c, start);
    }
    int32_t col = 0;
    if (sideBySide) {
      for (; col + kLines <= NW; col += kLines) {
        rg::History warmUps[kLines];
        for (int i = 0; i < kLines; ++i) warmUps[i] = columnWarmUp({&array[size_t(col + i) * D], ptrdiff_t(NW) * D, NH});
        rg::RunLinesTogether<kLines>(
            rg::Lines<uint16_t>{&array[size_t(col) * D], D, ptrdiff_t(NW) * D, NH}, c, start.fromEdges, warmUps, &m);
      }
    }
    for (; col < NW; ++col) {
      const rg::Line<uint16_t> line{&array[size_t(col) * D], ptrdiff_t(NW) * D, NH};
      start.warmUp = columnWarmUp(line);
      rg::RunLine<rg::TruncatingStep>(line, c, start);
    }
    benchmark::DoNotOptimize(array.data());
  }
  state.counters["MP/s"] = benchmark::Counter(double(W) * H * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_BlurPlane(benchmark::State& state) { BlurPlane(state, true); }
void BM_BlurPlaneLineByLine(benchmark::State& state) { BlurPlane(state, false); }

} // namespace

BENCHMARK(BM_BlurPlane)->Arg(3)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlurPlaneLineByLine)->Arg(3)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
// Scaling: blur size 19, one band per thread.
BENCHMARK(BM_BlurPlane)->Arg(19)->Threads(1)->Threads(4)->Threads(15)->UseRealTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
