// The notice hook and the three-argument image-mode query.
#include <gtest/gtest.h>

#include "PluginsCommon/Tonal/ErrorOk.h"

namespace {

TEST(ErrorOk, AnswersOneAndLogsTheMessage) {
  ::testing::internal::CaptureStderr();
  // An empty and a null message each still log a line break, which is why the captured text ends
  // in three: one closing "Second line" and one for each of the other two calls.
  EXPECT_EQ(ErrorOk("Couldn't create lookup table.\nSecond line"), 1);
  EXPECT_EQ(ErrorOk(""), 1);
  EXPECT_EQ(ErrorOk(nullptr), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Couldn't create lookup table.\nSecond line\n\n\n");
}

TEST(GetImageStuff, ClassifiesEveryHostMode) {
  struct Row {
    int mode;
    bool changed;
    bool is8Bit;
    int bytesPerPixel;
  };
  // Rows with `changed` false must leave both outputs as the caller set them; their last two
  // columns are not compared.
  const Row rows[] = {{0, false, false, 0},  {1, true, true, 1},    {2, false, false, 0},  {3, true, true, 3},
                      {4, true, true, 4},    {5, false, false, 0},  {6, false, false, 0},  {7, true, true, 1},
                      {8, true, true, 1},    {9, true, true, 3},    {10, true, false, 2},  {11, true, false, 6},
                      {12, true, false, 6},  {13, true, false, 8},  {14, true, false, 2},  {15, true, false, 2},
                      {16, false, false, 0}, {-1, false, false, 0}, {1000, false, false, 0}};
  for (const Row& row : rows) {
    // Trying both earlier flag values tells an untouched flag from one set to the same value; -7
    // is a size no row yields.
    for (bool before : {false, true}) {
      bool is8Bit = before;
      int bytesPerPixel = -7;
      GetImageStuff(row.mode, is8Bit, bytesPerPixel);
      EXPECT_EQ(is8Bit, row.changed ? row.is8Bit : before) << "mode " << row.mode;
      EXPECT_EQ(bytesPerPixel, row.changed ? row.bytesPerPixel : -7) << "mode " << row.mode;
    }
  }
}

} // namespace
