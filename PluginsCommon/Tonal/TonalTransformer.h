// The image transformer every tonal filter uses: one per band of the apply pass, one for the
// preview. It fills the control slots, sets up the pass's image facts, hands each TransformTile
// call to the filter's pass with the transformer's generator, progress and dialog pane, seeds the
// generator at the start of a pass and answers the pointer read-out. What differs between the
// filters comes in through `Pass`:
//   Pass::Data                                        the image facts of one pass: TileFacts and
//                                                     what the filter adds
//   Pass::FillControlSlots(const Parameters&, int32_t* slots)
//   Pass::MakeTileData(int32_t imageMode, const Parameters&, const int32_t* slots, bool eightBit,
//                      int32_t bytesPerPixel, double depthScale)
//   Pass::Transform(const Data&, int32_t* slots, const TileCall&, TransformerContext&)
#pragma once

#include <cstdint>

#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/MTileTransformer.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/Tonal/DialogPane.h"
#include "PluginsCommon/Tonal/DropperPoint.h"
#include "PluginsCommon/Tonal/FilterSeed.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "PluginsCommon/Tonal/PixelReadout.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

namespace tonal {

// One TransformTile call: its arguments, with the two buffers as views bounded by the tile buffer.
struct TileCall {
  int32_t width, height, planes;
  int32_t left, right, top, bottom;
  TileView src;
  TileView dst;
};

// Answers the preview's progress report after each row; throws to cancel.
class RowProgress {
 public:
  virtual void RowDone(int32_t row, int32_t total) = 0;

 protected:
  ~RowProgress() = default;
};

// What one transformer brings to a call.
struct TransformerContext {
  bool isPreview;
  int32_t filterCase;
  int32_t scale; // preview reduction factor, 1 in the apply pass
  RandomSource& random;
  PreviewPane& pane;
  RowProgress& progress;
  ReadoutValues& readout; // the last picked point's read-out
};

// The samples of a pass: from the image mode (GetImageStuff), the pixel size widened to its planes.
struct PixelFormat {
  bool eightBit;
  int32_t bytesPerPixel;
  double depthScale; // 1 or 32768 / 255
};

PixelFormat PixelFormatOf(int imageMode, int planes);

// The facts of one pass that every tonal filter's tile data starts with.
struct TileFacts {
  int32_t bytesPerPixel = 0;
  double depthScale = 1;   // 1 or 32768 / 255
  int32_t maxValue = 255;  // 255 or 32768
  DropperPoint dropper = {};
  bool is8Bit = true;
  bool isRGB = false;
  bool isCMYK = false;
  bool isLab = false;
  bool isGreyLike = false; // one lightness channel: grey, duotone and Lab

  // The one-channel images other than Lab.
  bool IsGreyOrDuotone() const { return isGreyLike && !isLab; }
};

inline ImageKind KindOf(const TileFacts& facts) {
  return KindFrom(facts.isRGB, facts.isCMYK, facts.isLab, facts.isGreyLike);
}

template <class Params>
TileFacts TileFactsOf(int32_t imageMode, const Params& params, bool eightBit, int32_t bytesPerPixel,
                      double depthScale) {
  const ImageModeFlags flags = ImageModeFlagsOf(imageMode);
  DropperPoint dropper{};
  if constexpr (requires { params.dropper; }) dropper = params.dropper; // a filter without a dropper has none
  return {bytesPerPixel,
          depthScale,
          int32_t(255 * depthScale),
          dropper,
          eightBit,
          flags.isRGB,
          flags.isCMYK,
          flags.isLab,
          flags.isGreyLike};
}

// A filter's tile data with the shared facts filled in and the rest zero, for the filter to fill.
template <class Data, class Params>
Data TileDataOf(int32_t imageMode, const Params& params, bool eightBit, int32_t bytesPerPixel, double depthScale) {
  Data d{};
  static_cast<TileFacts&>(d) = TileFactsOf(imageMode, params, eightBit, bytesPerPixel, depthScale);
  return d;
}

// Channels the framing steps touch: a transparency plane stays as it is.
inline int32_t ColourChannels(int32_t planes, int32_t filterCase) { return filtercase::ColourPlanes(planes, filterCase); }

// The preview's progress; the apply pass reports none.
inline RowProgress* PreviewProgress(TransformerContext& context) {
  return context.isPreview ? &context.progress : nullptr;
}

// What a tile call of a filter with the graduated effect works out before its passes.
struct GraduatedTileFrame {
  DepthFacts depth;
  bool sourceOnly;    // the preview shows the source alone
  ColumnSpan columns; // processed columns and where they land
  int32_t channels;   // the channels the framing steps touch
  int32_t angle;      // the gradient's angle, from the wrapped direction
};

GraduatedTileFrame GraduatedTileFrameOf(double depthScale, int32_t previewMode, int32_t liveUpdate,
                                        int32_t gradDirection, const TileCall& call,
                                        const TransformerContext& context);

// step(o, q, x, y) for each pixel of the processed columns, rows top to bottom: source column x
// goes to destination column x + shift. rowDone(y) follows each row.
template <class PixelStep, class RowDone>
void ForEachPixelAt(const TileCall& call, ColumnSpan columns, PixelStep step, RowDone rowDone) {
  for (int32_t y = call.top; y < call.bottom; ++y) {
    const uint8_t* o = call.src.Pixel(columns.first, y);
    uint8_t* q = call.dst.Pixel(columns.DestinationFirst(), y);
    for (int32_t x = columns.first; x < columns.last; ++x) {
      step(o, q, x, y);
      o += call.src.bytesPerPixel;
      q += call.dst.bytesPerPixel;
    }
    rowDone(y);
  }
}

// step(o, q) for each pixel of the processed columns, rows top to bottom. `progress` hears of each
// finished row, out of `total` rows (the call's bottom when 0).
template <class PixelStep>
void ForEachPixel(const TileCall& call, ColumnSpan columns, PixelStep step, RowProgress* progress = nullptr,
                  int32_t total = 0) {
  ForEachPixelAt(
      call, columns, [&](const uint8_t* o, uint8_t* q, int32_t, int32_t) { step(o, q); },
      [&](int32_t y) {
        if (progress) progress->RowDone(y, total != 0 ? total : call.bottom);
      });
}

// The pass functions of a filter whose control slots are its rows' and whose tile data is the shared
// facts alone.
template <const auto& Rows>
void FillSlotsFromRows(const Parameters& params, int32_t* controlSlots) {
  FillRowSlots(Rows, params, controlSlots, PackColor);
}
template <class Params>
TileFacts FactsOnlyTileData(int32_t imageMode, const Params& params, const int32_t*, bool eightBit,
                            int32_t bytesPerPixel, double depthScale) {
  return TileFactsOf(imageMode, params, eightBit, bytesPerPixel, depthScale);
}

// A filter's pass functions as the transformer calls them. MakeTileData answers everything but the
// control slots; `eightBit`, `bytesPerPixel` and `depthScale` come from the image mode
// (GetImageStuff) with the pixel size widened to the pass's planes.
template <class TileData, auto FillSlots, auto MakeData, auto TransformTile>
struct PassFunctions {
  using Data = TileData;
  static constexpr auto FillControlSlots = FillSlots;
  static constexpr auto MakeTileData = MakeData;
  static constexpr auto Transform = TransformTile;
};

template <class Pass>
class TonalTransformer : public MTileTransformer, private RandomSource, private RowProgress {
public:
  using Data = typename Pass::Data;

