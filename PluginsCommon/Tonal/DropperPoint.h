// The point the dialog's dropper picked, as the Parameters record, the controller and a pass's tile
// facts all hold it: four 32-bit words, the same bytes as the record has always had there.
#pragma once

#include <cstdint>

struct DropperPoint {
  int32_t x;     // picked image column
  int32_t y;     // picked image row
  int32_t set;   // 1 once a point was picked
  int32_t shown; // 1 once a point was picked and while its marker is drawn
};

static_assert(sizeof(DropperPoint) == 4 * sizeof(int32_t) && alignof(DropperPoint) == alignof(int32_t));
