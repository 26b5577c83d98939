// Settings files: the dialog's values saved by the user and loaded again later, one named value
// per Controls row, big-endian. Every failure goes to ReportError(17001, subcode, 0xdeadbeef):
// 1 writing; 2 reading (open, short file, close); 3 not a settings file; 4 newer format;
// 5 another plug-in's file; 6 a newer version of this plug-in.
#pragma once

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/LFile.h"

struct Parameters;

class PSaveParameters {
public:
  PSaveParameters() = default;
  virtual ~PSaveParameters() = default;

  LFile& File() { return file_; }

  // Throws after reporting; the entries read before a failure stay in `params`.
  void ReadParametersFromFile(Parameters& params);
  // Reports a failure and returns normally. Writes from the start and never shortens the file.
  void WriteParametersToFile(const Parameters& params);

private:
  LFile file_;
};

// True when the file at `path` was read into `params`.
int OpenSettingsFileNoUI(Parameters* params, const char* path);
// Writes into the existing, empty file at `path`; the outcome is reported, never returned.
void SaveParametersToFileNoUI(const Parameters* params, const char* path);

// The 0x00BBGGRR filed form of a colour, and back.
uint32_t EncodeSettingsColor(RGBColor color);
RGBColor DecodeSettingsColor(uint32_t value);
