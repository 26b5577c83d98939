#include "Plugins/Glasswarp/Source/GlasswarpStages.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "Platform/MP/MP.h"
#include "Plugins/Glasswarp/Source/LineResampler.h"

namespace glasswarp {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kProfileScale = 52428800.0;
// Lines held in scratch at once by a stage: a block of columns is read together, so the column
// reads walk the rows once per block rather than once per column.
constexpr int64_t kBlockLines = 8;

int32_t ReadSample(const uint8_t* pixel, int32_t k, bool is8Bit) {
  if (is8Bit) return pixel[k];
  uint16_t v;
  std::memcpy(&v, pixel + 2 * k, sizeof v);
  return v;
}

void WriteSample(uint8_t* pixel, int32_t k, bool is8Bit, int32_t v) {
  if (is8Bit) {
    pixel[k] = uint8_t(v);
    return;
  }
  const uint16_t s = uint16_t(v);
  std::memcpy(pixel + 2 * k, &s, sizeof s);
}

uint8_t* PixelAt(const WarpImage& im, int64_t x, int64_t y) {
  return im.origin + (y - im.top) * im.rowBytes + (x - im.left) * im.bytesPerPixel;
}

// A run of lines that one thread corrects in place, with copies of the two source lines just
// outside it: its neighbours overwrite those, and they are copied before any band starts.
struct Band {
  int64_t from, to; // lines from .. to - 1
  std::vector<int32_t> scratch, before, after;
};

// Lines first .. first + lines - 1 in one band per processor (each at least a block of lines).
// Everything a band uses is had here, so that no allocation can fail inside a thread.
template <class Gather>
std::vector<Band> SplitIntoBands(int64_t first, int64_t lines, int64_t lineSize, int64_t scratchSize,
                                 const Gather& gather) {
  const int64_t count = std::clamp<int64_t>(MPProcessors(), 1, std::max<int64_t>(1, lines / kBlockLines));
  std::vector<Band> bands(static_cast<size_t>(count));
  for (int64_t k = 0; k < count; ++k) {
    Band& band = bands[size_t(k)];
    band.from = first + lines * k / count;
    band.to = first + lines * (k + 1) / count;
    band.scratch.resize(size_t(scratchSize));
    band.before.resize(size_t(lineSize));
    band.after.resize(size_t(lineSize));
    gather(band.from - 1, band.before.data());
    gather(band.to, band.after.data());
  }
  return bands;
}

// Every band at once, the first on the calling thread; the result is the same for any count.
template <class Run>
void RunBands(std::vector<Band>& bands, const Run& run) {
  std::vector<std::jthread> helpers;
  helpers.reserve(bands.size() - 1);
  for (size_t k = 1; k < bands.size(); ++k) helpers.emplace_back(run, std::ref(bands[k]));
  run(bands[0]);
}

// One stage over every line of one axis, in place, band by band: a band copies a block of lines
// out first (with its neighbours, the one before kept from the block before) and writes each
// line's result back over it, so that every line sees only source lines.
template <class LineMap>
void RunStage(const WarpImage& im, bool vertical, LineMap map) {
  const int64_t firstLine = vertical ? im.left : im.top, endLine = vertical ? im.right : im.bottom;
  const int32_t first = vertical ? im.top : im.left;
  const int64_t count = vertical ? int64_t(im.bottom) - im.top : int64_t(im.right) - im.left;
  if (endLine <= firstLine || count <= 0) return;
  const int64_t lineSize = count * im.planes;
  auto clampLine = [&](int64_t line) { return std::clamp(line, firstLine, endLine - 1); };
  // Lines from .. to - 1 into consecutive line slots from `dst` (or back out of them): a vertical
  // stage walks the rows once for the whole block instead of once per column.
  auto move = [&](int64_t from, int64_t to, int32_t* lines, bool out) {
    for (int64_t i = 0; i < count; ++i)
      for (int64_t line = from; line < to; ++line) {
        uint8_t* px = vertical ? PixelAt(im, clampLine(line), first + i) : PixelAt(im, first + i, clampLine(line));
        int32_t* v = lines + (line - from) * lineSize + i * im.planes;
        for (int32_t k = 0; k < im.planes; ++k) {
          if (out)
            WriteSample(px, k, im.is8Bit, v[k]);
          else
            v[k] = ReadSample(px, k, im.is8Bit);
        }
      }
  };
  auto gather = [&](int64_t line, int32_t* dst) { move(line, line + 1, dst, false); };
  // Rows lie in memory one after another: only columns gain from blocks, and a block of rows
  // would only add scratch.
  const int64_t block = vertical ? kBlockLines : 1;
  std::vector<Band> bands =
      SplitIntoBands(firstLine, endLine - firstLine, lineSize, (2 * block + 2) * lineSize, gather);
  auto run = [&](Band& band) {
    // Block lines with their two neighbours, then the block's results.
    auto slot = [&](int64_t k) { return band.scratch.data() + k * lineSize; };
    int32_t* results = slot(block + 2);
    for (int64_t b0 = band.from; b0 < band.to; b0 += block) {
      const int64_t bEnd = std::min(b0 + block, band.to);
      if (b0 == band.from)
        std::copy(band.before.begin(), band.before.end(), slot(0));
      else
        std::copy(slot(block), slot(block) + lineSize, slot(0));
      move(b0, bEnd, slot(1), false);
      if (bEnd == band.to)
        std::copy(band.after.begin(), band.after.end(), slot(bEnd - b0 + 1));
      else
        gather(bEnd, slot(bEnd - b0 + 1));
      for (int64_t line = b0; line < bEnd; ++line) {
        const int64_t k = line - b0 + 1;
        const LineSamples s{slot(k - 1), slot(k), slot(k + 1), first, int32_t(count), im.planes};
        int32_t* out = results + (line - b0) * lineSize;
        std::copy(slot(k), slot(k) + lineSize, out);
        map(line, s, LineResult{out});
      }
      move(b0, bEnd, results, true);
    }
  };
  RunBands(bands, run);
}

// The stage geometry of one axis.
struct Axis {
  bool vertical;
  double centre;
  int64_t length; // L
  double angleStep; // theta = line * angleStep
};

struct Chain {
  const WarpImage& im;
  const WarpSettings& s;
  SampleRange range;
  double k; // 512000 / amount
  Axis columns, rows;

