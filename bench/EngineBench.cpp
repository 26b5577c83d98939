// The apply pass of the tile engine through the host library in process, against a plain memcpy
// of the same bytes: a copying transformer (the cost of the pass itself: host transfer, buffers,
// hand-off) and a heavy per-pixel transformer (how the bands scale with threads).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "Host/Document.h"
#include "Host/PluginSession.h"
#include "PluginsCommon/MTileTransformer.h"
#include "PluginsCommon/PluginEntry.h"
#include "PluginsCommon/tests/support/TestPlugin.h"

namespace {

// 24 million pixels, which at three channels makes 72 MB at depth 8 and 144 MB at depth 16.
constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;

// About 160 integer operations per byte.
void HeavyRow(const uint8_t* in, uint8_t* out, size_t bytes) {
  // Each round feeds the next, so the 40 rounds cannot be run side by side within a byte. The
  // multiplication wraps modulo 2^32, which is well defined for unsigned values.
  for (size_t i = 0; i < bytes; ++i) {
    uint32_t v = in[i];
    for (int k = 0; k < 40; ++k) v = (v * 1103515245u + 12345u) ^ (v >> 7);
    out[i] = uint8_t(v);
  }
}

class HeavyTransformer : public MTileTransformer {
public:
  explicit HeavyTransformer(bool isPreview) : MTileTransformer(isPreview, 1, 1) {}
  void TransformTile(int, int, int planes, int left, int right, int top, int bottom, uint8_t* src,
                     uint8_t* dst, int srcRowBytes, int dstRowBytes) override {
    // A row holds all planes of its pixels, so one HeavyRow call covers them. A tile 100 pixels
    // wide with 3 planes takes 300 bytes, or 600 at 16 bits, where the two bytes of a sample are
    // worked on separately.
    const size_t rowBytes = size_t(right - left) * size_t(planes) * (is8bit ? 1 : 2);
    // src and dst point at the tile's first row, not the image's, hence y - top.
    for (int y = top; y < bottom; ++y)
      HeavyRow(src + ptrdiff_t(y - top) * srcRowBytes, dst + ptrdiff_t(y - top) * dstRowBytes, rowBytes);
  }
};

// Builds the document for a depth on first use and keeps it for the whole process, so later
// benchmarks do not pay for it. References into a std::map stay valid when the other depth is
// added.
qlhost::Document& DocumentOf(int depth) {
  static std::map<int, qlhost::Document> documents;
  auto found = documents.find(depth);
  if (found == documents.end())
    found = documents
                .emplace(depth, qlhost::MakeDocument(depth == 8 ? plugInModeRGBColor : plugInModeRGB48,
                                                     kWidth, kHeight, depth == 8 ? 128 : 16384))
                .first;
  return found->second;
}

// The first factor is widened so that the whole product is computed as size_t.
size_t ImageBytes(int depth) { return size_t(kWidth) * kHeight * 3 * size_t(depth / 8); }

// hardware_concurrency may answer 0 when the count is unknown; that becomes one thread.
int AllThreads() { return int(std::max(1u, std::thread::hardware_concurrency())); }

void ApplyPass(benchmark::State& state, bool heavy) {
  const int depth = int(state.range(0));
  const int threads = state.range(1) == 0 ? AllThreads() : int(state.range(1));
  qlhost::Document& document = DocumentOf(depth);
  // Reset comes first, since it would also drop the factory set next. The factory stays installed
  // after the benchmark, which is harmless to its capture because heavy is held by value.
  testplugin::Reset();
  testplugin::state().buildTileTransformer = [heavy](bool isPreview) -> MTileTransformer* {
    if (heavy) return new HeavyTransformer(isPreview);
    return new MTileTransformer(isPreview, 1, 1); // the destination already holds the copy
  };
  qlhost::RunOptions options;
  options.threads = threads;
  options.registryDir = std::filesystem::temp_directory_path() / "ql-engine-bench-registry";
  // The session is created inside the timed loop, so its setup and teardown count towards each
  // pass.
  for (auto _ : state) {
    qlhost::PluginSession session(&PluginMain, "engine-bench");
    const int16_t result = session.Apply(document, options);
    if (result != 0) state.SkipWithError("the pass failed");
  }
  // The resolved number, so a run with argument 0 shows how many threads it really used.
  state.counters["threads"] = threads;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ImageBytes(depth)));
}

void BM_CopyPass(benchmark::State& state) { ApplyPass(state, false); }
void BM_HeavyPass(benchmark::State& state) { ApplyPass(state, true); }

void BM_Memcpy(benchmark::State& state) {
  const size_t bytes = ImageBytes(int(state.range(0)));
  // Filling both vectors touches their pages before timing starts, which keeps first-use page
  // faults out of the loop.
  std::vector<uint8_t> from(bytes, 1), to(bytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    // These two calls make the compiler treat the copied bytes as read; without them it could drop
    // the memcpy.
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// The heavy kernel alone on the image's bytes, split into equal parts on plain threads: what this
// machine allows, to set the engine's scaling against.
void BM_HeavyKernel(benchmark::State& state) {
  const size_t bytes = ImageBytes(int(state.range(0)));
  const int threads = int(state.range(1));
  std::vector<uint8_t> from(bytes, 1), to(bytes, 0);
  for (auto _ : state) {
    std::vector<std::thread> workers;
    const size_t part = bytes / size_t(threads);
    for (int t = 0; t < threads; ++t) {
      const size_t first = size_t(t) * part;
      // The last thread also takes the remainder: 10 bytes over 3 threads split as 3, 3 and 4. The
      // ranges do not overlap, so the threads need no lock.
      const size_t count = t + 1 == threads ? bytes - first : part;
      workers.emplace_back(HeavyRow, from.data() + first, to.data() + first, count);
    }
    // A std::thread destroyed while still joinable ends the program, so all are joined before the
    // vector goes out of scope.
    for (auto& worker : workers) worker.join();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// Depth, threads (0: every processor).
BENCHMARK(BM_Memcpy)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
// Wall-clock time is measured because the work is spread over other threads, whose CPU time the
// benchmark's own thread does not show.
BENCHMARK(BM_CopyPass)->Args({8, 1})->Args({8, 8})->Args({8, 0})->Args({16, 1})->Args({16, 8})->Args({16, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeavyKernel)->Args({8, 1})->Args({8, 8})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeavyPass)->Args({8, 1})->Args({8, 2})->Args({8, 4})->Args({8, 8})->Args({16, 1})->Args({16, 8})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
