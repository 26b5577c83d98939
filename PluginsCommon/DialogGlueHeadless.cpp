// The dialog glue of a build without a dialog: nothing is ever open, so requests are dropped,
// queries answer false, and notices go to the log.
#include <cstdio>

#include "PluginsCommon/DialogGlue.h"

bool DoPluginUI(ImageStatistics*) {
  std::fprintf(stderr, "this plug-in has no dialog: run it with --no-dialog, --set KEY=VALUE or --action FILE.json\n");
  return false;
}

bool CheckAbort() { return false; }
void ReportProgress(int32_t, int32_t) {}
bool EstimatingProcessingTime() { return false; }
void StartingProxyTransform() {}
void EndingProxyTransform(int32_t) {}
void SetControlTextFM(int32_t, const char*) {}
void DoAbout() {}

void startSetPixel(int32_t) {}
void setPixel(int32_t, int32_t, const RGBColor&) {}
void endSetPixel(int32_t) {}
int VDBUsToPixels(int32_t) { return 0; }
int HDBUsToPixels(int32_t) { return 0; }
int getPreviewCoordX() { return 0; }
int getPreviewCoordY() { return 0; }
void setPreviewCursor(int32_t) {}

void ReportError(int32_t code, int32_t subcode, int32_t extra) {
  std::fprintf(stderr, "ReportError %d, %d, 0x%08x\n", int(code), int(subcode), unsigned(extra));
}
