// The Posterizer's arithmetic on integers: value levels, hue sectors, the chroma rebuilt at a
// sector's centre or turned, the black and white points and the thirteen output modes. Hues run
// 0..1023 for one turn. All divisions truncate toward zero.
#pragma once

#include <cstdint>

namespace posterize {

// The constants of one pass, from the settings and the depth's top value M (255 or 32768).
struct Steps {
  Steps(int32_t valueDivisions, int32_t hueDivisions, int32_t selectionShift, int32_t hueChange, int32_t maxValue);

  int32_t M;
  int32_t levels;  // ValD; below 1 no value quantisation
  int32_t S, h;    // level step and half step
  int32_t sectors; // HueD; below 1 no hue quantisation
  int32_t hs, hh;  // sector size and half sector
  int32_t shift;   // sh: the sector grid's rotation
  int32_t rot;     // the hue change, in 1/1024 turn
  int32_t half;    // M / 2
};

// v snapped to its level's start plus h: level 0 is [0, S], level k is (kS, (k + 1)S]. Values
// above the top level keep theirs.
int32_t QuantiseValue(const Steps& s, int32_t v);

// Hue of (c1, c2), 0..1023; a grey pixel has hue 0.
int32_t HueOf(int32_t c1, int32_t c2);

// The hue moved to the centre of its sector; a negative shift snaps nothing. A centre may exceed 1023.
int32_t SnapHue(const Steps& s, int32_t hue);

struct Chroma {
  int32_t c1, c2;
};

// The chroma rebuilt at hue u with its larger component kept.
Chroma RebuildChroma(Chroma c, int32_t hue);

// The chroma turned by `rot` (1/1024 turn).
Chroma TurnChroma(Chroma c, int32_t rot);

// The black point, then the white point, on a posterised value; the result may exceed M.
int64_t BlackAndWhitePoints(const Steps& s, int64_t p, bool black, bool white);

// Output mode `mode` of posterised p over source o; 13 and above answer o.
int64_t OutputMode(int32_t mode, int64_t p, int64_t o, int32_t M);

// r mixed over o by `amount` percent, clamped to 0..M.
int32_t MixAmount(int64_t r, int64_t o, int32_t amount, int32_t M);

} // namespace posterize
