#include "Plugins/Sharpness/Source/PSharpness.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "Plugins/Sharpness/Source/SharpenMath.h"
#include "Plugins/Sharpness/Source/SharpnessParameters.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/TilePixels.h"
#include "PluginsCommon/Tonal/ErrorOk.h"
#include "PluginsCommon/Tonal/FilterSeed.h"
#include "PluginsCommon/Tonal/TonalPasses.h"
#include "PluginsCommon/Tonal/TransformerRandom.h"

namespace rg = recursive_gaussian;
using namespace sharpness;

SharpnessTileData PSharpness::sData;

namespace {

constexpr const char* kNoBlurArray =
    "Failed to create single pass blurArray\nNot enough free RAM\nTry allocating more memory to Photoshop";

// Luminance of a pixel as the luminance-only fill forms it.
int32_t LuminanceY(int32_t c0, int32_t c1, int32_t c2) {
  return int32_t(0.298034668 * c0 + 0.5882263184 * c1 + 0.1137237549 * c2);
}

} // namespace

// Everything a call derives before touching a pixel.
struct PSharpness::Frame {
  int32_t x0, x1, y0, y1, W, H;
  int32_t filterWidth, filterHeight;
  int32_t planes;   // samples per pixel
  int32_t channels; // P: the colour channels sharpened
  int32_t depth;    // blur-array planes: P + 1, the last the unblurred luminance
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
  int32_t fromBrightness, toBrightness, fromColor, toColor;
  bool maskDisplay, edgesDisplay;
  int32_t mask[3];
  int32_t antialias; // 0, 1 or 2
  int32_t smoothingWeight, jagStep, flatness;
  int32_t splitMode;
  bool splitActive;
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
  sData.elementSize = eightBit ? 2 : 4;
  sData.maxValue = eightBit ? 255 : 32768;
  sData.halfValue = eightBit ? 127 : 16384;
  sData.isLab = imageMode == plugInModeLabColor || imageMode == plugInModeLab48;
  sData.isCMYK = imageMode == plugInModeCMYKColor || imageMode == plugInModeCMYK64;
}

void PSharpness::OnFilterStart(int, int, int, int filterHeight, int, bool) {
  rst(tonal::FilterStartSeed());
  bandCount = int32_t(std::ceil(filterHeight / 100.0));
}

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

