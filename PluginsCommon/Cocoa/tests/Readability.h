// What a user can read of a drawn control: the contrast of its text against what it stands on,
// measured in the pixels the control draws.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <map>

#include "Platform/Toolkit/Colors.h"

// In `area` (the whole image when empty): the contrast between the colour most of it is painted
// in, the ground, and the colour that stands out most from the ground, the text's. 1 when
// nothing is drawn on the ground.
inline double DrawnTextContrast(const QImage& image, QRect area = {}) {
  if (area.isEmpty()) area = image.rect();
  area &= image.rect();
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  if (counts.empty()) return 1;
  const QRgb ground =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
          ->first;
  double best = 1;
  for (const auto& [colour, count] : counts) best = std::max(best, Toolkit::ContrastRatio(QColor(ground), QColor(colour)));
  return best;
}

// The same for a widget as it is drawn, inside its frame (`inset` pixels in from each edge).
inline double DrawnTextContrast(QWidget& widget, int inset = 3) {
  const QImage image = widget.grab().toImage();
  return DrawnTextContrast(image, image.rect().adjusted(inset, inset, -inset, -inset));
}

// In a drawn histogram on its plain ground (the colour most of the picture is painted in): the
// tallest bar as a share of the picture's height, over every column or, with `inner`, between the
// two end columns, which hold the clipped samples. 0 when no bar is drawn there.
inline double TallestBarShare(QWidget& view, bool inner, int inset = 1) {
  const QImage image = view.grab().toImage();
  const QRect area = image.rect().adjusted(inset, inset, -inset, -inset);
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
  if (counts.empty()) return 0;
  const QRgb ground =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
          ->first;
  // The plot: the rows and columns the ground reaches.
  QRect plot;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) == ground) plot |= QRect(x, y, 1, 1);
  const int ends = inner ? 2 : 0;
  int tallest = 0;
  for (int x = plot.left() + ends; x <= plot.right() - ends; ++x) {
    for (int y = plot.top(); y <= plot.bottom(); ++y) {
      if (image.pixel(x, y) == ground) continue;
      tallest = std::max(tallest, plot.bottom() - y + 1);
      break;
    }
  }
  return plot.height() > 0 ? double(tallest) / plot.height() : 0;
}

// The histogram pane (view 3403, scale control 1402) of an open tonal dialog whose result piles
// clipped samples into the end bins: at scale 1 its largest bin reaches the top of the view, and
// the scale lifts the rest of the histogram in proportion, up to the top.
template <class Controller>
void ExpectHistogramScaledToItsPeakByItsScale(Controller& c) {
  auto* histogram = dynamic_cast<QWidget*>(c.viewWithTag(3403));
  ASSERT_NE(histogram, nullptr);
  const auto scaleTo = [&](int32_t scale) {
    c.setSliderAndText(1402, scale);
    c.controlChanged(c.viewWithTag(1402));
  };
  scaleTo(1);
  EXPECT_GE(TallestBarShare(*histogram, false), 0.9);
  const double inner = TallestBarShare(*histogram, true);
  scaleTo(10);
  EXPECT_GE(TallestBarShare(*histogram, true), std::min(0.9, 5 * inner)) << "at scale 1 the inner bars reach " << inner;
}
