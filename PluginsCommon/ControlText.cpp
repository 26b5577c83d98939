/*
 * Formats printf-style text, cut to 1023 characters, and passes it on to SetControlTextFM.
 */
#include <cstdarg>
#include <cstdio>

#include "PluginsCommon/DialogGlue.h"

void setCtlTextv(int id, const char* format, ...) {
  char text[1024] = {};
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  SetControlTextFM(id, text);
}
