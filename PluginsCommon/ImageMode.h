// What a host image mode means for the pixel code: planes, bytes per pixel, depth scale.
#pragma once

// Planes of an image of the mode: 1 (grey, duotone and their 16-bit forms), 3 (RGB, Lab and their
// 16-bit forms), 4 (CMYK, CMYK 64), the host record's plane count for multichannel (7, 14). Modes
// nothing here knows (bitmap, indexed, 5, 6, above 15) answer 1.
int GetPlanes(int imageMode);

// eightBit and bytesPerPixel for modes 1..15 (multichannel counts one plane); unknown modes leave
// them as they were. scale is then 1.0 for 8-bit and 32768/255 for 16-bit data.
void GetImageStuff(int imageMode, bool& eightBit, int& bytesPerPixel, double& scale);
