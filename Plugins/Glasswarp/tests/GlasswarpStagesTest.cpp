// The whole-image transform: the stage chains' worked figures, the post filter, the preview grid,
// the progress reports and the guards against settings outside the transform's ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/MP/MP.h"
#include "Plugins/Glasswarp/Source/GlasswarpStages.h"

namespace {

using glasswarp::SampleFacts;
using glasswarp::WarpSettings;

// An interleaved image of its own.
struct Picture {
  // Rows follow each other without padding and the samples of a pixel lie side by side. A 16-bit
  // sample takes two bytes in the machine's own order.
  int32_t width, height, planes;
  bool is8Bit;
  std::vector<uint8_t> bytes;
  // Widening w first makes the whole product a size_t. The bytes start at zero; 53 x 41 with 4
  // planes at 16 bits takes 17384 of them.
  Picture(int32_t w, int32_t h, int32_t p, bool eight = true)
      : width(w), height(h), planes(p), is8Bit(eight), bytes(size_t(w) * h * p * (eight ? 1 : 2)) {}
  int32_t BytesPerPixel() const { return planes * (is8Bit ? 1 : 2); }
  // The returned image points into this picture's bytes, so the picture must outlive it and a warp
  // changes the picture in place. The last four values span the full picture.
  glasswarp::WarpImage Image() {
    return {bytes.data(), ptrdiff_t(width) * BytesPerPixel(), BytesPerPixel(), planes, is8Bit, 0, 0, width, height};
  }
  // Coordinates are not checked. The copy through memcpy reads a 16-bit sample from a byte buffer
  // without an aliasing or alignment problem.
  int32_t Get(int32_t x, int32_t y, int32_t k) const {
    const uint8_t* px = bytes.data() + (size_t(y) * width + x) * BytesPerPixel();
    if (is8Bit) return px[k];
    uint16_t v;
    std::memcpy(&v, px + 2 * k, 2);
    return v;
  }
  // A value is cut to the sample's width, so at 8 bits 256 would be stored as 0; generators have
  // to stay within the range.
  void Set(int32_t x, int32_t y, int32_t k, int32_t v) {
    uint8_t* px = bytes.data() + (size_t(y) * width + x) * BytesPerPixel();
    if (is8Bit) {
      px[k] = uint8_t(v);
      return;
    }
    const uint16_t s = uint16_t(v);
    std::memcpy(px + 2 * k, &s, 2);
  }
  template <class F>
  void Generate(F f) {
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        for (int32_t k = 0; k < planes; ++k) Set(x, y, k, f(x, y, k));
  }
};

// Keeps each report in call order, so a test can compare the full sequence and not just its end.
struct Reports final : glasswarp::StageProgress {
  std::vector<std::pair<int32_t, int32_t>> seen;
  void Report(int32_t step, int32_t total) override { seen.emplace_back(step, total); }
};

// The values run from 20 to 219, so neither 0 nor the 255 of a white fill occurs in the source.
// Times 128 they reach 28032, still below the 16-bit maximum of 32768.
int32_t Texture(int32_t x, int32_t y, int32_t k) { return (x * 37 + y * 91 + k * 53) % 200 + 20; }

// Hands over the picture's own size as the whole image's size and drops the progress reports. The
// default facts go with 8-bit pictures; 16-bit callers pass their own.
void Warp(Picture& p, const WarpSettings& s, SampleFacts facts = {}) {
  Reports r;
  glasswarp::WarpWholeImage(p.Image(), p.width, p.height, s, facts, r);
}

// Two ways to do nothing are covered: strengths with an amount of 0, and a default amount with no
// strengths. Either must return the image byte for byte, without a trace of rounding or blending.
TEST(GlasswarpStages, NoStrengthOrNoAmountLeavesTheImage) {
  struct Case {
    const char* what;
    WarpSettings s;
  };
  // The cases copied from this one inherit its amount of 0, so each sets only what its type or
  // zoom mode reads in addition.
  WarpSettings strong;
  strong.verticalBarrel = strong.horizontalBarrel = strong.verticalPincushion = strong.horizontalPincushion = 60;
  strong.upDown = 30;
  strong.amount = 0;
  WarpSettings symmetric = strong;
  symmetric.type = 0, symmetric.barrelPincushion = -50;
  WarpSettings pan = strong;
  pan.type = 2, pan.panVerticalBarrel = 70;
  // Starts from fresh settings rather than from strong, so the amount keeps its default and the
  // missing strengths alone must make the stages do nothing.
  WarpSettings panNoSqueeze;
  panNoSqueeze.type = 2;
  WarpSettings contracting = strong;
  contracting.zoomToFit = false;
  const Case cases[] = {{"defaults", WarpSettings{}},
                        {"amount 0", strong},
                        {"amount 0, contracting", contracting},
                        {"amount 0, symmetric", symmetric},
                        {"amount 0, Pan", pan},
                        {"Pan without strengths", panNoSqueeze}};
  for (const Case& c : cases)
    for (const bool eight : {true, false}) {
      // Odd sides put the centre between pixels, at 26.5 and 20.5, where a rounding slip in the
      // mapping would move samples.
      Picture p(53, 41, 4, eight);
      p.Generate([&](int32_t x, int32_t y, int32_t k) { return Texture(x, y, k) * (eight ? 1 : 128); });
      const std::vector<uint8_t> before = p.bytes;
      // The facts are the sample maximum, the middle value and whether the image is Lab; the
      // 16-bit scale ends at 32768, not at 65535.
      Warp(p, c.s, eight ? SampleFacts{} : SampleFacts{32768, 16384, false});
      EXPECT_EQ(p.bytes, before) << c.what << (eight ? " 8-bit" : " 16-bit");
    }
}

// A shift is a fraction of the side in 210ths, added to the middle: 21 on 1000 rows is 100 rows. A
// positive upDown moves the centre up, a positive leftRight moves it right.
TEST(GlasswarpStages, CentreShifts) {
  WarpSettings s;
  s.upDown = 21;
  EXPECT_DOUBLE_EQ(glasswarp::CentreOf(s, 1000, 1000).y, 500 - 100);
  s.leftRight = -42;
  EXPECT_DOUBLE_EQ(glasswarp::CentreOf(s, 2100, 1000).x, 1050 - 420);
  // The earlier upDown of 21 is still set and would give 168. The expected 420, the bottom edge,
  // is 210 + 105 * 420 / 210 and shows that Pan reads its own shift.
  s.type = 2, s.panUpDown = -105;
  EXPECT_DOUBLE_EQ(glasswarp::CentreOf(s, 1000, 420).y, 420);
  s.type = 0;
  EXPECT_DOUBLE_EQ(glasswarp::CentreOf(s, 1000, 420).y, 210) << "the symmetric type does not shift";
  // A shift times a side beyond 32 bits.
  s.type = 1, s.leftRight = 100;
  const int32_t wide = 2000000000;
  EXPECT_DOUBLE_EQ(glasswarp::CentreOf(s, wide, 10).x, wide / 2.0 + 100.0 * wide / 210);
}

// The settings of all types are filled in together, so each check also shows that the fields of
// the other types are ignored.
TEST(GlasswarpStages, StrengthsByType) {
  WarpSettings s;
  s.verticalBarrel = 1, s.horizontalBarrel = 2, s.verticalPincushion = 3, s.horizontalPincushion = 4;
  s.panVerticalBarrel = 5, s.barrelPincushion = -6;
  const glasswarp::Strengths separate = glasswarp::StrengthsOf(s);
  // Each strength becomes one decimal digit, in the order vb, hb, vp, hp, so two swapped fields
  // change the number.
  EXPECT_EQ(separate.vb * 1000 + separate.hb * 100 + separate.vp * 10 + separate.hp, 1234);
  s.type = 0;
  glasswarp::Strengths st = glasswarp::StrengthsOf(s);
  // A negative symmetric strength is a barrel: -6 gives 6 in both directions and no pincushion.
  // The positive 7 below gives 7 for both pincushions instead.
  EXPECT_EQ(st.vb * 1000 + st.hb * 100 + st.vp * 10 + st.hp, 6600);
  s.barrelPincushion = 7;
  st = glasswarp::StrengthsOf(s);
  EXPECT_EQ(st.vb * 1000 + st.hb * 100 + st.vp * 10 + st.hp, 77);
  s.type = 2;
  st = glasswarp::StrengthsOf(s);
  // Pan yields a vertical barrel alone; the other three strengths stay 0 although their fields are
  // set.
  EXPECT_EQ(st.vb * 1000 + st.hb * 100 + st.vp * 10 + st.hp, 5000);
}

// Barrel contraction leaves fill-coloured bands along the middle of each edge, none at the
// corners; in Lab the fill is maximum, middle, middle.
TEST(GlasswarpStages, SymmetricBarrelWithoutZoomLeavesBandsAlongTheEdges) {
  for (const bool lab : {false, true}) {
    Picture p(200, 160, 3);
    // On a flat image each blend of source samples is 40 again, so another value can come from the
    // fill alone.
    p.Generate([](int32_t, int32_t, int32_t) { return 40; });
    WarpSettings s;
    s.type = 0, s.barrelPincushion = -20, s.zoomToFit = false;
    Warp(p, s, SampleFacts{255, 128, lab});
    // The expected fill is built from the same facts the warp receives: 255 in all planes, or 255,
    // 128, 128 for Lab.
    const int32_t fill[3] = {255, lab ? 128 : 255, lab ? 128 : 255};
    for (int32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(p.Get(100, 0, k), fill[k]) << "top middle";
      EXPECT_EQ(p.Get(0, 80, k), fill[k]) << "left middle";
      EXPECT_EQ(p.Get(199, 80, k), fill[k]) << "right middle";
      EXPECT_EQ(p.Get(100, 159, k), fill[k]) << "bottom middle";
      EXPECT_EQ(p.Get(0, 0, k), 40) << "corner";
      EXPECT_EQ(p.Get(100, 80, k), 40) << "centre";
    }
  }
}

TEST(GlasswarpStages, PincushionWithZoomLeavesNoBlank) {
  Picture p(120, 90, 3);
  // The source lies within 30..79. Blends and gap fills of such samples stay there, while a white
  // band of 255 would break the range check.
  p.Generate([](int32_t x, int32_t y, int32_t) { return 30 + (x + y) % 50; });
  WarpSettings s;
  s.type = 0, s.barrelPincushion = 20;
  for (const int32_t fill : {0, 2}) {
    // The warp works in place, so each fill method gets a fresh copy of the same source.
    Picture q = p;
    s.fillMethod = fill;
    Warp(q, s);
    // An untouched image would pass the range check below, so the test first makes sure that the
    // warp did something.
    EXPECT_NE(q.bytes, p.bytes);
    for (uint8_t v : q.bytes) ASSERT_TRUE(v >= 30 && v < 80) << "fill method " << fill;
  }
}

// Pan with a squeeze of 10 on 1000 columns (cx 500): both edges move in by 50 columns.
TEST(GlasswarpStages, PanSqueezeLeavesFiftyWhiteColumnsEachSide) {
  // The shape may move the columns between centre and edge, but the 50 blank columns on each side
  // must be the same for every shape.
  for (const int32_t shape : {0, 50, 100}) {
    Picture p(1000, 4, 3);
    // The values end at 199, so 255 marks a blank column without doubt.
    p.Generate([](int32_t x, int32_t, int32_t) { return x % 200; });
    WarpSettings s;
    s.type = 2, s.horizontalSqueeze = 10, s.squeezeShape = shape;
    Warp(p, s);
    for (int32_t x = 0; x < 1000; ++x) {
      const bool white = x < 50 || x >= 950;
      EXPECT_EQ(p.Get(x, 2, 0) == 255 && p.Get(x, 2, 1) == 255, white) << "column " << x << " shape " << shape;
    }
    EXPECT_EQ(p.Get(50, 2, 0), 0) << "column 0 lands on 50";
  }
}

TEST(GlasswarpStages, PreviewGrid) {
  struct Case {
    int32_t grid;
    std::vector<int32_t> columns, rows;
    int32_t colour[3];
  };
  // A grid of n draws n lines each way, which makes n + 1 cells: for 3 the spacing is 400 / 4 =
  // 100 and 300 / 4 = 75, for 4 it is 80 and 60. Each grid has its own colour.
  const Case cases[] = {
      {3, {100, 200, 300}, {75, 150, 225}, {255, 0, 0}},
      {4, {80, 160, 240, 320}, {60, 120, 180, 240}, {0, 255, 0}},
  };
  for (const Case& c : cases) {
    Picture p(400, 300, 3);
    p.Generate([](int32_t, int32_t, int32_t) { return 100; });
    WarpSettings s;
    s.grid = c.grid;
    Warp(p, s);
    // All three planes must match, since a plain 100 in one plane tells nothing about the others.
    auto isLine = [&](int32_t x, int32_t y) {
      return p.Get(x, y, 0) == c.colour[0] && p.Get(x, y, 1) == c.colour[1] && p.Get(x, y, 2) == c.colour[2];
    };
    int32_t drawn = 0;
    for (int32_t y = 0; y < 300; ++y)
      for (int32_t x = 0; x < 400; ++x) {
        // The lines stop short of the image's outermost pixels: (100, 0) keeps its 100 while (100,
        // 1) is drawn.
        const bool onFrame = x == 0 || y == 0 || x == 399 || y == 299;
        const bool expected = !onFrame && (std::count(c.columns.begin(), c.columns.end(), x) > 0 ||
                                           std::count(c.rows.begin(), c.rows.end(), y) > 0);
        ASSERT_EQ(isLine(x, y), expected) << "grid " << c.grid << " at " << x << "," << y;
        drawn += expected;
        if (!expected) {
          ASSERT_EQ(p.Get(x, y, 0), 100);
        }
      }
    EXPECT_GT(drawn, 0);
  }
}

// More cells than pixels: a spacing of 0 draws nothing rather than dividing by it.
TEST(GlasswarpStages, GridFinerThanThePreviewDrawsNothing) {
  // With 21 cells the column spacing is 12 / 21 = 0 while the row spacing is 30 / 21 = 1. One
  // spacing of 0 is enough to leave out the rows' lines too.
  Picture p(12, 30, 1);
  p.Generate([](int32_t, int32_t, int32_t) { return 9; });
  const std::vector<uint8_t> before = p.bytes;
  WarpSettings s;
  s.grid = 20;
  Warp(p, s);
  EXPECT_EQ(p.bytes, before);
}

TEST(GlasswarpStages, PostFilter) {
  // A vertical step from 0 to 255 at column 10.
  auto step = [](int32_t x, int32_t, int32_t k) { return k == 3 ? 77 : (x < 10 ? 0 : 255); };
  WarpSettings s;
  s.method = 2, s.barrelPincushion = 30, s.type = 1;
  {
    Picture p(20, 8, 4);
    p.Generate(step);
    glasswarp::WarpImage im = p.Image();
    Reports r;
    glasswarp::PostFilter(im, s, SampleFacts{}, 1, 100, r);
    // The step already sits at both ends of the range, so an overshoot has to be held at 0 and
    // 255. A wrapped byte would show up as a bright pixel on the dark side.
    EXPECT_EQ(p.Get(9, 4, 0), 0) << "dark side of the edge";
    EXPECT_EQ(p.Get(10, 4, 0), 255) << "bright side";
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(p.Get(x, y, 3), 77) << "the fourth plane stays";
  }
  // Limited to the neighbourhood: a flat area stays, a ramp's values stay within their 3 x 3 range.
  s.method = 1, s.barrelPincushion = -100;
  for (const bool flat : {true, false}) {
    Picture p(20, 8, 3);
    // The ramp wraps at 256, which adds a steep edge: in row 4 it falls from 249 at column 17 to 6
    // at column 18. An unlimited sharpening would overshoot there.
    p.Generate([&](int32_t x, int32_t y, int32_t) { return flat ? 90 : (x * 13 + y * 7) % 256; });
    // The bounds must come from the unfiltered neighbours, and the filter overwrites its input.
    const Picture before = p;
    Reports r;
    glasswarp::PostFilter(p.Image(), s, SampleFacts{}, 1, 100, r);
    if (flat) {
      EXPECT_EQ(p.bytes, before.bytes);
    }
    // The frame is left out because its pixels lack a full 3 x 3 neighbourhood.
    for (int32_t y = 1; y < 7; ++y)
      for (int32_t x = 1; x < 19; ++x) {
        int32_t lo = 255, hi = 0;
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx)
            lo = std::min(lo, before.Get(x + dx, y + dy, 0)), hi = std::max(hi, before.Get(x + dx, y + dy, 0));
        ASSERT_GE(p.Get(x, y, 0), lo);
        ASSERT_LE(p.Get(x, y, 0), hi);
      }
    for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(p.Get(x, 0, 0), before.Get(x, 0, 0)) << "the frame stays";
  }
  // Without a symmetric strength there is nothing to filter; a grey pixel with transparency has
  // both of its planes sharpened.
  {
    Picture p(20, 8, 2);
    p.Generate(step);
    const std::vector<uint8_t> before = p.bytes;
    WarpSettings none = s;
    none.barrelPincushion = 0, none.method = 2;
    // This goes through the whole transform, so it also shows that no other stage touches the
    // image when the strengths are missing.
    Warp(p, none);
    EXPECT_EQ(p.bytes, before);
    none.barrelPincushion = 40;
    // The line of 200 is the highest value in its neighbourhood, so a result above 200 shows that
    // method 2 is not held to the 3 x 3 range as method 1 is. There is room up to 255 for it to
    // show.
    p.Generate([](int32_t x, int32_t, int32_t) { return x == 10 ? 200 : 100; });
    Reports r;
    glasswarp::PostFilter(p.Image(), none, SampleFacts{}, 1, 100, r);
    EXPECT_GT(p.Get(10, 4, 0), 200);
    EXPECT_GT(p.Get(10, 4, 1), 200);
  }
}

