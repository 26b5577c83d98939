// The dialog's integer colour model: adjusted colours from base and offsets, and complements.
#include <gtest/gtest.h>

#include "Plugins/Skywash/Source/SkywashColourModel.h"

using namespace skywash;

TEST(SkywashColourModel, BaseColourOneAndItsAdjustedColour) {
  const Yuv c = YuvOf({250, 203, 176});
  EXPECT_EQ(c.Y, 834355);
  EXPECT_EQ(c.U, -16);
  EXPECT_EQ(c.V, 20);
  EXPECT_EQ(AdjustedColour(true, {250, 203, 176}, 0, 0), (Rgb8{249, 202, 177}));
  // Without its base the colour starts from white.
  EXPECT_EQ(AdjustedColour(false, {250, 203, 176}, 0, 0), (Rgb8{255, 255, 255}));
  EXPECT_EQ(RgbOf({0, 0, 0}), (Rgb8{0, 0, 0}));
}

TEST(SkywashColourModel, Complements) {
  struct Case { Rgb8 base, complement; } cases[] = {
      {{255, 0, 0}, {0, 153, 148}},
      {{250, 203, 176}, {177, 225, 247}},
      {{120, 120, 120}, {120, 120, 120}}, // a grey is its own complement
  };
  for (const Case& c : cases)
    for (Precision p : {Precision::Single, Precision::Double})
      EXPECT_EQ(Complement(c.base, p), c.complement) << c.base[0] << "," << c.base[1] << "," << c.base[2];
}
