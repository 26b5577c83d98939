#pragma once

#include "Proportions.h"

#include <QWidget>

#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>

class QLabel;
class QLineEdit;

namespace proportions {

enum class ItemKind { StaticText, EditText, PushButton, Line };

// One named item of a calculator window. A text item's frame is (top, left, bottom, right); a
// line runs from (top, left) to (bottom, right), both ends drawn.
struct ItemSpec {
  ItemKind kind;
  const char* name;
  int top;
  int left;
  int bottom;
  int right;
  const char* text;
};

// Creates the items in `content` in the order given, the first in front where items overlap.
void AddItems(QWidget& content, std::span<const ItemSpec> items);

// Finds an item by name, as the row methods do; a missing one is a programming error.
template <class Item>
Item& FindItem(const QWidget& window, const char* name) {
  auto* item = window.findChild<Item*>(QString::fromLatin1(name));
  if (item == nullptr) throw std::logic_error(std::string("no window item named ") + name);
  return *item;
}

// Tab and Shift-Tab move through the named items in the order given.
void ChainTabOrder(QWidget& window, std::initializer_list<const char*> names);

using RowComputation = RowValues (*)(double length);

// The window's message line: a static text item of this name beside the rows.
inline constexpr char kMessageItemName[] = "Message";

// Recomputes one row from the current input text. Text that is not a usable length marks the input
// and keeps the row's results, and the window's message line (when it has one) says what a length
// is and which length the results beside it are still those of.
void ShowRow(QLineEdit& input, QLabel& first, QLabel& second, RowComputation compute, int places);

}  // namespace proportions
