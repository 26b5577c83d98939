/*
 * Applies the vignette to one tile, in 8-bit or 16-bit samples. The radial pass reads the source,
 * corrects each pixel by its distance from the centre and writes the destination. The tone
 * weighting then reads that result back and mixes it with the source, so it has to run second. A
 * preview gets its overlays last, on top of the finished pixels. The tile facts and the slots
 * choose which planes are computed, and OnFilterStart has already cleared the transparency setting
 * where the image does not allow it.
 */
#include "Plugins/Vignetting/Source/VignettingPass.h"

#include <algorithm>
#include <cmath>

#include "Plugins/Vignetting/Source/VignettingMath.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/Tonal/Overlays.h"
#include "PluginsCommon/Tonal/TonalPasses.h"
#include "PluginsCommon/Tonal/ZoneGain.h"

using tonal::ColumnSpan;
using tonal::DepthFacts;
using tonal::LoadSample;
using tonal::SaveSample;
using tonal::TileCall;
using tonal::TransformerContext;

VignettingTileData MakeVignettingTileData(int32_t imageMode, const Parameters& params, const int32_t*, bool eightBit,
                                          int32_t bytesPerPixel, double depthScale) {
  VignettingTileData data = tonal::TileFactsOf(imageMode, params, eightBit, bytesPerPixel, depthScale);
  // Bytes per pixel over bytes per sample gives the plane count: 4 bytes at 16 bits are 2 planes.
  // Clearing the mode flags along with setting isGreyLike keeps WeightPass from reading samples 1
  // and 2, which such a pixel does not have.
  if (bytesPerPixel / (eightBit ? 1 : 2) < 3) {
    data.isGreyLike = true;
    data.isRGB = data.isCMYK = data.isLab = false;
  }
  return data;
}

void MVignetting::OnFilterStart(int a, int b, int c, int d, int e, bool f) {
  if (gParams && gFilterRecord) {
    gParams->transparencyAllowed = TransparencyAllowed(gFilterRecord->imageMode, gFilterRecord->filterCase);
    // The setting is only ever cleared here; an image that allows transparency does not switch it
    // on. The base class is called afterwards and so starts with the settled value.
    if (!gParams->transparencyAllowed) gParams->useTransparency = 0;
  }
  TonalTransformer::OnFilterStart(a, b, c, d, e, f);
}

namespace {

vignetting::RadialSettings RadialSettingsOf(const int32_t* slots) {
  // The values are matched to the members of RadialSettings by position alone. All are int32_t, so
  // two swapped entries would still compile and quietly change the picture.
  return {slots[slot::radius],        slots[slot::extreme],       slots[slot::spread],
          slots[slot::contrast],      slots[slot::diffusion],     slots[slot::corners],
          slots[slot::cornerSize],    slots[slot::raiseEdges],    slots[slot::lowerEdges],
          slots[slot::brightenEdges], slots[slot::darkenEdges],   slots[slot::raiseCentre],
          slots[slot::lowerCentre],   slots[slot::brightenCentre], slots[slot::darkenCentre]};
}

// A computed sample kept in range; a value that is not a number keeps the source's.
int32_t Stored(double v, int32_t source, const DepthFacts& depth) {
  // clamp passes NaN through, and converting NaN to an integer is undefined, so this test has to
  // come first.
  if (std::isnan(v)) return source;
  // The clamped value is never negative, so adding 0.5 and truncating rounds to nearest: 99.6
  // becomes 100.1 and is stored as 100.
  return int32_t(std::clamp(v, 0.0, depth.top) + 0.5);
}

struct Planes {
  int32_t colour;       // the colour channels the radial pass computes
  int32_t transparency; // the transparency plane under transparency mode, else -1
};

template <class Sample>
void RadialPass(const vignetting::Radial& radial, Planes planes, const TileCall& call, ColumnSpan columns,
                const DepthFacts& depth, TransformerContext& context, tonal::RowProgress* progress) {
  for (int32_t y = call.top; y < call.bottom; ++y) {
    const uint8_t* o = call.src.Pixel(columns.first, y);
    // Source and destination may start at different columns, as in a split preview, so the two
    // pointers are set separately and then advance together.
    uint8_t* q = call.dst.Pixel(columns.DestinationFirst(), y);
    const double dy = radial.CentreY() - y;
    for (int32_t x = columns.first; x < columns.last; ++x, o += call.src.bytesPerPixel, q += call.dst.bytesPerPixel) {
      const double dx = radial.CentreX() - x;
      const double dist = std::sqrt(dx * dx + dy * dy);
      // One random number is drawn for every pixel, whatever branch follows, and all its planes
      // share it. The noise therefore depends on the order of the pixels and adds no colour
      // speckle of its own between channels.
      const double n = radial.Dither(context.random.Next());
      const double w = radial.CentreWeight(dist, n);
      const bool corner = radial.InCorner(dist);
      const double f = corner ? radial.CornerFactor(dist, n) : 0;
      // In transparency mode the darken steps act on the transparency plane, and colour gets only
      // the other steps.
      const bool darkenColour = planes.transparency < 0;
      for (int32_t c = 0; c < planes.colour; ++c) {
        const int32_t v = LoadSample<Sample>(o, c);
        SaveSample<Sample>(q, c, Stored(radial.Correct(v, w, corner, f, darkenColour), v, depth));
      }
      if (planes.transparency >= 0) {
        const int32_t v = LoadSample<Sample>(o, planes.transparency);
        SaveSample<Sample>(q, planes.transparency, Stored(radial.Correct(v, w, corner, f, true), v, depth));
      }
    }
    if (progress) progress->RowDone(y, call.bottom);
  }
}

// The processed pixel q mixed back towards the source o by the source's tone: p percent of q.
template <class Sample>
void WeightPass(const int32_t* slots, bool oneChannel, int32_t transparency, const TileCall& call, ColumnSpan columns,
                const DepthFacts& depth) {
  const double lights = slots[slot::lights], midtones = slots[slot::midtones], darks = slots[slot::darks];
  const tonal::ThreeZoneWeight grey(lights, midtones, darks, depth);
  const double M = depth.top, h = depth.half;
  tonal::ForEachPixel(call, columns, [&](const uint8_t* o, uint8_t* q) {
    auto mix = [&](int32_t c, double p) {
      // A percentage above 100 extrapolates away from the source: source 120, processed 100 and p
      // = 150 give 90. That is why each result is clamped before it is stored.
      return (LoadSample<Sample>(q, c) * p + LoadSample<Sample>(o, c) * (100 - p)) * 0.01;
    };
    double p;
    if (oneChannel) {
      p = grey.At(LoadSample<Sample>(o, 0));
      SaveSample<Sample>(q, 0, int32_t(std::clamp(mix(0, p), 0.0, M)));
    } else {
      // The weights add up to 255, so a grey of 100 keeps luminance 100. The tone comes from the
      // source, not from the processed pixel.
      const int32_t Y = (76 * LoadSample<Sample>(o, 0) + 150 * LoadSample<Sample>(o, 1) + 29 * LoadSample<Sample>(o, 2)) / 255;
      // Two straight lines: darks at 0, midtones around the half level, lights at the top. With
      // darks 20 and midtones 100, a luminance of half of h gives 60.
      p = Y >= h ? (M - Y) * (midtones - lights) / h + lights : Y * (midtones - darks) / h + darks;
      for (int32_t c = 0; c < 3; ++c) SaveSample<Sample>(q, c, int32_t(std::clamp(mix(c, p), 0.0, M) + 0.5));
    }
    if (transparency >= 0) SaveSample<Sample>(q, transparency, int32_t(std::clamp(mix(transparency, p), 0.0, M)));
  });
}

template <class Sample>
void Passes(const VignettingTileData& data, const int32_t* slots, const TileCall& call, TransformerContext& context,
            ColumnSpan columns, Planes planes, bool weighting) {
  const DepthFacts depth = tonal::DepthFactsFor(data.depthScale);
  const vignetting::Radial radial(RadialSettingsOf(slots), call.width, call.height, depth.top, data.isLab);
  // When the radius leaves nothing to do, the destination keeps what it held on entry, and the
  // weighting below still reads it.
  if (!radial.Keeps())
    RadialPass<Sample>(radial, planes, call, columns, depth, context, tonal::PreviewProgress(context));
  if (weighting) WeightPass<Sample>(slots, data.isGreyLike, planes.transparency, call, columns, depth);
}

} // namespace

