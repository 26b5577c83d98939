// Colours on the three scales the dialog meets: the host's 16-bit 0..32768 (PS in the names), the
// toolkit's 16-bit 0..65535 (Mac) and 8-bit 0..255, and toolkit colour objects.
//
// "Single precision": the product or quotient is rounded to a float before 0.5 is added in double
// precision and the sum truncated; the filed and scripted values depend on that exact rounding.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"
#include "Platform/Toolkit/Colors.h"

RGBColor ConvertPSToMac16bit(RGBColor color);
RGBColor Convert8bitTo16bitPSRGB(int32_t r, int32_t g, int32_t b);
int32_t Rval(RGBColor color);
int32_t Gval(RGBColor color);
int32_t Bval(RGBColor color);
// The host scale of one toolkit-scale channel, as a colour swatch answers it.
uint16_t ConvertMacToPS16bit(uint16_t channel);

RGBColor RGBColorPSFromNSColor(const Toolkit::Color& color);
Toolkit::Color NSColorFromRGBColorPS(RGBColor color);
Toolkit::Color NSColorFromRGBColor(RGBColor color); // channels hold 0..255