  explicit TonalTransformer(bool isPreview) : MTileTransformer(isPreview, 1, 1) {}

  void SetupTileData(int imageMode, const Parameters* params, int planes) override {
    SetupControlArray(params);
    const PixelFormat format = PixelFormatOf(imageMode, planes);
    *tileData = Pass::MakeTileData(imageMode, *params, ctl_array, format.eightBit, format.bytesPerPixel,
                                   format.depthScale);
  }
  void SetupControlArray(const Parameters* params) override { Pass::FillControlSlots(*params, ctl_array); }
  void TransformTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                     uint8_t* dst, int srcRowBytes, int dstRowBytes) override {
    DialogPane pane;
    TransformerContext context{isPreview, filterCase, scaleX, *this, pane, *this, readout};
    Pass::Transform(*tileData, ctl_array,
                    Call(width, height, planes, left, right, top, bottom, src, dst, srcRowBytes, dstRowBytes),
                    context);
  }
  void OnFilterStart(int, int, int, int, int, bool) override { rst(FilterStartSeed()); }
  void OnCtl(int, int, int planes, int left, int right, int top, int bottom, uint8_t*, uint8_t*, int,
             int) override {
    DialogPane pane;
    if (!src_image || !dest_image) left = right = top = bottom = -1;
    ShowPointerReadout(KindOf(*tileData), DepthFactsFor(tileData->depthScale).top,
                       BufferView(src_image, tile_left, tile_top, src_rowbytes),
                       BufferView(dest_image, tile_left, tile_top, dest_rowbytes), planes, left, right, top, bottom,
                       readout, pane, ReadoutMeasureOf());
  }

  // Written by the first transformer's SetupTileData before any band runs; read-only after.
  static Data sData;

  Data* tileData = &sData;
  ReadoutValues readout{}; // the last picked point, shown while the pointer is elsewhere

protected:
  TileCall Call(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                uint8_t* dst, int srcRowBytes, int dstRowBytes) const {
    return {width, height, planes, left, right, top, bottom, BufferView(src, left, top, srcRowBytes),
            BufferView(dst, left, top, dstRowBytes)};
  }

private:
  // A pass names its read-out's measure with `kReadoutMeasure`; the luminance otherwise.
  static constexpr ReadoutMeasure ReadoutMeasureOf() {
    if constexpr (requires { Pass::kReadoutMeasure; })
      return Pass::kReadoutMeasure;
    else
      return ReadoutMeasure::Luminance;
  }
  TileView BufferView(uint8_t* origin, int32_t x, int32_t y, int32_t rowBytes) const {
    return {origin, x, y, rowBytes, tileData->bytesPerPixel, tileData->is8Bit,
            VRect{tile_top, tile_left, tile_bottom + 1, tile_right + 1}};
  }
  int32_t Next() override { return Rand_Internal(); }
  void RowDone(int32_t row, int32_t total) override {
    if (updateProgress(row, total)) abort();
  }
};

template <class Pass>
typename Pass::Data TonalTransformer<Pass>::sData{};

} // namespace tonal