void TransformVignettingTile(const VignettingTileData& data, const int32_t* slots, const TileCall& call,
                             TransformerContext& context) {
  if (tonal::PreviewShowsSourceOnly(context.isPreview, slots[slot::previewMode], slots[slot::liveUpdate])) return;
  const ColumnSpan columns = tonal::ProcessedColumns(context.isPreview, slots[slot::previewMode], call.left, call.right);
  // Transparency mode wants a layer; otherwise a layer's transparency plane is left alone.
  const bool layer = filtercase::IsLayer(context.filterCase);
  // Two planes are the least that leave a colour plane beside the transparency plane, which is the
  // last one.
  const bool transparencyMode = slots[slot::useTransparency] && layer && call.planes >= 2;
  const int32_t frameChannels = tonal::ColourChannels(call.planes, context.filterCase);
  const int32_t radialChannels = layer ? call.planes - 1 : call.planes;
  // Lab changes lightness only, and CMYK at most its four inks. Without a layer an RGB image's
  // fourth plane counts as colour: 4 planes give 4 channels, while a layer of 4 planes gives 3.
  const Planes planes{data.isLab ? 1 : data.isCMYK ? std::min(4, radialChannels) : radialChannels,
                      transparencyMode ? call.planes - 1 : -1};
  // Built here only to ask whether the weighting has any effect; WeightPass works out its own
  // percentages.
  const tonal::ThreeZoneWeight zones(slots[slot::lights], slots[slot::midtones], slots[slot::darks],
                                     tonal::DepthFactsFor(data.depthScale));
  if (data.is8Bit)
    Passes<uint8_t>(data, slots, call, context, columns, planes, zones.Active());
  else
    Passes<uint16_t>(data, slots, call, context, columns, planes, zones.Active());
  if (!context.isPreview) return;

  static constexpr tonal::Overlay kOverlays[] = {tonal::Overlay::ClipAlerts, tonal::Overlay::SplitDivider,
                                                 tonal::Overlay::Dropper};
  tonal::OverlaySettings overlays;
  overlays.previewMode = slots[slot::previewMode];
  overlays.alerts = tonal::MakeClipAlerts(slots[slot::blacksAlert], slots[slot::whitesAlert],
                                          slots[slot::blacksAlertColor], slots[slot::whitesAlertColor], data.depthScale);
  overlays.alerts.edges = tonal::AlertEdges::Strict;
  overlays.alerts.truncatedLuminance = true;
  overlays.greyAlerts = data.isGreyLike;
  overlays.dropperChannels = planes.colour;
  // The picked point's change of luminance is taken from the unprocessed luminance truncated.
  overlays.pickedChange = tonal::LuminanceChange::FromTruncated;
  tonal::ApplyOverlays(kOverlays, overlays, data, call, context, columns, frameChannels);
}
