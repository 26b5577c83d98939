// The plain functions through which the core reaches the open dialog. With no dialog open the
// requests are dropped and the queries answer 0 or false; CheckAbort works the same either way.
#pragma once

#include <cstdint>

struct ImageStatistics; // each scanning plug-in's own record

// Runs the modal dialog; true for OK. Scanning plug-ins pass their statistics.
bool DoPluginUI(ImageStatistics* statistics = nullptr);

bool CheckAbort();
void ReportProgress(int32_t part, int32_t whole);
bool EstimatingProcessingTime();
void StartingProxyTransform();
void EndingProxyTransform(int32_t seconds);
void SetControlTextFM(int32_t controlID, const char* text); // UTF-8
// The notice functions show nothing; the text goes to the log.
void DoAbout();
void ReportError(int32_t code, int32_t subcode, int32_t extra);

// Formats with printf rules (at most 1023 characters) into the dialog field mapped to `id`.
void setCtlTextv(int id, const char* format, ...) __attribute__((format(printf, 2, 3)));