template <class Element>
void PSharpness::RunPixelStages(const Frame& f) {
  const arrayInfoT& info = arrays[kBlurSlot];
  Element* const array = static_cast<Element*>(info.data);
  const int32_t AW = info.width; // at least W + 50; only W + 50 columns and H + 50 rows are used
  const int32_t D = f.depth;
  const int32_t NW = f.W + 50, NH = f.H + 50;
  auto at = [&](int32_t c, int32_t r, int32_t z) -> Element& { return array[(ptrdiff_t(r) * AW + c) * D + z]; };
  const ClampedTile& src = f.src;
  const ClampedTile& dst = f.dst;
  const int32_t x0 = f.x0, x1 = f.x1, y0 = f.y0, y1 = f.y1, W = f.W, H = f.H;
  const bool lumOnly = f.lumOnly;
  const bool worksHere = !lumOnly || dealIndex == 0;
  auto owns = [&](int32_t c) { return c % dealCount == dealIndex; };
  const rg::Coefficients& k = f.coefficients;
  const int32_t M = f.depthFacts.maxValue;

  // ---- Fill: every plane of the array, from the tile and the rows below it.
  auto fillPixel = [&](int32_t c, int32_t r, int32_t x, int32_t y) {
    if (f.channels >= 3) {
      const int32_t c0 = src.Read(x, y, 0), c1 = src.Read(x, y, 1), c2 = src.Read(x, y, 2);
      if (lumOnly && f.data.isLab) {
        at(c, r, 0) = Element(c0), at(c, r, 1) = Element(c1), at(c, r, 2) = Element(c2), at(c, r, 3) = Element(c0);
      } else if (lumOnly) {
        const int32_t Y = LuminanceY(c0, c1, c2);
        at(c, r, 0) = Element(Y);
        at(c, r, 1) = Element(int32_t(-13.30532213 * c0 + 10000 - 25.91036414 * c1 + 39.21568627 * c2));
        at(c, r, 2) = Element(int32_t(39.21568627 * c0 + 10000 - 32.67973856 * c1 - 6.53594771 * c2));
        at(c, r, 3) = Element(Y);
      } else {
        for (int32_t p = 0; p < f.channels; ++p) at(c, r, p) = Element(src.Read(x, y, p));
        at(c, r, f.lumPlane) = Element((298 * c0 + 588 * c1 + 114 * c2) / 1000);
      }
    } else {
      // One channel: it is its own luminance.
      const int32_t v = src.Read(x, y, 0);
      at(c, r, 0) = Element(v);
      at(c, r, f.lumPlane) = Element(v);
    }
  };
  const int32_t fillRows = f.lastBand ? H : H + 25;
  for (int32_t x = x0; x < x1; ++x)
    for (int32_t y = y0; y < y0 + fillRows; ++y) fillPixel(x - x0 + 25, y - y0 + 25, x, y);
  if (f.lastBand) {
    for (int32_t c = 25; c < W + 25; ++c)
      for (int32_t r = H + 25; r < NH; ++r) {
        if (lumOnly)
          for (int32_t z = 0; z < D; ++z) at(c, r, z) = at(c, H + 24, z);
        else
          fillPixel(c, r, x0 + c - 25, y1);
      }
  }

  // ---- One plane: margins, horizontal and vertical runs, the blur-only output.
  const tonal::ColumnSpan span = f.span;
  const int32_t firstOut = span.first - x0 + 25, lastOut = span.last - x0 + 25; // array columns [first, last)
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
        for (int32_t x = x0; x < x1; ++x)
          for (int32_t r = 0; r < 25; ++r) at(x - x0 + 25, r, p) = Element(src.Read(x, y0 + r - 25, p));
        const Element corner = Element(src.Read(x0, y0, p));
        for (int32_t r = 0; r < 25; ++r) {
          for (int32_t c = 0; c < 25; ++c) at(c, r, p) = corner;
          for (int32_t c = W + 25; c < NW; ++c) at(c, r, p) = at(W + 24, r, p);
        }
      }
    }
    // Horizontal pass.
    rg::LineStart start;
    start.fromEdges = f.fromEdges;
    start.backward = &backwardStart;
    for (int32_t r = 0; r < NH; ++r) {
      const rg::Line<Element> line{&at(0, r, p), D, NW};
      if (!f.fromEdges)
        start.warmUp = lumOnly ? rg::History{double(line[25]), double(line[26]), double(line[27])}
                               : rg::History{double(line[26]), double(line[27]), double(line[28])};
      rg::RunLine<rg::TruncatingStep>(line, k, start);
    }
    // Vertical pass; its backward run also gives the blur-only output.
    const bool showBlur = f.method == BlurOnly;
    for (int32_t c = 0; c < NW; ++c) {
      const rg::Line<Element> line{&at(c, 0, p), ptrdiff_t(AW) * D, NH};
      if (!f.fromEdges) {
        const double x25 = line[25], x24 = line[24], x23 = line[23];
        start.warmUp = {k.B * x25 + k.b1 * x25 + k.b2 * x24 + k.b3 * x23, x25, x24};
      }
      const bool writes = showBlur && c >= firstOut && c < lastOut;
      if (!writes) {
        rg::RunLine<rg::TruncatingStep>(line, k, start);
        continue;
      }
      const int32_t x = x0 + c - 25, outX = x + span.shift;
      rg::RunLine<rg::TruncatingStep>(line, k, start, [&](int32_t r, double z) {
        if (r < 25 || r >= H + 25) return;
        const int32_t y = y0 + r - 25;
        if (!lumOnly) {
          dst.Write(outX, y, p, z);
        } else if (f.data.isLab) {
          dst.Write(outX, y, 0, z);
          dst.Write(outX, y, 1, int32_t(at(c, r, 1)));
          dst.Write(outX, y, 2, int32_t(at(c, r, 2)));
        } else {
          const double Cb = (double(at(c, r, 1)) - 10000) / 100, Cr = (double(at(c, r, 2)) - 10000) / 100;
          dst.Write(outX, y, 0, z + 1.8 * Cr);
          dst.Write(outX, y, 1, z - 0.4453846154 * Cb - 0.91 * Cr);
          dst.Write(outX, y, 2, z + 2.2687179487 * Cb);
        }
      });
    }
  };

  if (lumOnly) {
    if (worksHere) {
      blurPlane(0);
      // The next band starts its top margin from this band's last 25 rows, unblurred.
      for (int32_t c = 25; c < W + 25; ++c)
        for (int32_t r = 0; r < 25; ++r) at(c, r, 0) = at(c, H + r, f.lumPlane);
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
    const bool needL = f.zonesActive || f.useBrightness || f.useColorRange;
    const bool needChroma = lumOnly || f.useColorRange;
    const int32_t labZero = int32_t(128 * f.depthFacts.scale);
    auto sharpenChannel = [&](int32_t ch) {
      auto value = [&](int32_t x, int32_t y) -> int32_t {
        if (!lumOnly) return src.Read(x, y, ch);
        if (x >= x1) return LuminanceY(src.Read(x, y, 0), src.Read(x, y, 1), src.Read(x, y, 2));
        return int32_t(at(x - x0 + 25, y - y0 + 25, f.lumPlane));
      };
      const int32_t plane = lumOnly ? 0 : ch;
      const int32_t outChannels = lumOnly ? 3 : 1;
      for (int32_t y = y0; y < y1; ++y) {
        const int32_t r = y - y0 + 25;
        for (int32_t x = span.first; x < span.last; ++x) {
          const int32_t c = x - x0 + 25;
          const int32_t outX = x + span.shift;
          auto writeAll = [&](int32_t v) {
            for (int32_t q = 0; q < outChannels; ++q) dst.Write(outX, y, lumOnly ? q : ch, v);
          };
          const int32_t v0 = value(x, y);
          const double L = needL ? double(at(c, r, f.lumPlane)) : 0;
          int32_t Cb = 0, Cr = 0;
          if (needChroma) {
            if (f.data.isLab) {
              // a and b are no colour-difference pair; the hue test reads them as one.
              const int32_t a = lumOnly ? int32_t(at(c, r, 1)) : src.Read(x, y, 1);
              const int32_t b = lumOnly ? int32_t(at(c, r, 2)) : src.Read(x, y, 2);
              Cb = labZero - b;
              Cr = a - labZero;
            } else if (lumOnly) {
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
          n.l = x == span.first ? v0 : value(x - 1, y);
          n.r = value(x + 1, y);
          n.u = y == y0 ? v0 : value(x, y - 1);
          n.d = value(x, y + 1);
          const Sharpened s = SharpenPixel(ms, n, int32_t(at(c, r, plane)));
          if (!s.sharpened) {
            if (f.edgesDisplay) writeAll(0);
            continue;
          }
          int32_t v = s.value;
          if (f.zonesActive) {
            const double w = ZoneWeight(f.zones, L, f.depthFacts);
            v = int32_t(v * w + v0 * (1 - w));
          }
          if (f.edgesDisplay) {
            writeAll(s.isEdge ? M : 0);
          } else if (!lumOnly) {
            dst.Write(outX, y, ch, v);
          } else if (f.data.isLab) {
            dst.Write(outX, y, 0, v);
            dst.Write(outX, y, 1, src.Read(x, y, 1));
            dst.Write(outX, y, 2, src.Read(x, y, 2));
          } else {
            dst.Write(outX, y, 0, v + 1.8 * Cr);
            dst.Write(outX, y, 1, v - 0.4453846154 * Cb - 0.91 * Cr);
            dst.Write(outX, y, 2, v + 2.2687179487 * Cb);
          }
        }
      }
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
    const int32_t progressStart =
        f.method == BlurOnly ? (lumOnly ? 5 : f.channels) : (y1 - y0) / 20 + 5;
    const int32_t progressTotal = progressStart + (y1 - y0) / 20;
    auto blend = [&](int32_t a, int32_t b, int32_t p) {
      return std::clamp(((a + b) * kW / 2 + p * (200 - kW)) / 200, 0, M);
    };
    auto smooth = [&](int32_t ch) {
      for (int32_t y = y0 + 1; y < y1 - 1; ++y) {
        if (isPreview && updateProgress((y - y0) / 20 + progressStart, progressTotal)) abort();
        for (int32_t x = first + 1; x < last - 1; ++x) {
          const int32_t p = dst.Read(x, y, ch), l = dst.Read(x - 1, y, ch), r = dst.Read(x + 1, y, ch);
          const int32_t u = dst.Read(x, y - 1, ch), ul = dst.Read(x - 1, y - 1, ch), ur = dst.Read(x + 1, y - 1, ch);
          auto pattern = [&](int32_t side, int32_t corner, int32_t vertical, int32_t centre) {
            return std::abs(centre - side) >= J && std::abs(centre - corner) >= J && std::abs(centre - vertical) >= J &&
                   std::abs(side - corner) <= F && std::abs(corner - vertical) <= F;
          };
          if (pattern(l, ul, u, p)) dst.Write(x, y, ch, blend(l, u, p));
          if (pattern(r, ur, u, p)) dst.Write(x, y, ch, blend(r, u, p));
          if (f.antialias == 2) {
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

void PSharpness::TransformTile(int width, int height, int planesArg, int x0, int x1, int y0, int y1, uint8_t*,
                               uint8_t*, int, int) {
  const int32_t* slots = ctl_array;
  Frame f{};
  f.x0 = x0, f.x1 = x1, f.y0 = y0, f.y1 = y1, f.W = x1 - x0, f.H = y1 - y0;
  f.filterWidth = width, f.filterHeight = height;
  f.data = sData;
  f.depthFacts = {f.data.depthScale, f.data.maxValue, f.data.halfValue};
  f.planes = planesArg;
  f.channels = std::max(0, planesArg - (filterCase > 2 ? 1 : 0) - (f.data.isCMYK ? 1 : 0));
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
  f.maskDisplay = slots[slot::maskUnchanged] != 0 && isPreview;
  f.edgesDisplay = slots[slot::showEdges] != 0 && isPreview;
  {
    const int32_t packed = slots[slot::maskColor];
    int32_t rgb[3];
    for (int i = 0; i < 3; ++i) {
      const int32_t part = (packed >> (8 * i)) & 0xFF;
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
  f.smoothingWeight = std::min(66, (slots[slot::sharpenSurface] * 66) / 300);
  f.jagStep = int32_t(s * (f.antialias == 2 ? 50 : 60));
  f.flatness = int32_t(100 * s);
  f.splitMode = isPreview ? slots[slot::previewMode] : 0;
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

  // A transformer left without a channel (more workers than channels) has nothing to blur.
  const bool ownsChannel = f.lumOnly ? dealIndex == 0 : dealIndex < f.channels;
  const bool process =
      (!isPreview || f.splitActive) && f.validMethod && f.W > 0 && f.H > 0 && f.channels > 0 && ownsChannel;
  if (process) {
    if (EnsureBlurArray(f)) {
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
  const int32_t g = planesArg - (filterCase > 2 ? 1 : 0);
  const int32_t angle = tonal::GradientAngle(slots[slot::direction]);
  if (slots[slot::useGraduated] != 0 && y0 < y1 && g > 0) {
    // The ramp runs over the filter rectangle: apply-pass coordinates are the document's.
    const int32_t ox = isPreview ? 0 : filterLeft, oy = isPreview ? 0 : filterTop;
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
    const tonal::Gradient gradient = tonal::MidpointGradient(angle, width, height, slots[slot::midpoint],
                                                             slots[slot::contrast], tonal::PhotoWeight::None);
    const tonal::DepthFacts depth = tonal::DepthFactsFor(s);
    const tonal::ColumnSpan span{f.span.first - ox, f.span.last - ox, f.span.shift};
    tonal::TransformerRandom random(*this);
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

  if (!isPreview) ++bandCounter;
  cacheLeft = x0;
  cacheTop = y0;
  cacheScale = scaleX;
  cacheThreshold = f.edgeThreshold;
}
