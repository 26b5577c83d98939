/*
 * Sets samples in a source and a result tile, runs the read-out for the pointer or for a picked
 * point, and checks the texts a recording pane receives, keyed by control id. A read-out goes from
 * ReadPixel's samples through ComputeReadout's values to texts whose form depends on the image
 * kind. The values a pick returns are handed to later pointer read-outs, which show them while the
 * pointer is outside the area.
 */
#include <gtest/gtest.h>

#include "PluginsCommon/Tonal/PixelReadout.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

using namespace tonal;
using testkit::RecordingPane;
using testkit::Tile;

namespace {

// Both tiles start zeroed, so a test sets just the samples it needs and the rest read 0.
struct Pair {
  Tile src, dst;
  Pair(int planes, bool eightBit) : src(4, 4, planes, eightBit), dst(4, 4, planes, eightBit) {}
};

TEST(PixelReadout, RGBPixelUnderThePointer) {
  Pair p(3, true);
  p.src.Set(2, 1, 0, 100), p.src.Set(2, 1, 1, 150), p.src.Set(2, 1, 2, 200);
  p.dst.Set(2, 1, 0, 110), p.dst.Set(2, 1, 1, 160), p.dst.Set(2, 1, 2, 210);
  RecordingPane pane;
  pane.pointerX = 2, pane.pointerY = 1;
  ShowPointerReadout(ImageKind::RGB, 255, p.src.View(), p.dst.View(), 3, 0, 4, 0, 4, {}, pane);
  EXPECT_TRUE(pane.crosshair);
  EXPECT_EQ(pane.texts[200], "R: 110");
  EXPECT_EQ(pane.texts[201], "G: 160");
  EXPECT_EQ(pane.texts[202], "B: 210");
  // Changes are parts of the full range: (110 - 100) / 255 = 3.9 %.
  EXPECT_EQ(pane.texts[210], "dR: 3.9 %");
  EXPECT_EQ(pane.texts[211], "dG: 3.9 %");
  EXPECT_EQ(pane.texts[212], "dB: 3.9 %");
  // L = (0.298 x 110 + 0.588 x 160 + 0.114 x 210) / 2.55; the grey component removed from the inks.
  EXPECT_EQ(pane.texts[207], "L: 59.1 %");
  // Inks before the grey is removed are 56.8, 37.2 and 17.6 %. K takes the smallest, the others
  // keep what is left, and the fraction is cut, not rounded: 56.8 - 17.6 = 39.2 shows as 39.
  EXPECT_EQ(pane.texts[203], "C: 39 %");
  EXPECT_EQ(pane.texts[204], "M: 19 %");
  EXPECT_EQ(pane.texts[205], "Y: 0 %");
  EXPECT_EQ(pane.texts[206], "K: 17 %");
  EXPECT_EQ(pane.texts[213], "dL: 4.1 %"); // from the truncated unprocessed 55
  EXPECT_EQ(pane.texts.size(), 12u);
}

TEST(PixelReadout, DropperKeepsTheExactUnprocessedLuminance) {
  Pair p(3, true);
  p.src.Set(2, 1, 0, 100), p.src.Set(2, 1, 1, 150), p.src.Set(2, 1, 2, 200);
  p.dst.Set(2, 1, 0, 110), p.dst.Set(2, 1, 1, 160), p.dst.Set(2, 1, 2, 210);
  const PixelSamples px = ReadPixel(p.src.View(), p.dst.View(), 2, 1, 3);
  const ReadoutValues pointer = ComputeReadout(ImageKind::RGB, px, 255, LuminanceChange::FromTruncated);
  const ReadoutValues picked = ComputeReadout(ImageKind::RGB, px, 255, LuminanceChange::FromExact);
  EXPECT_NEAR(pointer[11] - picked[11], 0.2087, 0.001); // 55.2087 truncated to 55
  // Only the last value, the luminance change, depends on how the unprocessed luminance is kept.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(pointer[i], picked[i]) << i;
}

// CMYK samples are stored inverted: 255 is no ink and 0 is full ink. Cyan goes from 100 % in the
// zeroed source to 0 %, while black stays at 100 % in both tiles.
TEST(PixelReadout, CMYKFullCyanReadsNoInk) {
  Pair p(4, true);
  p.dst.Set(0, 0, 0, 255);
  RecordingPane pane;
  ShowPointerReadout(ImageKind::CMYK, 255, p.src.View(), p.dst.View(), 4, 0, 4, 0, 4, {}, pane);
  EXPECT_EQ(pane.texts[203], "C: 0 %");
  EXPECT_EQ(pane.texts[206], "K: 100 %");
  EXPECT_EQ(pane.texts[210], "dC: -100.0 %");
  EXPECT_EQ(pane.texts[213], "dK: 0.0 %");
}

TEST(PixelReadout, SixteenBitGreyShowsRawValues) {
  Pair p(1, false);
  p.dst.Set(1, 1, 0, 32768);
  p.src.Set(1, 1, 0, 30000);
  RecordingPane pane;
  pane.pointerX = pane.pointerY = 1;
  ShowPointerReadout(ImageKind::Grey, 32768, p.src.View(), p.dst.View(), 1, 0, 4, 0, 4, {}, pane);
  EXPECT_EQ(pane.texts[200], "K: 32768");
  // 32768 - 30000, with no percentage at this depth.
  EXPECT_EQ(pane.texts[210], "dK: 2768");
  EXPECT_EQ(pane.texts.size(), 2u);
}

TEST(PixelReadout, LabShowsLightnessAndBlanks) {
  Pair p(3, true);
  p.dst.Set(0, 0, 0, 255);
  p.src.Set(0, 0, 0, 51);
  RecordingPane pane;
  ShowPointerReadout(ImageKind::Lab, 255, p.src.View(), p.dst.View(), 3, 0, 4, 0, 4, {}, pane);
  EXPECT_EQ(pane.texts[200], "L: 100.0");
  // 255 reads as 100 and 51 as 20, so the change is 80.
  EXPECT_EQ(pane.texts[210], "dL: 80.0");
  for (int id : {201, 202, 211, 212}) EXPECT_EQ(pane.texts[id], "") << id;
  // Asked with count, because indexing the map would insert the missing entry.
  EXPECT_EQ(pane.texts.count(207), 0u);
}

TEST(PixelReadout, OutsideShowsTheLastPickOrZeros) {
  Pair p(3, true);
  RecordingPane pane;
  // The pointer left the preview: -1 for the whole area.
  ShowPointerReadout(ImageKind::RGB, 255, p.src.View(), p.dst.View(), 3, -1, -1, -1, -1, {}, pane);
  EXPECT_EQ(pane.texts[200], "R: 0");
  EXPECT_EQ(pane.texts[213], "dL: 0.0 %");

  p.dst.Fill({110, 160, 210});
  p.src.Fill({100, 150, 200});
  // The whole tile holds one colour, so the picked point (3, 3) gives the same numbers as the
  // first test. The returned values must carry everything the second pane needs, since it starts
  // without texts.
  const ReadoutValues picked = ShowPickedReadout(ImageKind::RGB, 255, p.src.View(), p.dst.View(), 3, {3, 3}, pane);
  RecordingPane later;
  later.pointerX = 50; // outside the area
  ShowPointerReadout(ImageKind::RGB, 255, p.src.View(), p.dst.View(), 3, 0, 4, 0, 4, picked, later);
  EXPECT_EQ(later.texts[200], "R: 110");
  EXPECT_EQ(later.texts[210], "dR: 3.9 %");
  EXPECT_EQ(later.texts[207], pane.texts[207]);
}

TEST(PixelReadout, OtherKindsWriteNothing) {
  Pair p(1, true);
  RecordingPane pane;
  ShowPointerReadout(ImageKind::Other, 255, p.src.View(), p.dst.View(), 1, 0, 4, 0, 4, {}, pane);
  EXPECT_TRUE(pane.texts.empty());
}

} // namespace
