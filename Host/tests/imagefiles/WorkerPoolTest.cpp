// The persistent pool the image files share out row work on, and TIFF strips decoded side by side
// through handles of their own.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "Host/ImageFile.h"
#include "Host/WorkerPool.h"
#include "TestFiles.h"

namespace qlhost {
namespace {

std::vector<int> RunCounting(WorkerPool& pool, size_t count) {
  std::vector<std::atomic<int>> runs(count);
  pool.Run(count, [&](size_t i) { runs[i].fetch_add(1); });
  std::vector<int> seen;
  for (const std::atomic<int>& n : runs) seen.push_back(n.load());
  return seen;
}

TEST(WorkerPool, EveryTaskRunsOnceJobAfterJob) {
  for (size_t threads : {0, 1, 3}) {
    WorkerPool pool(threads);
    EXPECT_EQ(pool.Threads(), threads);
    for (int round = 0; round < 200; ++round)
      for (size_t count : {0, 1, 2, 3, 4, 5, 17}) {
        ASSERT_EQ(RunCounting(pool, count), std::vector<int>(count, 1))
            << count << " tasks, " << threads << " threads, round " << round;
      }
  }
}

// Each task waits for all the others: the job ends only if the pool's threads and the caller run
// them at the same time.
TEST(WorkerPool, TasksRunSideBySide) {
  WorkerPool pool(3);
  for (int round = 0; round < 50; ++round) {
    std::latch together(4);
    pool.Run(4, [&](size_t) { together.arrive_and_wait(); });
  }
}

TEST(WorkerPool, CallersTakeTurnsAndNestedRunsStayOnTheirThread) {
  WorkerPool pool(4);
  std::atomic<int> wrong{0};
  std::vector<std::thread> callers;
  for (int c = 0; c < 4; ++c)
    callers.emplace_back([&] {
      for (int round = 0; round < 50; ++round) {
        if (RunCounting(pool, 9) != std::vector<int>(9, 1)) ++wrong;
        pool.Run(3, [&](size_t) {
          const std::thread::id self = std::this_thread::get_id();
          pool.Run(5, [&](size_t) {
            if (std::this_thread::get_id() != self) ++wrong;
          });
        });
      }
    });
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(wrong.load(), 0);
}

class ParallelTiffTest : public test::ScratchDirTest {};

// Many one-row strips, Deflate-compressed: decoded in runs on several handles, the document is
// the file's, and a file damaged in two strips is refused with the first one's fault.
TEST_F(ParallelTiffTest, StripsDecodedSideBySideReadAsInFileOrder) {
  test::RawTiff raw;
  raw.width = 301;
  raw.height = 120;
  raw.samplesPerPixel = 3;
  raw.photometric = PHOTOMETRIC_RGB;
  raw.compression = COMPRESSION_ADOBE_DEFLATE;
  Document expected = MakeDocument(plugInModeRGBColor, 301, 120);
  for (int32_t y = 0; y < 120; ++y)
    for (int32_t x = 0; x < 301; ++x)
      for (size_t c = 0; c < 3; ++c) {
        const auto v = uint16_t((x * 7 + y * 31 + int32_t(c) * 85) % 256);
        raw.samples.push_back(v);
        expected.Set(c, x, y, v);
      }
  test::WriteRawTiff(Path("in.tif"), raw);
  EXPECT_EQ(FirstDifference(expected, ReadImageFile(Path("in.tif"))), "");

  TIFF* tif = TIFFOpen(Path("in.tif").c_str(), "r");
  ASSERT_NE(tif, nullptr);
  const uint64_t early = TIFFGetStrileOffset(tif, 23), late = TIFFGetStrileOffset(tif, 97);
  TIFFClose(tif);
  test::Bytes bytes = test::ReadBytes(Path("in.tif"));
  for (uint64_t at : {early, late}) // a broken deflate header
    for (uint64_t i = 0; i < 4; ++i) bytes.at(at + i) = 0xFF;
  test::WriteBytes(Path("in.tif"), bytes);
  for (int attempt = 0; attempt < 5; ++attempt) {
    try {
      ReadImageFile(Path("in.tif"));
      FAIL() << "a damaged file was read";
    } catch (const ImageFileError& e) {
      EXPECT_NE(std::string(e.what()).find("scanline 23"), std::string::npos) << e.what();
    }
  }
}

} // namespace
} // namespace qlhost
