/*
 * Forwards each pane request to one dialog-glue function and keeps no state of its own. Callers
 * therefore keep the order: SetHistogramPixel names no control, so pixel writes belong between
 * StartHistogram and EndHistogram for the histogram being drawn.
 */
#include "PluginsCommon/Tonal/DialogPane.h"

#include "PluginsCommon/DialogGlue.h"

namespace tonal {

namespace {

constexpr int32_t kCrossCursor = 2;

} // namespace

void DialogPane::SetText(int32_t id, const char* text) { SetControlTextFM(id, text); }
int32_t DialogPane::HistogramWidth(int32_t ctl) { return HDBUsToPixels(ctl); }
int32_t DialogPane::HistogramHeight(int32_t ctl) { return VDBUsToPixels(ctl); }
void DialogPane::StartHistogram(int32_t ctl) { startSetPixel(ctl); }
void DialogPane::SetHistogramPixel(int32_t x, int32_t y, const RGBColor& color) { setPixel(x, y, color); }
void DialogPane::EndHistogram(int32_t ctl) { endSetPixel(ctl); }
int32_t DialogPane::PointerX() { return getPreviewCoordX(); }
int32_t DialogPane::PointerY() { return getPreviewCoordY(); }
void DialogPane::SetCrosshairCursor() { setPreviewCursor(kCrossCursor); }

} // namespace tonal
