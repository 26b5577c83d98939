// Repeats the edge pixels of the preview's image outward, so that a transformer whose windows
// reach past the image finds its edge colours there rather than whatever the buffer held.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

// In a buffer of cols x rows pixels, `rowBytes` apart, copies the pixels along each side of `image`
// (buffer coordinates, right and bottom exclusive) into the n columns or rows beyond it. The
// corners beyond both a row and a column range are left alone; nothing is written outside the
// buffer, nor read from an edge that lies outside it.
void EdgePadBuffer(uint8_t* buffer, int32_t cols, int32_t rows, ptrdiff_t rowBytes, int32_t bytesPerPixel,
                   const Rect& image, int32_t n);

// The same on the preview's source buffer, for the image as the preview transform sees it.
void EdgePadSourceBuffer(int32_t n);
