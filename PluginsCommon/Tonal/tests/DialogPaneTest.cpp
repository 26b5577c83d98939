// The tonal steps' pane reaches the dialog through the glue: each request goes to its own glue
// function with its arguments, each answer comes back. The glue here records in place of a dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PluginsCommon/Tonal/DialogPane.h"
#include "PluginsCommon/DialogGlue.h"

namespace {

// Filled by the recording glue functions below, one string per call in call order. A missing,
// extra, repeated or swapped call, or a wrong argument, therefore shows when the test compares the
// whole list.
std::vector<std::string> calls;

void Called(const std::string& call) { calls.push_back(call); }

} // namespace

// The glue functions sit outside the unnamed namespace: with internal linkage they would not be
// the ones the pane's code links to.
bool DoPluginUI(ImageStatistics*) { return false; }
bool CheckAbort() { return false; }
void ReportProgress(int32_t, int32_t) {}
bool EstimatingProcessingTime() { return false; }
void StartingProxyTransform() {}
void EndingProxyTransform(int32_t) {}
void SetControlTextFM(int32_t id, const char* text) { Called("text " + std::to_string(id) + " " + text); }
void DoAbout() {}
void ReportError(int32_t, int32_t, int32_t) {}
void startSetPixel(int32_t pane) { Called("start " + std::to_string(pane)); }
void setPixel(int32_t x, int32_t y, const RGBColor& c) {
  Called("pixel " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(c.red) + "/" +
         std::to_string(c.green) + "/" + std::to_string(c.blue));
}
void endSetPixel(int32_t pane) { Called("end " + std::to_string(pane)); }
// The four queries answer different numbers, so an answer taken from the wrong one shows. They
// leave `calls` alone, which keeps the expected list to the requests that write.
int VDBUsToPixels(int32_t) { return 64; }
int HDBUsToPixels(int32_t) { return 256; }
int getPreviewCoordX() { return 17; }
int getPreviewCoordY() { return 23; }
void setPreviewCursor(int32_t cursor) { Called("cursor " + std::to_string(cursor)); }

namespace {

TEST(DialogPane, RequestsReachTheGlueAndAnswersComeBack) {
  calls.clear();
  tonal::DialogPane pane;
  EXPECT_EQ(pane.HistogramWidth(16), 256);
  EXPECT_EQ(pane.HistogramHeight(16), 64);
  EXPECT_EQ(pane.PointerX(), 17);
  EXPECT_EQ(pane.PointerY(), 23);
  pane.StartHistogram(16);
  pane.SetHistogramPixel(3, 5, RGBColor{140, 0, 255});
  pane.EndHistogram(16);
  pane.SetText(200, "12");
  pane.SetCrosshairCursor();
  // SetCrosshairCursor takes no argument; the 2 is the cursor number it hands to the glue.
  const std::vector<std::string> expected = {"start 16", "pixel 3,5 140/0/255", "end 16", "text 200 12",
                                             "cursor 2"};
  EXPECT_EQ(calls, expected);
}

} // namespace
