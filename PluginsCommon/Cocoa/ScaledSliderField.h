// A slider that holds a whole count of tenths or hundredths, and the numeric field beside it that
// shows the count as a decimal. The base pairing would copy whole numbers between the two; a
// controller pairs these here instead and keeps its own rule for what follows (a redraw, mostly).
#pragma once

#include <cstdint>

class PGUIControllerC;

struct ScaledSliderField {
  int32_t slider;
  int32_t field;
  double scale; // counts per shown unit: 10 or 100
  int decimals; // digits the field shows after the point

  // Gives the field its formatter; a dialog without the field goes on without it.
  void setUpField(PGUIControllerC& dialog) const;
  // A stored count on the slider and, as a decimal, in the field.
  void show(PGUIControllerC& dialog, int32_t count) const;
  // After the slider or the field changed, the other follows; false for any other tag. The field's
  // value, read in single precision, lands on the nearest count ("1.15" is 115, halves away from 0),
  // and the slider keeps it in its range.
  bool follow(PGUIControllerC& dialog, int32_t tag) const;
};