// The lists are compared in full, so a stage added, dropped or moved in a chain needs a matching
// change here. The total differs by chain: 60, 90 or 80 after the opening report.
TEST(GlasswarpStages, ProgressReportsEndAtOneOfOne) {
  struct Case {
    const char* what;
    WarpSettings s;
    std::vector<std::pair<int32_t, int32_t>> expected;
  };
  WarpSettings zoom;
  zoom.verticalBarrel = 10;
  WarpSettings contracting;
  contracting.zoomToFit = false, contracting.horizontalPincushion = 5;
  WarpSettings pan;
  pan.type = 2, pan.panVerticalBarrel = 5, pan.method = 1;
  const Case cases[] = {
      {"zoom", zoom, {{1, 100}, {20, 60}, {30, 60}, {40, 60}, {50, 60}, {1, 1}}},
      {"contracting", contracting,
       {{1, 100}, {10, 90}, {40, 90}, {60, 90}, {70, 90}, {80, 90}, {1, 1}}},
      {"Pan", pan, {{1, 100}, {10, 80}, {20, 80}, {80, 80}, {1, 1}}},
  };
  for (const Case& c : cases) {
    Picture p(16, 10, 3);
    Reports r;
    glasswarp::WarpWholeImage(p.Image(), 16, 10, c.s, SampleFacts{}, r);
    EXPECT_EQ(r.seen, c.expected) << c.what;
  }
}

