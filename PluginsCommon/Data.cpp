/*
 * Puts the preview state back to its start for a new run: no buffers, empty sizes, default
 * magnification, dialog on. The buffer pointers are only cleared; nothing is freed here.
 */
#include "PluginsCommon/Data.h"

#include "PluginsCommon/ProxyZoom.h"

void InitData(Data* data) {
  data->proxyBuffer1 = nullptr;
  data->proxyBuffer2 = nullptr;
  data->displayBuffer = nullptr;
  data->proxyWidth = data->proxyHeight = 0;
  data->proxyMode = data->proxyPlanes = 0;
  data->bytesPerChannel = data->bytesPerPixel = data->proxyRowBytes = 0;
  data->is16Bit = 0;
  data->displayConverted = 0;
  data->displayMode = data->displayPlaneBytes = data->displayColBytes = data->displayRowBytes = 0;
  data->mapRect = Rect{};
  data->hasTransparency = 0;
  data->magIndex = kDefaultMagIndex;
  data->magnification = Presets[kDefaultMagIndex];
  data->showDialog = 1;
}