  // Contracting barrel (pincushion when `barrel` is false) stage of strength `strength`.
  void Contract(const Axis& axis, int32_t strength, bool barrel) const {
    const double c = axis.centre, farExtent = double(axis.length) - c;
    RunStage(im, axis.vertical, [&](int64_t line, const LineSamples& ls, const LineResult& r) {
      const Profile pr = ProfileAt(double(line) * axis.angleStep, s.narrowWidth);
      const double p = barrel ? pr.barrel : pr.pincushion;
      const double a = strength * c * p / k, b = strength * farExtent * p / k;
      ContractLine(
          ls, r, range, c, axis.length, [&](int64_t q) { return c > 0 ? (c - double(q)) * a / c : 0.0; },
          [&](int64_t q) { return farExtent > 0 ? (double(q) - c) * b / farExtent : 0.0; }, IndexOf(a),
          IndexOf(std::ceil(b)));
    });
  }

  void Expand(const Axis& axis, int32_t strength, bool barrel) const {
    const double c = axis.centre, farExtent = double(axis.length) - c;
    const GapFill fill = s.fillMethod == 2 ? GapFill::TwoSample : GapFill::Median;
    RunStage(im, axis.vertical, [&](int64_t line, const LineSamples& ls, const LineResult& r) {
      const Profile pr = ProfileAt(double(line) * axis.angleStep, s.narrowWidth);
      const double p = barrel ? pr.barrel - 511 : -pr.barrel;
      ExpandLine(ls, r, range.maxValue, c, axis.length, strength * c * p / k, strength * farExtent * p / k, fill);
    });
  }

  // The Pan type's squeeze: the same map for every row.
  void Squeeze() const {
    const double cx = rows.centre, farExtent = double(rows.length) - cx;
    const double a = cx * s.horizontalSqueeze / 100.0;
    const double m = s.squeezeShape;
    const int64_t width = rows.length;
    const int64_t farFirst = IndexOf(std::floor(double(width) - a - 1)) + 1;
    RunStage(im, false, [&](int64_t, const LineSamples& ls, const LineResult& r) {
      ContractLine(
          ls, r, range, cx, width,
          [&](int64_t p) {
            if (cx <= 0) return 0.0;
            const float angle = float(kPi / 2 * double(p) / cx);
            return (m * a * double(std::cos(angle)) + (100 - m) * a * (cx - double(p)) / cx) / 100;
          },
          [&](int64_t p) {
            if (farExtent <= 0) return 0.0;
            const float angle = float(kPi / 2 * (double(p) - cx) / farExtent);
            return (m * a * double(std::sin(angle)) + (100 - m) * a * (double(p) - cx) / farExtent) / 100;
          },
          IndexOf(std::ceil(a)), width - farFirst);
    });
  }
};

} // namespace

