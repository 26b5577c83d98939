/*
 * Sharpens an image band by band, or a preview tile, by comparing its pixels with a recursively
 * blurred copy. SetupTileData puts the depth facts into the shared sData and the settings into the
 * control slots, and OnFilterStart counts the bands. TransformTile then derives a Frame, secures
 * the blur array and has RunPixelStages fill, blur, sharpen and smooth. Bands must come from top
 * to bottom, since bandCounter tells the first and last, and a luminance-only run carries rows
 * over in the array. Transformers sharing a band divide its channels and pass row and column
 * ranges to each other through the LaneHub.
 */
#include "Plugins/Sharpness/Source/PSharpness.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "Plugins/Sharpness/Source/SharpenMath.h"
#include "Plugins/Sharpness/Source/SharpnessParameters.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/TilePixels.h"
#include "PluginsCommon/Tonal/ErrorOk.h"
#include "PluginsCommon/Tonal/FilterSeed.h"
#include "PluginsCommon/Tonal/TonalPasses.h"
#include "PluginsCommon/Tonal/TransformerRandom.h"

namespace rg = recursive_gaussian;
using namespace sharpness;

// One copy for all transformers. SetupTileData writes it, and each TransformTile call works on the
// copy it takes into its Frame.
SharpnessTileData PSharpness::sData;

namespace {

// Lines run side by side in the blur: enough independent recursions to hide each step's latency.
constexpr int32_t kLines = 8;

constexpr const char* kNoBlurArray =
    "Failed to create single pass blurArray\nNot enough free RAM\nTry allocating more memory to Photoshop";

// Luminance of a pixel as the luminance-only fill forms it.
int32_t LuminanceY(int32_t c0, int32_t c1, int32_t c2) {
  // The weights add up to slightly less than 1 and the result is cut, so a white of 255 gives 254.
  // The fill uses it, and so does the method stage for the neighbour right of the tile.
  return int32_t(0.298034668 * c0 + 0.5882263184 * c1 + 0.1137237549 * c2);
}

} // namespace

// Everything a call derives before touching a pixel.
struct PSharpness::Frame {
  // The tile covers [x0, x1) by [y0, y1). The blur array has a margin of 25 cells on each side, so
  // pixel (x, y) lies at column x - x0 + 25 and row y - y0 + 25.
  int32_t x0, x1, y0, y1, W, H;
  int32_t filterWidth, filterHeight;
  int32_t planes;   // samples per pixel
  int32_t channels; // P: the colour channels sharpened
  int32_t depth;    // blur-array planes: P + 1, the last the unblurred luminance
  // Index of the unblurred luminance plane, equal to `channels`. In a luminance-only run plane 0
  // holds the luminance to be blurred, and planes 1 and 2 hold the colour part, which stays
  // unblurred.
  int32_t lumPlane;
  bool lumOnly;
  bool validMethod;
  int32_t method;
  Depth depthFacts;
  SharpnessTileData data;
  MethodSettings methodSettings;
  ZoneWeights zones;
  bool zonesActive;
  bool useBrightness, useColorRange;
  // The brightness limits are scaled to the image's depth and both count as inside the range. The
  // colour limits are hues and stay unscaled.
  int32_t fromBrightness, toBrightness, fromColor, toColor;
  bool maskDisplay, edgesDisplay;
  int32_t mask[3];
  int32_t antialias; // 0, 1 or 2
  // The weight is in 200ths of the result; the step and the flatness are level differences at the
  // image's depth.
  int32_t smoothingWeight, jagStep, flatness;
  int32_t splitMode;
  bool splitActive;
  // The source columns to process, with the shift that leads from a source column to the column
  // its result is written to.
  tonal::ColumnSpan span;
  int32_t radius;
  rg::Coefficients coefficients;
  bool fromEdges;
  bool lastBand;
  bool firstBand;
  int32_t edgeThreshold;
  ClampedTile src, dst;
};

PSharpness::PSharpness(bool isPreview) : MTileTransformer(isPreview, 1, 1), MArraySupport(true, 0) {}

void PSharpness::SetupControlArray(const Parameters* params) {
  // The rows come first, then the one antialias setting is spread over three flags. TransformTile
  // turns the two level flags back into 0, 1 or 2.
  FillRowSlots(kParameterRows, *params, ctl_array, tonal::PackColor);
  ctl_array[slot::antialiasOn] = params->antialias != 0 ? 1 : 0;
  ctl_array[slot::antialiasLevel2] = params->antialias == 2 ? 1 : 0;
  ctl_array[slot::antialiasLevel1] = params->antialias == 1 ? 1 : 0;
}

void PSharpness::SetupTileData(int imageMode, const Parameters* params, int) {
  SetupControlArray(params);
  bool eightBit = true;
  int bytes = 0;
  float scale = 1;
  GetImageStuff(imageMode, eightBit, bytes, scale);
  sData.depthScale = scale;
  // Size of a blur-array element: 2 bytes for 8-bit images, 4 for deeper ones. In a luminance-only
  // run the colour planes hold 100 times the colour difference plus 10000. With 8 bits that stays
  // within 0..20000 and fits uint16_t; at 32768 levels it goes far beyond and also below zero.
  // TransformTile picks the Element type by this size.
  sData.elementSize = eightBit ? 2 : 4;
  sData.maxValue = eightBit ? 255 : 32768;
  sData.halfValue = eightBit ? 127 : 16384;
  sData.isLab = imageMode == plugInModeLabColor || imageMode == plugInModeLab48;
  sData.isCMYK = imageMode == plugInModeCMYKColor || imageMode == plugInModeCMYK64;
}

void PSharpness::OnFilterStart(int, int, int, int filterHeight, int, bool) {
  rst(tonal::FilterStartSeed());
  // Rounded up, so a short last band counts too: 250 rows make 3 bands. TransformTile finds the
  // last band by this number.
  bandCount = int32_t(std::ceil(filterHeight / 100.0));
}

