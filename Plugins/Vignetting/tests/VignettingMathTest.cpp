// The Vignetting filter's radial arithmetic on its own: dither, radius, corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Plugins/Vignetting/Source/VignettingMath.h"

namespace {

using vignetting::Radial;
using vignetting::RadialSettings;

TEST(VignettingMath, DitherStaysWithinItsHalfWidth) {
  // The expected bound is diffusion / 10000, doubled as soon as either darken amount is not 0:
  // diffusion 50 gives 0.005, or 0.01 with a darken amount of just 1. Diffusion 0 gives no dither
  // at all.
  struct Case { int32_t diffusion, darkenEdges, darkenCentre; double bound; } cases[] = {
      {50, 0, 0, 0.005}, {50, 1, 0, 0.01}, {50, 0, 1, 0.01}, {0, 5, 5, 0}, {100, 100, 0, 0.02},
  };
  for (const Case& c : cases) {
    RadialSettings s;
    s.diffusion = c.diffusion, s.darkenEdges = c.darkenEdges, s.darkenCentre = c.darkenCentre;
    const Radial radial(s, 100, 80, 255, false);
    double largest = 0;
    for (int32_t r = 0; r <= 32767; ++r) largest = std::max(largest, std::abs(radial.Dither(r)));
    // Compares the largest value itself, so the dither must reach its bound as well as stay inside
    // it.
    EXPECT_NEAR(largest, c.bound, 1e-12) << "Diff " << c.diffusion << " DarE " << c.darkenEdges;
  }
}

TEST(VignettingMath, NoRadiusKeepsEveryPixel) {
  RadialSettings s;
  EXPECT_TRUE(Radial(s, 1, 1, 255, false).Keeps()) << "a one-pixel rectangle";
  EXPECT_TRUE(Radial(s, 1, 1, 255, true).Keeps()) << "a one-pixel Lab rectangle";
  s.radius = 200; // the extreme setting plus 200: the divisor is 0
  EXPECT_TRUE(Radial(s, 100, 80, 255, false).Keeps());
  // Past the zero divisor the pixels must be kept too, not only exactly at it.
  s.radius = 250;
  EXPECT_TRUE(Radial(s, 100, 80, 255, false).Keeps());
  // Two pixels with the default settings are already enough for the filter to act.
  EXPECT_FALSE(Radial(RadialSettings{}, 2, 1, 255, false).Keeps());
}

TEST(VignettingMath, CentreWeightFallsFromOneToZeroAtTheWorkingRadius) {
  RadialSettings s; // radius 50: the working radius is two thirds of the half-diagonal 50
  // An 80 x 60 rectangle has half-sides of 40 and 30, so its half-diagonal is exactly 50; the
  // tests below use the same size for that reason.
  const Radial radial(s, 80, 60, 255, false);
  EXPECT_NEAR(radial.CentreWeight(0, 0), 1, 1e-9);
  EXPECT_NEAR(radial.CentreWeight(50.0 * 100 / 150, 0), 0, 1e-9);
  EXPECT_LT(radial.CentreWeight(50, 0), 0) << "beyond the working radius the weight turns negative";
  // Lab measures from the half-diagonal whatever the radius.
  s.radius = 0, s.extreme = 100;
  const Radial lab(s, 80, 60, 255, true);
  EXPECT_NEAR(lab.CentreWeight(50, 0), 0, 1e-9);
}

TEST(VignettingMath, CornersActOnlyBeyondTheCornerStart) {
  RadialSettings s; // Corn 50, CnSz 40: the corner width 40 x 50 / 150 of the half-diagonal 50
  const Radial radial(s, 80, 60, 255, false);
  // The start is 50 - 13.33 = 36.67, and the corner acts only more than one pixel beyond it: 37.67
  // is still outside, 37.68 is inside.
  const double start = 50 - 40 * 50.0 / 150;
  EXPECT_FALSE(radial.InCorner(start + 1));
  EXPECT_TRUE(radial.InCorner(start + 1.01));
  EXPECT_NEAR(radial.CornerFactor(50, 0), 0.25, 0.01) << "about half the strength at the rectangle's corner";
  // Size and strength each switch the corner off when 0, even at a distance of 1000, far outside
  // the rectangle.
  s.cornerSize = 0;
  EXPECT_FALSE(Radial(s, 80, 60, 255, false).InCorner(1000));
  s.cornerSize = 40, s.corners = 0;
  EXPECT_FALSE(Radial(s, 80, 60, 255, false).InCorner(1000));
  EXPECT_FALSE(Radial(RadialSettings{}, 80, 60, 255, true).InCorner(1000)) << "Lab has no corner step";
}

TEST(VignettingMath, EachStepMovesTheSampleItsWay) {
  // Edge amounts act by 1 - w and centre amounts by w, so each case must leave 100 untouched at
  // the opposite end. Lowering the edges gives 100 * 100 / 255 = 39.2, and darkening the centre
  // gives 40.
  struct Case { int32_t RadialSettings::*amount; double atCentre, atEdge; } cases[] = {
      // w = 1 at the centre, 0 at the edge; 100 % of each amount on v = 100 of 255.
      {&RadialSettings::lowerCentre, 100 * (1 - 155.0 / 255), 100},
      {&RadialSettings::lowerEdges, 100, 100 * 100.0 / 255},
      {&RadialSettings::raiseEdges, 100, 0.5 * 100 + 0.5 * (100 + 155 * 100.0 / 255)},
      {&RadialSettings::raiseCentre, 100 + 155 * 100.0 / 255, 100},
      {&RadialSettings::darkenCentre, 0.4 * 100, 100},
      {&RadialSettings::darkenEdges, 100, 0},
      {&RadialSettings::brightenEdges, 100, 0.5 * 100 + 0.5 * 255},
      {&RadialSettings::brightenCentre, 0.5 * 100 + 0.5 * 255, 100},
  };
  for (const Case& c : cases) {
    RadialSettings s;
    s.*c.amount = 100;
    const Radial radial(s, 80, 60, 255, false);
    EXPECT_NEAR(radial.Correct(100, 1, false, 0, true), c.atCentre, 1e-9);
    EXPECT_NEAR(radial.Correct(100, 0, false, 0, true), c.atEdge, 1e-9);
    // This is how RadialPass calls Correct for colour in transparency mode: only the two darken
    // amounts drop out, and the other six give the same result as before.
    EXPECT_EQ(radial.Correct(100, 0, false, 0, false), (c.amount == &RadialSettings::darkenCentre ||
                                                         c.amount == &RadialSettings::darkenEdges)
                                                            ? 100
                                                            : radial.Correct(100, 0, false, 0, true))
        << "without darkening the darken steps leave the sample";
  }
  // Compared exactly: with no amount set, even a weight of 0.3 must not bring in a rounding error.
  EXPECT_EQ(Radial(RadialSettings{}, 80, 60, 255, false).Correct(77, 0.3, false, 0, true), 77) << "all amounts 0";
}

} // namespace