Centre CentreOf(const WarpSettings& s, int32_t width, int32_t height) {
  if (s.type == 0) return {width / 2.0, height / 2.0};
  const int64_t v = s.type == 2 ? s.panUpDown : s.upDown;
  // 64-bit products: a shift times a side of a large image passes 32 bits.
  return {width / 2.0 + double(int64_t(s.leftRight) * width) / 210, height / 2.0 - double(v * height) / 210};
}

Strengths StrengthsOf(const WarpSettings& s) {
  if (s.type == 0) {
    const int32_t barrel = s.barrelPincushion < 0 ? -s.barrelPincushion : 0;
    const int32_t pin = s.barrelPincushion > 0 ? s.barrelPincushion : 0;
    return {barrel, barrel, pin, pin};
  }
  if (s.type == 2) return {s.panVerticalBarrel, 0, 0, 0};
  return {s.verticalBarrel, s.horizontalBarrel, s.verticalPincushion, s.horizontalPincushion};
}

Profile ProfileAt(double theta, int32_t narrowWidth) {
  const float sine = 511.0f * std::sin(float(theta));
  const float cosine = 511.0f * std::cos(float(theta));
  const double sn = sine, cs = cosine;
  return {sn * (1 + narrowWidth * cs * cs / kProfileScale), (511 - sn) * (1 - narrowWidth * sn * sn / kProfileScale)};
}

void WarpWholeImage(const WarpImage& im, int32_t width, int32_t height, const WarpSettings& s,
                    const SampleFacts& facts, StageProgress& progress) {
  progress.Report(1, 100);
  int32_t fill[16];
  for (int32_t k = 0; k < 16; ++k) fill[k] = facts.isLab && (k == 1 || k == 2) ? facts.midValue : facts.maxValue;
  const Centre centre = CentreOf(s, width, height);
  const Chain chain{im,
                    s,
                    {facts.maxValue, fill},
                    512000.0 / s.amount,
                    {true, centre.y, height, width > 0 ? kPi / width : 0},
                    {false, centre.x, width, height > 0 ? kPi / height : 0}};
  const int32_t rows = im.bottom - im.top;
  const int32_t stagesTotal = (s.zoomToFit ? 6 : 9) * rows;
  const int32_t total = stagesTotal + (s.method != 0 ? 2 * rows : 0);
  const Strengths st = StrengthsOf(s);
  if (s.type == 2) {
    if (st.vb != 0) {
      chain.Contract(chain.columns, st.vb, true);
      progress.Report(rows, total);
      progress.Report(2 * rows, total);
    } else {
      progress.Report(rows, total);
    }
    if (s.horizontalSqueeze != 0) {
      chain.Squeeze();
      progress.Report(3 * rows, total);
      progress.Report(4 * rows, total);
    } else {
      progress.Report(8 * rows, total);
    }
  } else if (s.zoomToFit) {
    if (st.vb != 0) chain.Expand(chain.columns, st.vb, true);
    progress.Report(st.vb != 0 ? 2 * rows : rows, total);
    if (st.hb != 0) chain.Expand(chain.rows, st.hb, true);
    progress.Report(3 * rows, total);
    if (st.vp != 0) chain.Expand(chain.columns, st.vp, false);
    progress.Report(4 * rows, total);
    if (st.hp != 0) chain.Expand(chain.rows, st.hp, false);
    progress.Report(5 * rows, total);
  } else {
    const int32_t strengths[] = {st.vb, st.hb, st.vp, st.hp};
    for (int32_t k = 0; k < 4; ++k) {
      const bool vertical = k % 2 == 0, barrel = k < 2;
      if (strengths[k] != 0) {
        chain.Contract(vertical ? chain.columns : chain.rows, strengths[k], barrel);
        progress.Report((2 * k + 1) * rows, total);
        progress.Report((2 * k + 2) * rows, total);
      } else {
        progress.Report((k == 0 ? 1 : 2 * k + 2) * rows, total);
      }
    }
  }
  if ((s.method == 1 || s.method == 2) && s.barrelPincushion != 0) PostFilter(im, s, facts, stagesTotal + 1, total, progress);
  if (s.grid > 0)
    DrawGrid(im, width, height, s.grid, facts, total, progress);
  else if (s.grid == 0)
    progress.Report(1, 1);
}

