// What the host's filter case says of the pixels a pass works on. Filters ask these questions
// instead of comparing case numbers: the numbers mean a flat image (1, 2), a floating selection
// (3) and a layer with editable (4, 5) or protected (6, 7) transparency, each without and with a
// selection.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

namespace filtercase {

// The last plane of every pixel is a transparency plane: a floating selection or a layer.
constexpr bool HasTransparencyPlane(int32_t filterCase) { return filterCase > filterCaseFlatImageWithSelection; }

// A layer with transparency, editable or protected; a floating selection is not one.
constexpr bool IsLayer(int32_t filterCase) { return filterCase >= filterCaseEditableTransparencyNoSelection; }

// A layer whose transparency the filter may change.
constexpr bool HasEditableTransparency(int32_t filterCase) {
  return filterCase == filterCaseEditableTransparencyNoSelection ||
         filterCase == filterCaseEditableTransparencyWithSelection;
}

// A layer whose transparency the filter must keep; its colours stay editable.
constexpr bool HasProtectedTransparency(int32_t filterCase) {
  return filterCase == filterCaseProtectedTransparencyNoSelection ||
         filterCase == filterCaseProtectedTransparencyWithSelection;
}

// Part of the image is selected (a floating selection is all selection).
constexpr bool HasSelection(int32_t filterCase) {
  return filterCase == filterCaseFlatImageWithSelection || filterCase == filterCaseFloatingSelection ||
         filterCase == filterCaseEditableTransparencyWithSelection ||
         filterCase == filterCaseProtectedTransparencyWithSelection;
}

// The planes before the transparency plane, when the case has one.
constexpr int32_t ColourPlanes(int32_t planes, int32_t filterCase) {
  return HasTransparencyPlane(filterCase) ? planes - 1 : planes;
}

// The same flat image, with or without its selection, for a pass whose pixels carry no
// transparency plane.
constexpr int32_t FlatCaseOf(int32_t filterCase) {
  return HasSelection(filterCase) ? filterCaseFlatImageWithSelection : filterCaseFlatImageNoSelection;
}

} // namespace filtercase