// Settings the rows' ranges keep out (a record written around them): the stages end and write
// only inside the image.
TEST(GlasswarpStages, SettingsBeyondTheRangesStayBounded) {
  struct Case {
    const char* what;
    WarpSettings s;
  };
  std::vector<Case> cases;
  for (const bool zoom : {true, false}) {
    WarpSettings huge;
    huge.zoomToFit = zoom, huge.amount = 1000000;
    huge.verticalBarrel = huge.horizontalBarrel = huge.verticalPincushion = huge.horizontalPincushion = 100000;
    huge.narrowWidth = 100000;
    cases.push_back({"huge", huge});
    WarpSettings edge = huge;
    // These shifts put the centre at (0, 0): 15.5 - 15.5 across and 11.5 - 11.5 down. One half of
    // each line then has no length, which the stages must survive.
    edge.amount = 1, edge.upDown = 105, edge.leftRight = -105;
    cases.push_back({"centre on the edge", edge});
    WarpSettings negative;
    negative.zoomToFit = zoom, negative.amount = -5, negative.verticalBarrel = 50, negative.verticalPincushion = -40;
    cases.push_back({"negative", negative});
  }
  WarpSettings post;
  post.type = 0, post.barrelPincushion = 113, post.method = 1;
  cases.push_back({"post filter 113", post});
  // The earlier case holds its own copy, so the same settings can be changed and added again.
  post.method = 2, post.barrelPincushion = -107;
  cases.push_back({"post filter 107", post});
  WarpSettings squeeze;
  // The vertical shift of -105 puts Pan's centre on the bottom edge, at 23 of 23 rows, together
  // with a squeeze far beyond the half width.
  squeeze.type = 2, squeeze.horizontalSqueeze = 300, squeeze.panUpDown = -105, squeeze.panVerticalBarrel = 1000;
  cases.push_back({"squeeze", squeeze});
  for (const Case& c : cases) {
    Picture p(31, 23, 3);
    p.Generate(Texture);
    Warp(p, c.s);
    for (uint8_t v : p.bytes) ASSERT_LE(v, 255) << c.what;
  }
}

