#include "Plugins/Brightness/Source/DialogPane.h"

#include "PluginsCommon/DialogGlue.h"

namespace tonal {

void DialogPane::SetText(int32_t id, const char* text) { SetControlTextFM(id, text); }

// The dialog glue offers no histogram bitmap or pointer position: the pane answers as a build
// without a dialog does (no bitmap, pointer at the origin).
int32_t DialogPane::HistogramWidth(int32_t) { return 0; }
int32_t DialogPane::HistogramHeight(int32_t) { return 0; }
void DialogPane::StartHistogram(int32_t) {}
void DialogPane::SetHistogramPixel(int32_t, int32_t, const RGBColor&) {}
void DialogPane::EndHistogram(int32_t) {}
int32_t DialogPane::PointerX() { return 0; }
int32_t DialogPane::PointerY() { return 0; }
void DialogPane::SetCrosshairCursor() {}

} // namespace tonal
