/*
 * Draws the composition guides into one tile at a time, from the dialog's parameters and the image
 * mode. SetupTileData fills the shared sData record and the slot array, and must run before the
 * tiles, because TransformTile only reads them. TransformTile converts the frame to tile units,
 * builds a canvas limited to the rows it owns, and passes both to the drawing functions in
 * phimark. Those choose the pixels, while TileCanvas::Plot decides what is written to each plane.
 * OnFilterStart keeps the stored frame size within the area being filtered.
 */
#include "Plugins/Phimark/Source/PPhimark.h"

#include <algorithm>

#include "Platform/HostAPI/HostAPI.h"
#include "Plugins/Phimark/Source/PhimarkGuides.h"
#include "Plugins/Phimark/Source/PhimarkParameters.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/ImageMode.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/TilePixels.h"

PhimarkData PPhimark::sData;

// The flags can overlap, so their order matters: a one-plane multichannel image is both rgbLike
// and grey, takes 3 and is cut to 1 by the minimum. An RGB layer of 4 planes gives 3, which leaves
// plane 3 for transparency.
int32_t PaintedPlanes(const PhimarkData& data, int32_t planes) {
  const int32_t painted = data.cmyk ? 4 : data.rgbLike ? 3 : data.grey ? 1 : planes;
  return std::min(painted, planes);
}

namespace {

bool ModeIs(int imageMode, std::initializer_list<int> modes) {
  return std::find(modes.begin(), modes.end(), imageMode) != modes.end();
}

// Every guide pixel gets the level in the painted planes and, on a layer with transparency, the
// opaque value in the transparency plane: the same writes, in any order, as two passes would give.
struct TileCanvas {
  // The edges are inclusive: TransformTile passes bottom - 1 as the last row. Plot itself does not
  // look at them.
  phimark::Clip clip;
  ClampedTile tile;
  int32_t paintedPlanes;
  // Already in the destination's scale, not the dialog's 0 to 255.
  int32_t level;
  int32_t transparencyPlane; // -1: none
  int32_t opaque;
  int32_t neutral; // -1: every painted plane gets the level; else a Lab image's a and b get this

  // Plane 0 takes the level even in a Lab image, because it holds the lightness; only the planes
  // after it take the neutral value.
  void Plot(int32_t x, int32_t y) const {
    for (int32_t p = 0; p < paintedPlanes; ++p) tile.Write(x, y, p, neutral >= 0 && p > 0 ? neutral : level);
    if (transparencyPlane >= 0) tile.Write(x, y, transparencyPlane, opaque);
  }
};

} // namespace

void PPhimark::SetupTileData(int imageMode, const Parameters* params, int planeCount) {
  GetImageStuff(imageMode, sData.eightBit, sData.bytesPerPixel, sData.scale);
  // Replaces whatever the call above left in eightBit, so this list alone decides the flag. It
  // must stay after that call.
  sData.eightBit = ModeIs(imageMode, {plugInModeGrayScale, plugInModeRGBColor, plugInModeCMYKColor, plugInModeMultichannel,
                                      plugInModeDuotone, plugInModeLabColor});
  sData.cmyk = ModeIs(imageMode, {plugInModeCMYKColor, plugInModeCMYK64});
  sData.rgbLike = ModeIs(imageMode, {plugInModeRGBColor, plugInModeMultichannel, plugInModeLabColor, plugInModeRGB48, plugInModeLab48,
                                     plugInModeDeepMultichannel});
  // Plot treats planes 1 and 2 as a and b, so a Lab image handed over with fewer than three planes
  // is painted with the plain level.
  sData.lab = planeCount >= 3 && ModeIs(imageMode, {plugInModeLabColor, plugInModeLab48});
  sData.grey = planeCount == 1 || ModeIs(imageMode, {plugInModeGrayScale, plugInModeDuotone, plugInModeGray16,
                                                     plugInModeDuotone16});
  // The lower limit of 1 protects the divisions here. An origin of 300 at a scale of 4 becomes 75
  // in tile units.
  const int32_t scale = std::max<int32_t>(scaleX, 1);
  sData.originX = params->originX / scale;
  sData.originY = params->originY / scale;
  SetupControlArray(params);
}

void PPhimark::SetupControlArray(const Parameters* params) {
  // The lambda answers 0 for a colour parameter, since the guides are drawn from a single darkness
  // level.
  FillRowSlots(kParameterRows, *params, ctl_array, [](const RGBColor&) { return int32_t(0); });
}

