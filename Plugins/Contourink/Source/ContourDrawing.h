// The Contourink transformer's work without the framework around it: the edge test of each pixel by
// one of three methods, the painting of lines and background, and the clean-ups of the edge map
// followed by the repaint from it.
#pragma once

#include <cstdint>
#include <vector>

#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

namespace contourink {

// The facts of one pass, written before the bands start and only read while they run.
struct ContourFacts {
  float scale = 1;          // 1, or 128.50197 for 16-bit samples, in single precision
  int32_t lineWidth = 1;    // at least 1
  int32_t maxValue = 255;   // M: 255 or 32768
  int32_t imageMode = plugInModeRGBColor;
  bool transparentBackground = false; // asked for, on a layer with editable transparency
};

// The facts of a pass from the image mode, the settings and the preview's reduction (1 when applying).
ContourFacts FactsOf(int32_t imageMode, int32_t width, bool transparentBackground, int32_t reduction);

// One call: the range (right and bottom exclusive) over the tile that the four views cover. The
// two maps use the first sample of each pixel; a map without an origin is missing, and then the
// clean-up is left out.
struct ContourCall {
  int32_t planes;
  int32_t left, right, top, bottom;
  tonal::TileView src, dst, edgeMap, secondMap;
  bool isPreview = false;
  int32_t filterCase = filterCaseFlatImageNoSelection;
  tonal::RowProgress* progress = nullptr; // hears of each row of the edge test; may throw to cancel
  int32_t progressTotal = 0;
};

// The thresholds of a pass: T for the neighbour tests, N for the noise filter, g the Laplacian's gain.
struct Thresholds {
  int32_t T, N, g;
};
Thresholds ThresholdsOf(const ContourFacts& facts, const int32_t* slots);

// A slot's packed 8-bit colour at the pass's depth: each byte times the scale, truncated.
struct Colour {
  int32_t r, g, b;
};
Colour ColourOf(int32_t packed, float scale);

// The map's area: destination columns and rows, right and bottom exclusive.
struct MapArea {
  int32_t left, right, top, bottom;
};
// Clean-up `method` (1 to 4; others do nothing) of the edge map over `area`, in place; widening and
// narrowing write the second map. Reads outside the area take the nearest entry inside it.
void CleanUpMap(int32_t method, const tonal::TileView& edgeMap, const tonal::TileView& secondMap, MapArea area);

// How many rows and columns past a pixel its result reads: the edge test's reach (1 for the
// Laplacian, the line width for the others), and the clean-up's (1 per pass that looks at a
// neighbour; corner removal's chains along a row aside, which reach across the whole row).
int32_t EdgeReach(int32_t edgeMethod, int32_t lineWidth);
int32_t CleanUpReach(int32_t cleanUp);

// What one call needs besides its buffers, kept from call to call: the edge decisions of a row,
// the edge map as bits and the rows' luminances.
class DrawScratch {
public:
  // Room for rows of `width` pixels of `samples` samples, and the luminances of `rows` rows, so
  // that no later call allocates.
  void Reserve(int32_t width, int32_t samples, int32_t rows);

  std::vector<uint8_t> edges;       // a row's decisions, one byte per pixel
  std::vector<int32_t> values;      // a row's Laplacian values, three per pixel
  std::vector<uint8_t> differences; // a row's sample differences, with room for a whole vector more
  std::vector<uint16_t> luminance;  // the luminances of every source row of a call
  std::vector<uint64_t> maps[2];    // the edge map and the clean-ups' second map, a bit per pixel
  std::vector<uint64_t> words;      // the clean-ups' working rows
};

// One strip of the apply pass: its rows [top, bottom) over the filter rectangle's full width
// [left, right) are drawn into `dst`, from `src`, which holds them with the rows around them that
// the edge test and the clean-ups reach (as far as the filter rectangle goes). Its result is the
// one a single call over the whole filter rectangle gives for those rows: the filter rectangle's
// first row is the Laplacian's first row, and the map is clamped only at the filter rectangle's
// left and right edges and at rows the strip's rows never reach.
struct ContourStrip {
  int32_t planes;
  int32_t left, right, top, bottom;
  int32_t firstRow; // the filter rectangle's
  tonal::TileView src, dst;
  int32_t filterCase = filterCaseFlatImageNoSelection;
  tonal::RowProgress* progress = nullptr; // hears of each row computed
};

void DrawContours(const ContourFacts& facts, const int32_t* slots, const ContourCall& call);
void DrawStrip(const ContourFacts& facts, const int32_t* slots, const ContourStrip& strip, DrawScratch& scratch);

} // namespace contourink