// Returns false, after telling the user, when no array could be had. A changed place, scale or
// threshold calls for a new array in the first band only: y0 changes with each band, and later
// bands must keep the array because a luminance-only run finds its top margin in it. An array that
// does not fit is replaced in any band.
bool PSharpness::EnsureBlurArray(const Frame& f) {
  const int32_t scale = scaleX;
  const bool keysChanged =
      f.x0 != cacheLeft || f.y0 != cacheTop || scale != cacheScale || f.edgeThreshold != cacheThreshold;
  const arrayInfoT& slotInfo = arrays[kBlurSlot];
  // A larger area (a bigger preview at the same place) or another plane count needs a new array.
  const bool fits = slotInfo.data && slotInfo.width >= f.W + 50 && slotInfo.height >= f.H + 50 &&
                    std::max(slotInfo.depth, 1) == f.depth && slotInfo.elementSize == f.data.elementSize;
  if ((keysChanged && bandCounter == 1) || !fits) {
    set_array_mode(1);
    if (!allocArray(kBlurSlot, f.W + 50, f.H + 50, f.depth, f.data.elementSize)) {
      ErrorOk(kNoBlurArray);
      return false;
    }
  }
  return true;
}

// Each stage builds on the one before. The fill puts unblurred samples into the array, the blur
// overwrites them in place, the method stage compares the blur with the unblurred pixels and
// writes the destination, and the jag smoothing reworks the destination. Element must match
// sData.elementSize, as the array's raw memory is cast to it.
template <class Element>
void PSharpness::RunPixelStages(const Frame& f) {
  const arrayInfoT& info = arrays[kBlurSlot];
  Element* const array = static_cast<Element*>(info.data);
  const int32_t AW = info.width; // at least W + 50; only W + 50 columns and H + 50 rows are used
  const int32_t D = f.depth;
  const int32_t NW = f.W + 50, NH = f.H + 50;
  // The planes of a cell lie side by side. The row step uses the array's own width, which may
  // exceed W + 50, and ptrdiff_t keeps the product from overflowing 32 bits.
  auto at = [&](int32_t c, int32_t r, int32_t z) -> Element& { return array[(ptrdiff_t(r) * AW + c) * D + z]; };
  const ClampedTile& src = f.src;
  const ClampedTile& dst = f.dst;
  const int32_t x0 = f.x0, x1 = f.x1, y0 = f.y0, y1 = f.y1, W = f.W, H = f.H;
  const bool lumOnly = f.lumOnly;
  // A luminance-only run blurs a single plane, which cannot be dealt out by channel, so the first
  // transformer does it and the others help through the hub.
  const bool worksHere = !lumOnly || dealIndex == 0;
  // Channels are dealt in turn: with two transformers and three channels, the first takes 0 and 2,
  // the second 1.
  auto owns = [&](int32_t c) { return c % dealCount == dealIndex; };
  // Each stage's lines run in as many lanes as the band has transformers, on the band's lane hub:
  // the transformers without a channel (and those done with theirs) run them.
  LaneHub* const hub = isPreview ? nullptr : laneHub;
  // Returns when the whole range is done, so the next stage can rely on it. Without a hub, as in
  // the preview, the body runs once over everything on this thread. A body may write only elements
  // that belong to its own range.
  const auto inLanes = [hub, lanes = dealCount](int32_t count, int32_t grain, const auto& body) {
    if (hub) hub->Run(lanes, count, grain, body);
    else body(0, count);
  };
  const rg::Coefficients& k = f.coefficients;
  const int32_t M = f.depthFacts.maxValue;

  // ---- Fill: the planes this transformer reads, from the tile and the rows below it. The
  // luminance plane serves the method's zones and ranges, and the luminance-only runs.
  const bool needLuminance = lumOnly || (f.method != BlurOnly && (f.zonesActive || f.useBrightness || f.useColorRange));
  // Each pixel's samples from the nearest pixel inside the buffer, as the clamped read gives them.
  auto pixelAt = [&](int32_t x, int32_t y) {
    return src.Pixel(std::clamp(x, src.left, src.right), std::clamp(y, src.top, src.bottom));
  };
  // A 16-bit sample is copied out of the bytes, since reading it through a cast pointer would
  // break the aliasing rules.
  auto sample = [&](const uint8_t* pixel, int32_t k) -> int32_t {
    if (src.is8Bit) return pixel[k];
    uint16_t v;
    std::memcpy(&v, pixel + 2 * k, sizeof v);
    return v;
  };
  std::vector<int32_t> ownedPlanes;
  for (int32_t p = 0; p < f.channels; ++p)
    if (owns(p)) ownedPlanes.push_back(p);
  auto fillPixel = [&](int32_t c, int32_t r, const uint8_t* pixel) {
    if (f.channels >= 3 && !needLuminance) {
      for (const int32_t p : ownedPlanes) at(c, r, p) = Element(sample(pixel, p));
    } else if (f.channels >= 3) {
      const int32_t c0 = sample(pixel, 0), c1 = sample(pixel, 1), c2 = sample(pixel, 2);
      // Lab already has a lightness plane. It goes into plane 0 for the blur and into plane 3 as
      // the copy that stays sharp.
      if (lumOnly && f.data.isLab) {
        at(c, r, 0) = Element(c0), at(c, r, 1) = Element(c1), at(c, r, 2) = Element(c2), at(c, r, 3) = Element(c0);
      } else if (lumOnly) {
        const int32_t Y = LuminanceY(c0, c1, c2);
        at(c, r, 0) = Element(Y);
        // The factor 100 keeps two decimals in an integer and the 10000 keeps 8-bit values from
        // going negative. The weights cancel for a grey pixel, which is stored as 10000; readers
        // take (value - 10000) / 100.
        at(c, r, 1) = Element(int32_t(-13.30532213 * c0 + 10000 - 25.91036414 * c1 + 39.21568627 * c2));
        at(c, r, 2) = Element(int32_t(39.21568627 * c0 + 10000 - 32.67973856 * c1 - 6.53594771 * c2));
        at(c, r, 3) = Element(Y);
      } else {
        for (const int32_t p : ownedPlanes) at(c, r, p) = Element(sample(pixel, p));
        // A Lab image's lightness is its first plane: a and b are no green and blue.
        at(c, r, f.lumPlane) = Element(f.data.isLab ? c0 : (298 * c0 + 588 * c1 + 114 * c2) / 1000);
      }
    } else {
      // One channel: it is its own luminance.
      const int32_t v = sample(pixel, 0);
      at(c, r, 0) = Element(v);
      at(c, r, f.lumPlane) = Element(v);
    }
  };
  // Row by row: each element is written once, whatever the order.
  const int32_t fillRows = f.lastBand ? H : H + 25;
  // A pointer may step along the row only if all its columns lie in the buffer; otherwise each
  // pixel is clamped on its own.
  const bool columnsInside = x0 >= src.left && x1 - 1 <= src.right;
  const bool copiesPlanes = f.channels >= 3 && !needLuminance; // fillPixel's first case
  // Above the last band, the fill also covers the 25 rows under the band, so that the blur runs on
  // into real image rows.
  inLanes(fillRows, 1, [&](int32_t begin, int32_t end) {
    for (int32_t y = y0 + begin; y < y0 + end; ++y) {
      if (!columnsInside) {
        for (int32_t x = x0; x < x1; ++x) fillPixel(x - x0 + 25, y - y0 + 25, pixelAt(x, y));
        continue;
      }
      if (copiesPlanes) {
        // Plane by plane, with locals the stores cannot be taken to change.
        const uint8_t* const row = pixelAt(x0, y);
        const ptrdiff_t inStep = src.bytesPerPixel, outStep = D;
        const int32_t n = x1 - x0;
        for (const int32_t p : ownedPlanes) {
          Element* const out = &at(25, y - y0 + 25, p);
          if (src.is8Bit) {
            for (int32_t i = 0; i < n; ++i) out[i * outStep] = Element(row[i * inStep + p]);
          } else {
            for (int32_t i = 0; i < n; ++i) {
              uint16_t v;
              std::memcpy(&v, row + i * inStep + 2 * p, sizeof v);
              out[i * outStep] = Element(v);
            }
          }
        }
        continue;
      }
      const uint8_t* pixel = pixelAt(x0, y);
      for (int32_t x = x0; x < x1; ++x, pixel += src.bytesPerPixel) fillPixel(x - x0 + 25, y - y0 + 25, pixel);
    }
  });
  // No rows follow the last band, so its bottom margin repeats an edge row. This has to wait for
  // the fill, as the luminance-only case copies the last row the fill wrote, H + 24.
  if (f.lastBand) {
    for (int32_t r = H + 25; r < NH; ++r)
      for (int32_t c = 25; c < W + 25; ++c) {
        if (lumOnly)
          for (int32_t z = 0; z < D; ++z) at(c, r, z) = at(c, H + 24, z);
        else
          fillPixel(c, r, pixelAt(x0 + c - 25, y1));
      }
  }

  // ---- One plane: margins, horizontal and vertical runs, the blur-only output.
  const tonal::ColumnSpan span = f.span;
  const int32_t firstOut = span.first - x0 + 25, lastOut = span.last - x0 + 25; // array columns [first, last)
  // Blurs one plane in place: the margins are set first, then the rows are run, then the columns.
  // The margins give the recursion a run-in outside the tile, so they must be complete before the
  // first run.
  auto blurPlane = [&](int32_t p) {
    // Margins.
    if (lumOnly) {
      for (int32_t r = H + 25; r < NH; ++r) {
        for (int32_t c = 0; c < 25; ++c) at(c, r, p) = at(25, H + 24, p);
        for (int32_t c = W + 25; c < NW; ++c) at(c, r, p) = at(W + 24, H + 24, p);
      }
      for (int32_t r = 25; r < H + 25; ++r) {
        for (int32_t c = 0; c < 25; ++c) at(c, r, p) = at(25, r, p);
        for (int32_t c = W + 25; c < NW; ++c) at(c, r, p) = at(W + 24, r, p);
      }
      // The side margins are already set, so row 25 is complete and its copies fill the corners
      // too. A later band finds these rows as the band before left them.
      if (f.firstBand)
        for (int32_t c = 0; c < NW; ++c)
          for (int32_t r = 0; r < 25; ++r) at(c, r, p) = at(c, 25, p);
    } else {
      for (int32_t r = H + 25; r < NH; ++r) {
        const Element left = Element(src.Read(x0, y1, p)), right = Element(src.Read(x1, y1, p));
        for (int32_t c = 0; c < 25; ++c) at(c, r, p) = left;
        for (int32_t c = W + 25; c < NW; ++c) at(c, r, p) = right;
      }
      for (int32_t y = y0; y < y1; ++y) {
        const int32_t r = y - y0 + 25;
        const Element left = Element(src.Read(x0, y, p)), right = Element(src.Read(x1, y, p));
        for (int32_t c = 0; c < 25; ++c) at(c, r, p) = left;
        for (int32_t c = W + 25; c < NW; ++c) at(c, r, p) = right;
      }
      if (f.firstBand) {
        for (int32_t c = 0; c < NW; ++c)
          for (int32_t r = 0; r < 25; ++r) at(c, r, p) = at(c, 25, p);
      } else {
        // A colour channel in a later band takes its top margin from the source rows above the
        // band, so the blur does not start afresh at the seam.
        for (int32_t r = 0; r < 25; ++r)
          for (int32_t x = x0; x < x1; ++x) at(x - x0 + 25, r, p) = Element(src.Read(x, y0 + r - 25, p));
        // These rows lie outside the side margins set above: the left corner takes the tile's
        // first pixel, the right one repeats the last column of each row.
        const Element corner = Element(src.Read(x0, y0, p));
        for (int32_t r = 0; r < 25; ++r) {
          for (int32_t c = 0; c < 25; ++c) at(c, r, p) = corner;
          for (int32_t c = W + 25; c < NW; ++c) at(c, r, p) = at(W + 24, r, p);
        }
      }
    }
    // Horizontal pass, kLines rows side by side, then pairs, the last odd row alone.
    rg::LineStart start;
    start.fromEdges = f.fromEdges;
    start.backward = &backwardStart;
    // When the recursion does not start from the edges it needs a history of three values. A row
    // takes them from cells at or just after the tile's first column, 25.
    auto rowWarmUp = [&](const rg::Line<Element>& line) {
      return lumOnly ? rg::History{double(line[25]), double(line[26]), double(line[27])}
                     : rg::History{double(line[26]), double(line[27]), double(line[28])};
    };
    auto rowsTogether = [&]<int K>(int32_t r) {
      rg::History warmUps[K];
      // The histories are read before the run, which overwrites the rows in place.
      if (!f.fromEdges)
        for (int32_t i = 0; i < K; ++i) warmUps[i] = rowWarmUp(rg::Line<Element>{&at(0, r + i, p), D, NW});
      // Neighbouring rows lie AW * D elements apart and neighbouring cells of a row D. The
      // vertical pass exchanges the two steps.
      rg::RunLinesTogether<K>(rg::Lines<Element>{&at(0, r, p), ptrdiff_t(AW) * D, D, NW}, k, f.fromEdges, warmUps,
                              &backwardStart);
    };
    // Margin rows are run as well, since the vertical pass starts and ends in them. The grain of
    // kLines makes the ranges break at multiples of 8, so only the last one can have rows left
    // over: 61 rows make seven groups of eight, two pairs and a single row.
    inLanes(NH, kLines, [&](int32_t begin, int32_t end) {
      // Each lane needs its own copy, because the warm-up is set anew for each row and the lanes
      // run at the same time.
      rg::LineStart rowStart = start;
      int32_t r = begin;
      for (; r + kLines <= end; r += kLines) rowsTogether.template operator()<kLines>(r);
      for (; r + 2 <= end; r += 2) rowsTogether.template operator()<2>(r);
      for (; r < end; ++r) {
        const rg::Line<Element> line{&at(0, r, p), D, NW};
        if (!f.fromEdges) rowStart.warmUp = rowWarmUp(line);
        rg::RunLine<rg::TruncatingStep>(line, k, rowStart);
      }
    });
    // Vertical pass; its backward run also gives the blur-only output.
    const bool showBlur = f.method == BlurOnly;
    // Works out one step of the recursion by hand at row 25, the tile's first, from that row and
    // the two above it. The cells hold the result of the horizontal pass by now, so this must not
    // be read earlier.
    auto columnWarmUp = [&](const rg::Line<Element>& line) {
      const double x25 = line[25], x24 = line[24], x23 = line[23];
      return rg::History{k.B * x25 + k.b1 * x25 + k.b2 * x24 + k.b3 * x23, x25, x24};
    };
    // The stored values truncate and saturate as the guarded write does, so a plane's own blur is
    // written from them once the runs are done; the luminance-only output needs the unrounded ones.
    auto writesColumn = [&](int32_t c) { return lumOnly && showBlur && c >= firstOut && c < lastOut; };
    // Turns a blurred luminance back into colour with the pixel's own colour part from planes 1
    // and 2, which the blur leaves alone, so the colours keep their detail. Margin rows have no
    // pixel to write.
    auto blurOutput = [&](int32_t col, int32_t row, double z) {
      if (row < 25 || row >= H + 25) return;
      const int32_t y = y0 + row - 25;
      const int32_t outX = x0 + col - 25 + span.shift;
      if (f.data.isLab) {
        dst.Write(outX, y, 0, z);
        dst.Write(outX, y, 1, int32_t(at(col, row, 1)));
        dst.Write(outX, y, 2, int32_t(at(col, row, 2)));
      } else {
        // Undoes the fill's storage form: a stored 12550 is a difference of 25.5.
        const double Cb = (double(at(col, row, 1)) - 10000) / 100, Cr = (double(at(col, row, 2)) - 10000) / 100;
        dst.Write(outX, y, 0, z + 1.8 * Cr);
        dst.Write(outX, y, 1, z - 0.4453846154 * Cb - 0.91 * Cr);
        dst.Write(outX, y, 2, z + 2.2687179487 * Cb);
      }
    };
    inLanes(NW, kLines, [&](int32_t begin, int32_t end) {
      rg::LineStart columnStart = start;
      int32_t c = begin;
      for (; c + kLines <= end; c += kLines) {
        rg::History warmUps[kLines];
        if (!f.fromEdges)
          for (int32_t i = 0; i < kLines; ++i)
            warmUps[i] = columnWarmUp(rg::Line<Element>{&at(c + i, 0, p), ptrdiff_t(AW) * D, NH});
        const rg::Lines<Element> lines{&at(c, 0, p), D, ptrdiff_t(AW) * D, NH};
        // The run with a callback is needed only if at least one of the eight columns shows its
        // result. A group can straddle the end of the span, so the callback checks each column
        // again.
        bool anyWrites = false;
        for (int32_t i = 0; i < kLines; ++i) anyWrites = anyWrites || writesColumn(c + i);
        if (!anyWrites) {
          rg::RunLinesTogether<kLines>(lines, k, f.fromEdges, warmUps, &backwardStart);
          continue;
        }
        rg::RunLinesTogether<kLines>(lines, k, f.fromEdges, warmUps, &backwardStart,
                                     [&](int32_t i, int32_t row, double z) {
                                       if (writesColumn(c + i)) blurOutput(c + i, row, z);
                                     });
      }
      for (; c < end; ++c) {
        const rg::Line<Element> line{&at(c, 0, p), ptrdiff_t(AW) * D, NH};
        if (!f.fromEdges) columnStart.warmUp = columnWarmUp(line);
        if (!writesColumn(c)) {
          rg::RunLine<rg::TruncatingStep>(line, k, columnStart);
          continue;
        }
        rg::RunLine<rg::TruncatingStep>(line, k, columnStart, [&](int32_t row, double z) { blurOutput(c, row, z); });
      }
    });
    if (showBlur && !lumOnly && firstOut < lastOut) {
      // Both are columns of the destination and both are inclusive. lastOut is one past the end,
      // hence 26 instead of 25.
      const int32_t firstX = x0 + firstOut - 25 + span.shift, lastX = x0 + lastOut - 26 + span.shift;
      for (int32_t row = 25; row < H + 25; ++row) {
        const int32_t y = y0 + row - 25;
        // If the two ends are in the buffer, so is the row between them, and it can be written
        // without a check per pixel. Otherwise each pixel takes the guarded write.
        if (!dst.Contains(firstX, y) || !dst.Contains(lastX, y)) {
          for (int32_t col = firstOut; col < lastOut; ++col)
            dst.Write(x0 + col - 25 + span.shift, y, p, int32_t(at(col, row, p)));
          continue;
        }
        // The whole row lies in the buffer: the stored values (never negative) capped at the maximum.
        // Locals, so that the byte stores are not taken to change them.
        uint8_t* const out = dst.Pixel(firstX, y) + (dst.is8Bit ? p : 2 * p);
        const Element* const in = &at(firstOut, row, p);
        const int32_t n = lastOut - firstOut, maxValue = M;
        const ptrdiff_t inStep = D, outStep = dst.bytesPerPixel;
        if (dst.is8Bit) {
          for (int32_t i = 0; i < n; ++i) out[i * outStep] = uint8_t(std::clamp<int32_t>(in[i * inStep], 0, maxValue));
        } else {
          for (int32_t i = 0; i < n; ++i) {
            const uint16_t v = uint16_t(std::clamp<int32_t>(in[i * inStep], 0, maxValue));
            std::memcpy(out + i * outStep, &v, sizeof v);
          }
        }
      }
    }
  };

  if (lumOnly) {
    if (worksHere) {
      // Plane 0 is blurred after this call, so the rows for the next band come from the sharp copy
      // in lumPlane. With H = 100, array rows 100 to 124 hold the tile's rows 75 to 99, and they
      // move to rows 0 to 24.
      blurPlane(0);
      // The next band starts its top margin from this band's last 25 rows, unblurred.
      for (int32_t c = 25; c < W + 25; ++c)
        for (int32_t r = 0; r < 25; ++r) at(c, r, 0) = at(c, H + r, f.lumPlane);
      // In the next band blurPlane sets side margins from row 25 down, so the carried rows must
      // get theirs here.
      for (int32_t r = 0; r < 25; ++r) {
        for (int32_t c = 0; c < 25; ++c) at(c, r, 0) = at(25, r, 0);
        for (int32_t c = W + 25; c < NW; ++c) at(c, r, 0) = at(W + 24, r, 0);
      }
    }
  } else {
    for (int32_t p = 0; p < f.channels; ++p)
      if (owns(p)) blurPlane(p);
  }

  // ---- Method stage.
  if (f.method != BlurOnly && worksHere) {
    const MethodSettings& ms = f.methodSettings;
    // The settings are the same for every band of a pass: the table is worked out once.
    if (!amounts || !amounts->IsFor(ms)) amounts = std::make_unique<AmountTable>(ms);
    const AmountTable& table = *amounts;
    const bool needL = f.zonesActive || f.useBrightness || f.useColorRange;
    const bool needChroma = lumOnly || f.useColorRange;
    // The zero point of a and b at the image's depth, 128 with 8 bits.
    const int32_t labZero = int32_t(128 * f.depthFacts.scale);
    // Sharpens one channel, or the luminance when lumOnly is set, from a pixel, its four
    // neighbours and its blurred value. Neighbours are taken from unblurred data and never from
    // the destination, so the order of the pixels does not matter and rows can run in lanes.
    auto sharpenChannel = [&](int32_t ch) {
      auto value = [&](int32_t x, int32_t y) -> int32_t {
        if (!lumOnly) return src.Read(x, y, ch);
        // blurPlane gives margins to plane 0 only, so the sharp luminance plane has no cell to the
        // right of the tile. The row below the tile is there, because the fill wrote it.
        if (x >= x1) return LuminanceY(src.Read(x, y, 0), src.Read(x, y, 1), src.Read(x, y, 2));
        return int32_t(at(x - x0 + 25, y - y0 + 25, f.lumPlane));
      };
      const int32_t plane = lumOnly ? 0 : ch;
      const int32_t outChannels = lumOnly ? 3 : 1;
      // A colour channel without ranges, zones or the edge display: the same reads, straight from
      // the rows (the row above the first and the column left of the first are the pixel itself,
      // the row below and the column right clamp into the buffer).
      if (!lumOnly && !needL && !needChroma && !f.edgesDisplay) {
        auto rows = [&]<class T>(int32_t begin, int32_t end) {
          // Counted in samples; the accesses below multiply by the sample size again to get bytes.
          const ptrdiff_t step = src.bytesPerPixel / ptrdiff_t(sizeof(T));
          auto load = [](const uint8_t* p) {
            T v;
            std::memcpy(&v, p, sizeof v);
            return int32_t(v);
          };
          auto row = [&](int32_t y) { return src.Pixel(src.left, y) + ch * ptrdiff_t(sizeof(T)); };
          auto sampleAt = [&](const uint8_t* r, int32_t x) {
            return load(r + ptrdiff_t(x - src.left) * step * ptrdiff_t(sizeof(T)));
          };
          for (int32_t y = y0 + begin; y < y0 + end; ++y) {
            const uint8_t* const here = row(y);
            const uint8_t* const above = row(y == y0 ? y : y - 1);
            const uint8_t* const below = row(std::min(y + 1, src.bottom));
            const int32_t r = y - y0 + 25;
            for (int32_t x = span.first; x < span.last; ++x) {
              Neighbourhood n;
              n.v0 = sampleAt(here, x);
              n.l = x == span.first ? n.v0 : sampleAt(here, x - 1);
              n.r = sampleAt(here, std::min(x + 1, src.right));
              n.u = sampleAt(above, x);
              n.d = sampleAt(below, x);
              const Sharpened sharpened = table.Sharpen(n, int32_t(at(x - x0 + 25, r, plane)));
              // A pixel the table leaves alone is not written and keeps what the destination held.
              if (sharpened.sharpened) dst.Write(x + span.shift, y, ch, sharpened.value);
            }
          }
        };
        inLanes(y1 - y0, 1, [&](int32_t begin, int32_t end) {
          if (src.is8Bit) rows.template operator()<uint8_t>(begin, end);
          else rows.template operator()<uint16_t>(begin, end);
        });
        return;
      }
      // Each pixel reads the source and the blur and writes itself only: rows go in lanes.
      inLanes(y1 - y0, 1, [&](int32_t begin, int32_t end) {
        for (int32_t y = y0 + begin; y < y0 + end; ++y) {
          const int32_t r = y - y0 + 25;
          for (int32_t x = span.first; x < span.last; ++x) {
            const int32_t c = x - x0 + 25;
            const int32_t outX = x + span.shift;
            auto writeAll = [&](int32_t v) {
              for (int32_t q = 0; q < outChannels; ++q) dst.Write(outX, y, lumOnly ? q : ch, v);
            };
            const int32_t v0 = value(x, y);
            const double L = needL ? double(at(c, r, f.lumPlane)) : 0;
            // An image with fewer than three channels keeps 0 and 0, so the hue test gives the
            // same answer for all its pixels.
            int32_t Cb = 0, Cr = 0;
            if (needChroma) {
              if (f.data.isLab) {
                // a and b are no colour-difference pair; the hue test reads them as one.
                const int32_t a = lumOnly ? int32_t(at(c, r, 1)) : src.Read(x, y, 1);
                const int32_t b = lumOnly ? int32_t(at(c, r, 2)) : src.Read(x, y, 2);
                Cb = labZero - b;
                Cr = a - labZero;
              } else if (lumOnly) {
                // Integer division drops the two decimals: a stored 12550 gives 25.
                Cb = (int32_t(at(c, r, 1)) - 10000) / 100;
                Cr = (int32_t(at(c, r, 2)) - 10000) / 100;
              } else if (f.channels >= 3) {
                const int32_t c0 = src.Read(x, y, 0), c1 = src.Read(x, y, 1), c2 = src.Read(x, y, 2);
                Cb = int32_t(-0.1330532213 * c0 - 0.2591036414 * c1 + 0.3921568627 * c2);
                Cr = int32_t(0.3921568627 * c0 - 0.3267973856 * c1 - 0.0653594771 * c2);
              }
            }
            const bool hueOk = !f.useColorRange || HueInRange(HueOf(Cb, Cr), f.fromColor, f.toColor);
            const bool brightOk = !f.useBrightness || (L >= f.fromBrightness && L <= f.toBrightness);
            // A pixel has to pass both tests to be sharpened. One that fails stays as it is,
            // unless the preview shows the mask. The mask has three values, so a channel past the
            // third shows its source instead.
            if (!hueOk || !brightOk) {
              if (f.maskDisplay) {
                if (lumOnly)
                  for (int32_t q = 0; q < 3; ++q) dst.Write(outX, y, q, f.mask[q]);
                else
                  dst.Write(outX, y, ch, ch < 3 ? f.mask[ch] : src.Read(x, y, ch));
              }
              continue;
            }
            Neighbourhood n;
            n.v0 = v0;
            // At the span's first column and the tile's first row the pixel stands in for its own
            // neighbour, so the difference on that side is 0.
            n.l = x == span.first ? v0 : value(x - 1, y);
            n.r = value(x + 1, y);
            n.u = y == y0 ? v0 : value(x, y - 1);
            n.d = value(x, y + 1);
            const Sharpened s = table.Sharpen(n, int32_t(at(c, r, plane)));
            if (!s.sharpened) {
              // The edge display has to cover the untouched pixels too, or the image would show
              // through between the edges.
              if (f.edgesDisplay) writeAll(0);
              continue;
            }
            int32_t v = s.value;
            if (f.zonesActive) {
              // The weight mixes the sharpened value with the original: with v0 = 100, v = 140 and
              // a weight of 0.5 the result is 120. A weight of 0 keeps the original.
              const double w = ZoneWeight(f.zones, L, f.depthFacts);
              v = int32_t(v * w + v0 * (1 - w));
            }
            if (f.edgesDisplay) {
              writeAll(s.isEdge ? M : 0);
            } else if (!lumOnly) {
              dst.Write(outX, y, ch, v);
            } else if (f.data.isLab) {
              dst.Write(outX, y, 0, v);
              // Only the lightness was sharpened; a and b are copied from the source.
              dst.Write(outX, y, 1, src.Read(x, y, 1));
              dst.Write(outX, y, 2, src.Read(x, y, 2));
            } else {
              // Cb and Cr belong to the unsharpened pixel, so the change goes into the luminance
              // alone. A grey pixel, with both at 0, gets v in all three channels.
              dst.Write(outX, y, 0, v + 1.8 * Cr);
              dst.Write(outX, y, 1, v - 0.4453846154 * Cb - 0.91 * Cr);
              dst.Write(outX, y, 2, v + 2.2687179487 * Cb);
            }
          }
        }
      });
    };
    if (lumOnly) sharpenChannel(0);
    else
      for (int32_t ch = 0; ch < f.channels; ++ch)
        if (owns(ch)) sharpenChannel(ch);
  }

  // ---- Jag smoothing, on the channels this transformer wrote, at the columns the result shows in.
  if (f.antialias != 0 && worksHere) {
    const int32_t kW = f.smoothingWeight, J = f.jagStep, F = f.flatness;
    const int32_t first = span.DestinationFirst(), last = span.DestinationLast();
    // The count goes on from the figure set for the stages before and rises by one for 20 rows.
    // For 200 rows after sharpening it starts at 15 and the total is 25.
    const int32_t progressStart =
        f.method == BlurOnly ? (lumOnly ? 5 : f.channels) : (y1 - y0) / 20 + 5;
    const int32_t progressTotal = progressStart + (y1 - y0) / 20;
    // The mean of the two neighbours gets kW parts of 200 and the pixel the rest. With both
    // neighbours at 200, the pixel at 100 and a weight of 66, the result is 133.
    auto blend = [&](int32_t a, int32_t b, int32_t p) {
      return std::clamp(((a + b) * kW / 2 + p * (200 - kW)) / 200, 0, M);
    };
    // Works in place, so a pixel sees the smoothed values of the pixels to its left and above. The
    // result depends on this order, which is why the rows do not go in lanes.
    auto smooth = [&](int32_t ch) {
      // The outermost rows and columns are left out, as the patterns look one pixel in each
      // direction.
      for (int32_t y = y0 + 1; y < y1 - 1; ++y) {
        if (isPreview && updateProgress((y - y0) / 20 + progressStart, progressTotal)) abort();
        for (int32_t x = first + 1; x < last - 1; ++x) {
          const int32_t p = dst.Read(x, y, ch), l = dst.Read(x - 1, y, ch), r = dst.Read(x + 1, y, ch);
          const int32_t u = dst.Read(x, y - 1, ch), ul = dst.Read(x - 1, y - 1, ch), ur = dst.Read(x + 1, y - 1, ch);
          // Finds the inner corner of a stair step: the centre differs from its side, corner and
          // vertical neighbours by at least J, while the corner is within F of the other two. At
          // level 1 with 8 bits J is 60 and F is 100, so a centre of 200 among three neighbours of
          // 100 matches.
          auto pattern = [&](int32_t side, int32_t corner, int32_t vertical, int32_t centre) {
            return std::abs(centre - side) >= J && std::abs(centre - corner) >= J && std::abs(centre - vertical) >= J &&
                   std::abs(side - corner) <= F && std::abs(corner - vertical) <= F;
          };
          // Both upper tests use the p read above, so where both match, the second write replaces
          // the first.
          if (pattern(l, ul, u, p)) dst.Write(x, y, ch, blend(l, u, p));
          if (pattern(r, ur, u, p)) dst.Write(x, y, ch, blend(r, u, p));
          if (f.antialias == 2) {
            // The pixel is read again, so the lower corners build on what the upper ones have just
            // written.
            const int32_t p2 = dst.Read(x, y, ch), l2 = dst.Read(x - 1, y, ch), r2 = dst.Read(x + 1, y, ch);
            const int32_t d = dst.Read(x, y + 1, ch), dl = dst.Read(x - 1, y + 1, ch), dr = dst.Read(x + 1, y + 1, ch);
            if (pattern(l2, dl, d, p2)) dst.Write(x, y, ch, blend(l2, d, p2));
            if (pattern(r2, dr, d, p2)) dst.Write(x, y, ch, blend(r2, d, p2));
          }
        }
      }
    };
    if (lumOnly) {
      for (int32_t ch = 0; ch < 3; ++ch) smooth(ch);
    } else {
      for (int32_t ch = 0; ch < f.channels; ++ch)
        if (owns(ch)) smooth(ch);
    }
  }
}

