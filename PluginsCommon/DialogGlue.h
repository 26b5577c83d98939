// The plain functions through which the core reaches the open dialog. With no dialog open the
// requests are dropped and the queries answer 0 or false; CheckAbort works the same either way.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

struct ImageStatistics; // each scanning plug-in's own record

// Runs the modal dialog; true for OK. Scanning plug-ins pass their statistics.
bool DoPluginUI(ImageStatistics* statistics = nullptr);

bool CheckAbort();
void ReportProgress(int32_t part, int32_t whole);
bool EstimatingProcessingTime();
void StartingProxyTransform();
void EndingProxyTransform(int32_t seconds);
// The end of a preview pass: the bar fills, then clears, and the estimate (0: none) is shown.
inline void EndProxyPass(int32_t rows, int32_t seconds) {
  ReportProgress(rows, rows);
  ReportProgress(0, rows);
  EndingProxyTransform(seconds);
}
void SetControlTextFM(int32_t controlID, const char* text); // UTF-8
// The notice functions show nothing; the text goes to the log.
void DoAbout();
void ReportError(int32_t code, int32_t subcode, int32_t extra);

// Formats with printf rules (at most 1023 characters) into the dialog field mapped to `id`.
void setCtlTextv(int id, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The plug-ins' read-out and histogram panes. The pane argument names the caller's histogram pane;
// there is one histogram view (tag 3403).
void startSetPixel(int32_t pane);
void setPixel(int32_t x, int32_t y, const RGBColor& color); // channels 0..255; outside points are ignored
void endSetPixel(int32_t pane);
int VDBUsToPixels(int32_t pane);
int HDBUsToPixels(int32_t pane);

// The image point under the pointer (reduced pixels below 1:1), relative to the filter rectangle.
int getPreviewCoordX();
int getPreviewCoordY();
void setPreviewCursor(int32_t cursorID); // 2: the cross cursor