void PostFilter(const WarpImage& im, const WarpSettings& s, const SampleFacts& facts, int32_t firstStep,
                int32_t total, StageProgress& progress) {
  const int64_t width = int64_t(im.right) - im.left;
  if (im.bottom - im.top < 3 || width < 3) return;
  // Both divisors stay positive up to 100, whatever a record holds.
  const int32_t b = std::min(std::abs(s.barrelPincushion), 100);
  const int32_t colours = std::min(im.planes, 3);
  const int64_t lineSize = width * im.planes;
  auto gather = [&](int64_t y, int32_t* dst) {
    for (int64_t x = 0; x < width; ++x)
      for (int32_t k = 0; k < im.planes; ++k) dst[x * im.planes + k] = ReadSample(PixelAt(im, im.left + x, y), k, im.is8Bit);
  };
  auto filterRow = [&](int64_t y, int32_t* const* lines) {
    for (int64_t x = 1; x <= width - 2; ++x) {
      uint8_t* px = PixelAt(im, im.left + x, y);
      for (int32_t k = 0; k < colours; ++k) {
        int64_t n = 0;
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        for (int32_t row = 0; row < 3; ++row)
          for (int64_t dx = -1; dx <= 1; ++dx) {
            const int32_t v = lines[row][(x + dx) * im.planes + k];
            n += v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
          }
        const int64_t v = lines[1][x * im.planes + k];
        n -= v;
        int64_t r;
        if (s.method == 1) {
          const int64_t e = 90 * int64_t(b) / 100;
          r = std::clamp<int64_t>(((109 - e) * v - n) / (101 - e), lo, hi);
        } else {
          const int64_t kw = 115 - int64_t(b);
          r = std::clamp<int64_t>((kw * v - n) / (kw - 8), 0, facts.maxValue);
        }
        WriteSample(px, k, im.is8Bit, int32_t(std::min<int64_t>(r, facts.maxValue)));
      }
    }
  };
  // The interior rows in bands that each read only source rows.
  const int64_t inner = int64_t(im.bottom) - im.top - 2;
  std::vector<Band> bands = SplitIntoBands(int64_t(im.top) + 1, inner, lineSize, 3 * lineSize, gather);
  auto run = [&](Band& band) {
    int32_t* lines[3] = {band.scratch.data(), band.scratch.data() + lineSize, band.scratch.data() + 2 * lineSize};
    std::copy(band.before.begin(), band.before.end(), lines[0]);
    gather(band.from, lines[1]);
    for (int64_t y = band.from; y < band.to; ++y) {
      if (y + 1 == band.to)
        std::copy(band.after.begin(), band.after.end(), lines[2]);
      else
        gather(y + 1, lines[2]);
      filterRow(y, lines);
      std::rotate(lines, lines + 1, lines + 3);
    }
  };
  RunBands(bands, run);
  // The row reports come from the calling thread, once every row is done.
  for (int32_t index = 0; index < inner; ++index) progress.Report(firstStep + index, total);
}

void DrawGrid(const WarpImage& im, int32_t width, int32_t height, int32_t grid, const SampleFacts& facts,
              int32_t total, StageProgress& progress) {
  const int64_t n = int64_t(grid) + 1;
  const int64_t columnSpacing = width / n, rowSpacing = height / n;
  // Narrower or lower than the cells: no grid, rather than a spacing of 0.
  if (columnSpacing <= 0 || rowSpacing <= 0) return;
  const int32_t colour[3] = {grid % 2 ? facts.maxValue : 0, grid % 2 ? 0 : facts.maxValue, 0};
  const int32_t colours = std::min(im.planes, 3);
  const int32_t rows = im.bottom - im.top;
  int32_t index = 0;
  for (int64_t y = int64_t(im.top) + 1; y <= int64_t(im.bottom) - 2; ++y, ++index) {
    for (int64_t x = int64_t(im.left) + 1; x <= int64_t(im.right) - 2; ++x)
      if (x % columnSpacing == 0 || y % rowSpacing == 0)
        for (int32_t k = 0; k < colours; ++k) WriteSample(PixelAt(im, x, y), k, im.is8Bit, colour[k]);
    progress.Report(total - rows + 1 + index, total);
  }
}

} // namespace glasswarp
