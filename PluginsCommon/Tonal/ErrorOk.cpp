/*
 * Writes failure notices to stderr and answers image-mode queries through the four-argument
 * GetImageStuff, discarding its scale.
 */
#include "PluginsCommon/Tonal/ErrorOk.h"

#include <cstdio>

#include "PluginsCommon/ImageMode.h"

extern "C" int ErrorOk(const char* message) {
  std::fprintf(stderr, "%s\n", message ? message : "");
  return 1;
}

void GetImageStuff(int imageMode, bool& is8Bit, int& bytesPerPixel) {
  double unusedScale = 0;
  GetImageStuff(imageMode, is8Bit, bytesPerPixel, unusedScale);
}