void PPhimark::OnFilterStart(int, int, int, int, int, bool) {
  if (!gParams || !gFilterRecord) return;
  const Rect& r = gFilterRecord->filterRect;
  // The sizes are stored before the clamps that use them. Limiting them to 0 or more also keeps
  // the clamp bounds in order, because std::clamp is undefined when the upper bound lies below the
  // lower.
  gParams->filterHeight = std::max<int32_t>(r.bottom - r.top, 0);
  gParams->filterWidth = std::max<int32_t>(r.right - r.left, 0);
  gParams->frameHeight = std::clamp(gParams->frameHeight, 0, gParams->filterHeight);
  gParams->frameWidth = std::clamp(gParams->frameWidth, 0, gParams->filterWidth);
}

void PPhimark::TransformTile(int width, int height, int planeCount, int, int, int top, int bottom, uint8_t*,
                             uint8_t*, int, int) {
  const int32_t* ctl = ctl_array;
  const PhimarkData data = sData;
  if (updateProgress(top, height)) abort();

  const int32_t scale = std::max<int32_t>(scaleX, 1);
  phimark::GuideFrame frame;
  // The dialog's frame size is in full-size pixels and is divided by the scale: 1200 at a scale of
  // 4 becomes 300. The width and height arguments are used undivided.
  if (ctl[slot::useFrameSize]) {
    frame.width = std::max(ctl[slot::frameWidth], 0) / scale;
    frame.height = std::max(ctl[slot::frameHeight], 0) / scale;
  } else {
    frame.width = std::max(width, 0);
    frame.height = std::max(height, 0);
  }
  frame.x0 = data.originX;
  frame.y0 = data.originY;
  const phimark::LineWidths run = phimark::LineWidthsFor(ctl[slot::thickness], scale);
  frame.back = run.back;
  frame.front = run.front;
  // With live update off, a preview tile leaves before any guide is written. An apply tile ignores
  // the switch.
  if (isPreview && !ctl[slot::liveUpdate]) return;

  const ClampedTile tile = ClampedTile::Destination(*this);
  const int32_t painted = PaintedPlanes(data, planeCount);
  // Transparency is written only for a layer that has a plane beyond the painted ones; that
  // plane's index equals the painted count.
  const bool transparency = filtercase::IsLayer(filterCase) && planeCount > painted;
  // A darkness of 255 becomes 32768 in 16-bit modes, and 128 becomes 16448 after truncation. The
  // Lab middle is therefore given directly as 16384 rather than scaled from 128.
  const int32_t darkness = std::clamp(ctl[slot::darkness], 0, 255);
  // A band of an apply tile sees the whole tile's buffer but owns only its rows top..bottom - 1.
  TileCanvas canvas{.clip = {tile.left, std::max(tile.top, top), tile.right, std::min(tile.bottom, bottom - 1)},
                    .tile = tile,
                    .paintedPlanes = painted,
                    .level = int32_t(darkness * data.scale),
                    .transparencyPlane = transparency ? painted : -1,
                    .opaque = int32_t(data.scale * 255),
                    .neutral = data.lab ? (data.eightBit ? 128 : 16384) : -1};

  if (ctl[slot::goldenSection]) phimark::DrawGoldenSections(canvas, frame);
  // Pairs each switch with the set number DrawDiagonalSet expects. The numbers do not follow the
  // order of the slots, so a new switch needs its own explicit number.
  for (const auto& [slotOfSet, set] : {std::pair{slot::diagonals, 1}, {slot::apexBottom, 3}, {slot::apexLeft, 5},
                                       {slot::apexRight, 4}, {slot::apexTop, 2}})
    if (ctl[slotOfSet]) phimark::DrawDiagonalSet(canvas, frame, set);
  if (ctl[slot::harmonicTriangles]) phimark::DrawHarmonicTriangles(canvas, frame);
  const bool flipH = ctl[slot::flipHorizontal] != 0, flipV = ctl[slot::flipVertical] != 0;
  const bool rotate = ctl[slot::rotate] != 0;
  // The spiral and its sections take the same variant, which keeps the curve and the cuts in the
  // same orientation.
  const int variant = phimark::VariantOf(rotate, flipH, flipV);
  // Both flips together pass false, the same as no flip: two mirrorings make a half turn, which
  // maps a rectangle's diagonal onto itself.
  if (ctl[slot::goldenTriangles]) phimark::DrawGoldenTriangles(canvas, frame, rotate, flipH != flipV);
  if (ctl[slot::goldenSpiral]) phimark::DrawGoldenSpiral(canvas, frame, variant);
  if (ctl[slot::spiralSections]) phimark::DrawSpiralSections(canvas, frame, variant);
  if (ctl[slot::ruleOfThirds]) phimark::DrawRuleOfThirds(canvas, frame);
  // Has no switch of its own: the outline is drawn on every pass that gets this far, and the
  // setting only chooses the thin form.
  phimark::DrawOutline(canvas, frame, ctl[slot::thinOutline] != 0);
}
