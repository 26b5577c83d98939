/*
 * Measures the colour cast of a block in two passes over the same samples. The first sums all
 * samples and finds the largest luminance; the second needs that maximum for its thresholds and
 * sorts samples into a bright and a midtone band. The average of each band then gives a Cb, Cr
 * pair in the caller's record.
 */
#include "Plugins/Greycast/Source/GreycastStatistics.h"

#include <cstddef>
#include <cstring>

namespace greycast {

namespace {

struct SampleLayout {
  int32_t step = 0;     // bytes from sample to sample; 0: a mode the scan cannot read
  bool sixteen = false;
  bool colour = false;  // three colour samples a pixel; grey samples stand for all three
};

SampleLayout LayoutOf(int32_t imageMode) {
  switch (imageMode) {
    case 1: return {1, false, false};
    case 3: return {3, false, true};
    case 4: return {4, false, true};
    case 10: return {2, true, false};
    case 11: return {6, true, true};
    case 13: return {8, true, true};
    default: return {};
  }
}

struct Rgb {
  double r, g, b;
};

// Sums of one band of samples.
struct Band {
  double r = 0, g = 0, b = 0, n = 0;
  void Add(const Rgb& c) {
    r += c.r;
    g += c.g;
    b += c.b;
    n += 1;
  }
  // An empty band has no cast.
  int32_t Cb() const { return n > 0 ? int32_t(CbOf(r / n, g / n, b / n)) : 0; }
  int32_t Cr() const { return n > 0 ? int32_t(CrOf(r / n, g / n, b / n)) : 0; }
};

double Luminance(const Rgb& c) { return (76 * c.r + 150 * c.g + 29 * c.b) / 255; }

// visit(rgb) for every sample of the block; no read leaves a sample's own bytes.
template <class Visit>
void ForEachSample(int32_t width, int32_t height, const uint8_t* data, int32_t rowBytes, const SampleLayout& layout,
                   Visit visit) {
  const int32_t samples = layout.sixteen ? layout.step / 2 : layout.step;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* p = data + ptrdiff_t(y) * rowBytes;
    for (int32_t x = 0; x < width; ++x, p += layout.step) {
      double v[3];
      for (int32_t c = 0; c < 3; ++c) {
        // A grey layout has one sample a pixel, so the second and third channel read the first
        // again and r = g = b.
        const int32_t i = c < samples ? c : 0;
        if (layout.sixteen) {
          uint16_t s;
          // Copied bytewise because a row may start at an odd address, where a uint16_t must not
          // be read directly.
          std::memcpy(&s, p + 2 * i, 2);
          v[c] = s;
        } else {
          v[c] = p[i];
        }
      }
      visit(Rgb{v[0], v[1], v[2]});
    }
  }
}

} // namespace

void ScanColourBalance(int32_t width, int32_t height, const void* data, int32_t rowBytes, int32_t imageMode,
                       ImageStatistics& stats) {
  const bool scandone = stats.scandone;
  // Cleared before the early return, so that an unreadable block leaves zeros instead of older
  // figures.
  stats = ImageStatistics{};
  stats.scandone = scandone;
  const SampleLayout layout = LayoutOf(imageMode);
  if (height < 1 || width < 1 || layout.step == 0 || data == nullptr) return;
  const auto* bytes = static_cast<const uint8_t*>(data);

  Band all;
  int32_t M = 0;
  ForEachSample(width, height, bytes, rowBytes, layout, [&](const Rgb& c) {
    all.Add(c);
    const double Y = Luminance(c);
    if (Y >= M) M = int32_t(Y);
  });
  // With M = 200, T is 180, k3 is 90, L is 85 and U is 95: bright samples lie above 180, midtones
  // strictly between 85 and 95. A black block gives 0 throughout, and both bands stay empty.
  const int32_t T = (9 * M) / 10;
  const int32_t k3 = T / 2;
  const int32_t L = (19 * k3) / 20;
  const int32_t U = T - L;

  Band bright, midtones;
  ForEachSample(width, height, bytes, rowBytes, layout, [&](const Rgb& c) {
    const double Y = Luminance(c);
    if (Y > T)
      bright.Add(c);
    else if (Y > L && Y < U)
      midtones.Add(c);
  });

  stats.x8 = M;
  stats.k3 = k3;
  stats.k4 = midtones.Cb();
  stats.k5 = midtones.Cr();
  stats.k6 = all.Cb();
  stats.k7 = all.Cr();
  stats.k8 = bright.Cb();
  stats.k9 = bright.Cr();
}

} // namespace greycast