// The lines of a stage are split among the processors; every split gives the same image.
TEST(GlasswarpStages, SameResultForEveryProcessorCount) {
  WarpSettings zoom;
  // Unequal strengths and a centre away from the middle, near (67.7, 63.5), make the lines differ
  // from each other, so a line processed with another line's values would change the result.
  zoom.verticalBarrel = 60, zoom.horizontalBarrel = 40, zoom.verticalPincushion = 30, zoom.horizontalPincushion = 50;
  zoom.upDown = 20, zoom.leftRight = -35, zoom.narrowWidth = 150, zoom.amount = 3;
  WarpSettings twoSample = zoom;
  twoSample.fillMethod = 2;
  WarpSettings contracting = zoom;
  contracting.zoomToFit = false;
  WarpSettings pan;
  pan.type = 2, pan.panVerticalBarrel = 70, pan.horizontalSqueeze = 20, pan.squeezeShape = 40, pan.panUpDown = -30;
  for (const WarpSettings& s : {zoom, twoSample, contracting, pan}) {
    std::vector<std::vector<uint8_t>> results;
    // One processor gives the reference. Neither 203 columns nor 157 rows divide evenly by 3 or
    // 16, so the uneven shares are tested as well.
    for (const int processors : {1, 3, 16}) {
      MPSetProcessorCount(processors);
      Picture p(203, 157, 4, false);
      p.Generate([](int32_t x, int32_t y, int32_t k) { return Texture(x, y, k) * 128; });
      Warp(p, s, SampleFacts{32768, 16384, false});
      results.push_back(p.bytes);
    }
    // The count is a setting outside this test's objects, so it must not stay at 16 for the tests
    // that follow.
    MPSetProcessorCount(0);
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
  }
}

} // namespace
