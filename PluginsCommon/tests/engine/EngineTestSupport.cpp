/*
 * Stands in for the dialog: calls from the engine are noted in one global log, and the questions
 * it asks are answered from flags a test sets there beforehand. The log lasts for the whole run,
 * so a test that counts entries clears it first.
 */
#include "EngineTestSupport.h"

#include "PluginsCommon/DialogGlue.h"

namespace enginetest {

GlueLog glue;

} // namespace enginetest

using namespace enginetest;

// A dialog glue that records.
bool DoPluginUI(ImageStatistics* statistics) {
  // Only the pointer is kept, so it is good for as long as the caller's statistics live.
  glue.dialogStatistics = statistics;
  return glue.dialogAnswer;
}
bool CheckAbort() {
  ++glue.aborts;
  return glue.abortAnswer;
}
void ReportProgress(int32_t part, int32_t whole) { glue.progress.emplace_back(part, whole); }
bool EstimatingProcessingTime() { return glue.estimating; }
void StartingProxyTransform() {}
void EndingProxyTransform(int32_t seconds) { glue.endings.push_back(seconds); }
// The log copies the text, so the caller may reuse its buffer.
void SetControlTextFM(int32_t id, const char* text) { glue.texts.emplace_back(id, text); }
void DoAbout() {}
void ReportError(int32_t code, int32_t subcode, int32_t extra) {
  glue.errors.emplace_back(code, subcode, extra);
}
// The engine draws no pane; the pane glue answers as with no dialog open.
void startSetPixel(int32_t) {}
void setPixel(int32_t, int32_t, const RGBColor&) {}
void endSetPixel(int32_t) {}
int VDBUsToPixels(int32_t) { return 0; }
int HDBUsToPixels(int32_t) { return 0; }
int getPreviewCoordX() { return 0; }
int getPreviewCoordY() { return 0; }
void setPreviewCursor(int32_t) {}

