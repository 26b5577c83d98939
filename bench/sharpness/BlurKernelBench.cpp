// The recursive Gaussian on one plane of a 2-byte blur array (an 8-bit image), horizontal then
// vertical runs over a 1000 x 100 band with its 25-sample margins, as the Sharpness filter runs
// it. Reports megapixels of the band per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Plugins/Sharpness/Source/RecursiveGaussian.h"

namespace rg = recursive_gaussian;

static void BM_BlurPlane(benchmark::State& state) {
  const int32_t r = int32_t(state.range(0));
  const int32_t W = 1000, H = 100, NW = W + 50, NH = H + 50, D = 4;
  std::vector<uint16_t> array(size_t(NW) * NH * D);
  std::mt19937 rng(1);
  for (auto& v : array) v = uint16_t(rng() % 256);
  const rg::Coefficients c = rg::SharpnessCoefficients(rg::QOfRadius(r));
  const rg::BackwardStart m = rg::BackwardStartFor<rg::TruncatingStep>(c);
  rg::LineStart start;
  start.fromEdges = rg::StartsFromEdges(r);
  start.backward = &m;
  for (auto _ : state) {
    for (int32_t row = 0; row < NH; ++row) {
      const rg::Line<uint16_t> line{&array[size_t(row) * NW * D], D, NW};
      start.warmUp = {double(line[26]), double(line[27]), double(line[28])};
      rg::RunLine<rg::TruncatingStep>(line, c, start);
    }
    for (int32_t col = 0; col < NW; ++col) {
      const rg::Line<uint16_t> line{&array[size_t(col) * D], ptrdiff_t(NW) * D, NH};
      start.warmUp = {double(line[25]), double(line[25]), double(line[24])};
      rg::RunLine<rg::TruncatingStep>(line, c, start);
    }
    benchmark::DoNotOptimize(array.data());
  }
  state.counters["MP/s"] = benchmark::Counter(double(W) * H * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BlurPlane)->Arg(3)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
