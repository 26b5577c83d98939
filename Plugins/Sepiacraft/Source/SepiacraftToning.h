// The toning of one pixel: a grey level (plain luma or through the filter colour), shaped by the
// multigrade curve, the midpoint and the black and white point curves, tinted, faded in the deep
// shadows and highlights, and mixed with the grey by the pigment weight.
#pragma once

#include <array>
#include <cstdint>

namespace sepiacraft {

struct FilterColour {
  double red = 255, green = 255, blue = 255;
  double Luma() const { return (76 * red + 150 * green + 29 * blue) / 255.0; }
};

class Toning {
 public:
  // From the control slots at the depth of maxValue (255 or 32768) with depth scale `scale`.
  Toning(const int32_t* slots, double maxValue, double scale, bool addFilter, FilterColour filter, bool isCMYK);

  // The grey level of (R, G, B) after the curves, not limited.
  double Grey(double R, double G, double B) const;
  // The three output samples of source (R, G, B), limited to 0..maxValue.
  std::array<int32_t, 3> Tone(double R, double G, double B) const;

 private:
  double M_, H_, Q_, T_;
  double f_ = 0;    // multigrade factor; 0 off
  bool lowGrade_ = false;
  double m_;        // midpoint level
  bool midpoint_;
  double a_, w_;    // black and white point curves
  std::array<double, 3> offset_;
  bool zones_;
  double Lt_, Md_, Dk_;
  double b_, h_;    // shadow and highlight fades
  double P_;        // pigment point
  bool addFilter_;
  FilterColour filter_;
  double filterLuma_;
  bool isCMYK_;
};

} // namespace sepiacraft