// Derives the Frame from the slots, runs the pixel stages if this transformer has a channel to
// work on, then lays the gradient and the preview's lines over the result. Only after that does it
// report to the hub, and it ends by moving on the band count and storing the values that
// EnsureBlurArray compares in the next call.
void PSharpness::TransformTile(int width, int height, int planesArg, int x0, int x1, int y0, int y1, uint8_t*,
                               uint8_t*, int, int) {
  const int32_t* slots = ctl_array;
  Frame f{};
  f.x0 = x0, f.x1 = x1, f.y0 = y0, f.y1 = y1, f.W = x1 - x0, f.H = y1 - y0;
  f.filterWidth = width, f.filterHeight = height;
  f.data = sData;
  f.depthFacts = {f.data.depthScale, f.data.maxValue, f.data.halfValue};
  f.planes = planesArg;
  // The black of a CMYK image is the last colour plane and is not sharpened, so four planes give
  // three channels.
  f.channels = std::max(0, filtercase::ColourPlanes(planesArg, filterCase) - (f.data.isCMYK ? 1 : 0));
  f.method = slots[slot::method];
  f.validMethod = f.method >= ContrastDamped && f.method <= BlurOnly;
  // Luminance-only needs three colour channels to form the luminance from.
  f.lumOnly = slots[slot::luminanceOnly] == 1 && f.channels == 3;
  f.depth = f.channels + 1;
  f.lumPlane = f.channels;
  const double s = f.data.depthScale;
  f.methodSettings = MethodSettingsFor(f.method, slots[slot::sharpenSurface], slots[slot::sharpenEdge],
                                       slots[slot::fixEdges], slots[slot::fixBlackEdges], slots[slot::edgeDetection],
                                       slots[slot::softThreshold], slots[slot::hardThreshold], f.depthFacts);
  f.edgeThreshold = f.methodSettings.edgeThreshold;
  f.zones = {slots[slot::highlights] / 100.0, slots[slot::lights] / 100.0, slots[slot::midtones] / 100.0,
             slots[slot::darks] / 100.0, slots[slot::blacks] / 100.0};
  f.zonesActive = f.zones.Active();
  f.useBrightness = slots[slot::useBrightness] != 0;
  f.useColorRange = slots[slot::useColorRange] != 0;
  f.fromBrightness = int32_t(slots[slot::fromBrightness] * s);
  f.toBrightness = int32_t(slots[slot::toBrightness] * s);
  f.fromColor = slots[slot::fromColor];
  f.toColor = slots[slot::toColor];
  // Mask and edges are displays for the preview; the applied result never contains them.
  f.maskDisplay = slots[slot::maskUnchanged] != 0 && isPreview;
  f.edgesDisplay = slots[slot::showEdges] != 0 && isPreview;
  {
    // Red is in the lowest byte, then green, then blue.
    const int32_t packed = slots[slot::maskColor];
    int32_t rgb[3];
    for (int i = 0; i < 3; ++i) {
      const int32_t part = (packed >> (8 * i)) & 0xFF;
      // Goes to the range 0..32768 and back before scaling to the image's depth: 200 becomes 25700
      // and then 200 again.
      const int32_t wide = int32_t(part * 128.50197 + 0.5);
      rgb[i] = int32_t(int32_t(wide / 128.50197 + 0.5) * s);
    }
    if (f.data.isLab) {
      const double R = rgb[0], G = rgb[1], B = rgb[2];
      f.mask[0] = int32_t((76 * R + 150 * G + 29 * B) / 256);
      f.mask[1] = int32_t((9906 * R - 8255 * G - 1651 * B) / 19968 + 128);
      f.mask[2] = int32_t((2413 * R + 4699 * G - 7112 * B) / 14336 + 128);
    } else {
      std::copy(rgb, rgb + 3, f.mask);
    }
  }
  f.antialias = slots[slot::antialiasLevel2] ? 2 : (slots[slot::antialiasLevel1] ? 1 : 0);
  // Follows the surface strength: 100 gives 22, and 300 or more gives the highest weight, 66.
  f.smoothingWeight = std::min(66, (slots[slot::sharpenSurface] * 66) / 300);
  // The second level accepts a smaller step, 50 instead of 60, so it smooths fainter stairs too.
  f.jagStep = int32_t(s * (f.antialias == 2 ? 50 : 60));
  f.flatness = int32_t(100 * s);
  f.splitMode = isPreview ? slots[slot::previewMode] : 0;
  // A preview without a mode or without live update skips the pixel stages.
  f.splitActive = f.splitMode != 0 && slots[slot::liveUpdate] != 0;
  f.span = tonal::ProcessedColumns(isPreview, f.splitMode, x0, x1);
  f.radius = rg::RadiusOf(std::clamp(slots[slot::blurSize], 0, 999), scaleX);
  f.coefficients = rg::SharpnessCoefficients(rg::QOfRadius(f.radius));
  f.fromEdges = rg::StartsFromEdges(f.radius);
  f.firstBand = bandCounter == 1;
  f.lastBand = bandCounter >= bandCount;
  f.src = ClampedTile::Source(*this);
  f.dst = ClampedTile::Destination(*this);
  // The preview's buffers do not record their pixel size.
  f.src.bytesPerPixel = f.dst.bytesPerPixel = planesArg * (is8bit ? 1 : 2);

  // The band's lane hub hears once from every transformer that it hands out no more lanes, even
  // when its stages throw; until the band is done, a transformer runs the lanes others hand out.
  struct LanesDone {
    LaneHub* hub;
    ~LanesDone() {
      if (hub) hub->Done();
    }
  } lanesDone{isPreview ? nullptr : laneHub};

  // A transformer left without a channel (more workers than channels) has nothing to blur.
  const bool ownsChannel = f.lumOnly ? dealIndex == 0 : dealIndex < f.channels;
  const bool process =
      (!isPreview || f.splitActive) && f.validMethod && f.W > 0 && f.H > 0 && f.channels > 0 && ownsChannel;
  if (process) {
    if (EnsureBlurArray(f)) {
      // The backward start depends on the coefficients, and these on the radius, so it is worked
      // out again only when the radius changes.
      if (f.fromEdges && backwardRadius != f.radius) {
        backwardStart = rg::BackwardStartFor<rg::TruncatingStep>(f.coefficients);
        backwardRadius = f.radius;
      }
      if (f.data.elementSize == 2) RunPixelStages<uint16_t>(f);
      else RunPixelStages<int32_t>(f);
    } else if (!isPreview) {
      throw int(-108); // a band without its blur would be written unsharpened
    }
  }

  // The steps that run whether or not the pixels were processed.
  const int32_t g = filtercase::ColourPlanes(planesArg, filterCase);
  const int32_t angle = tonal::GradientAngle(slots[slot::direction]);
  // This comes after the sharpening because it blends the finished destination with the source.
  if (slots[slot::useGraduated] != 0 && y0 < y1 && g > 0) {
    // The ramp runs over the filter rectangle: apply-pass coordinates are the document's.
    const int32_t ox = isPreview ? 0 : filterLeft, oy = isPreview ? 0 : filterTop;
    // Describes a tile in coordinates relative to the filter rectangle, beginning at channel `ch`
    // so that a single channel can be treated alone. The tile's right and bottom are inclusive
    // while the view's bounds are exclusive, hence the + 1.
    auto view = [&](const ClampedTile& t, int32_t ch) {
      tonal::TileView v;
      v.origin = t.base + (t.is8Bit ? 1 : 2) * ch;
      v.originX = t.left - ox;
      v.originY = t.top - oy;
      v.rowBytes = t.rowBytes;
      v.bytesPerPixel = t.bytesPerPixel;
      v.is8Bit = t.is8Bit;
      v.bounds = {t.top - oy, t.left - ox, t.bottom + 1 - oy, t.right + 1 - ox};
      return v;
    };
    // Built from the size of the whole filter rectangle, not the band's, so the ramp runs on from
    // band to band.
    const tonal::Gradient gradient = tonal::MidpointGradient(angle, width, height, slots[slot::midpoint],
                                                             slots[slot::contrast], tonal::PhotoWeight::None);
    const tonal::DepthFacts depth = tonal::DepthFactsFor(s);
    const tonal::ColumnSpan span{f.span.first - ox, f.span.last - ox, f.span.shift};
    tonal::TransformerRandom random(*this);
    // One transformer blends all planes in one call if it is alone or did the luminance-only work.
    // In a luminance-only run the others blend nothing, as a second blend would weaken the effect
    // again.
    const bool allHere = dealCount == 1 || (f.lumOnly && dealIndex == 0);
    if (allHere) {
      tonal::ApplyGradient(gradient, depth, view(f.src, 0), view(f.dst, 0), span, y0 - oy, y1 - oy, g, random);
    } else if (!f.lumOnly) {
      // Each channel by the transformer that sharpened it; those none sharpened (black) by the first.
      for (int32_t ch = 0; ch < g; ++ch) {
        const bool mine = ch < f.channels ? ch % dealCount == dealIndex : dealIndex == 0;
        if (mine)
          tonal::ApplyGradient(gradient, depth, view(f.src, ch), view(f.dst, ch), span, y0 - oy, y1 - oy, 1, random);
      }
    }
    // Drawn after the gradient, which would otherwise fade the line along with the image.
    if (isPreview && slots[slot::showDirection] != 0)
      tonal::DrawDirectionLine(view(f.dst, 0), angle, x0, x1, y0, y1, g, tonal::LineStyle::AntiAliased, f.data.maxValue);
  }
  if (isPreview && tonal::PreviewHasDivider(isPreview, f.splitMode)) {
    tonal::TileView v;
    v.origin = f.dst.base, v.originX = f.dst.left, v.originY = f.dst.top, v.rowBytes = f.dst.rowBytes;
    v.bytesPerPixel = f.dst.bytesPerPixel, v.is8Bit = f.dst.is8Bit;
    v.bounds = {f.dst.top, f.dst.left, f.dst.bottom + 1, f.dst.right + 1};
    tonal::DrawSplitDivider(v, tonal::SplitMid(x0, x1), y0, y1, g);
  }

  // Taking the pointer out of lanesDone keeps its destructor from counting this transformer a
  // second time. Done has to come before Help, which waits until each transformer, this one
  // included, has reported.
  if (LaneHub* const hub = std::exchange(lanesDone.hub, nullptr)) {
    hub->Done();
    hub->Help();
  }
  // The preview is a single tile and leaves the band count alone.
  if (!isPreview) ++bandCounter;
  cacheLeft = x0;
  cacheTop = y0;
  cacheScale = scaleX;
  cacheThreshold = f.edgeThreshold;
}
