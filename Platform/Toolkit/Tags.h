// Integer tags: the dynamic property "tag" of a widget or button group (a matrix), set in the
// layout file or by a custom class. Controllers address their controls by tag only.
#pragma once

#include <QObject>
#include <QWidget>

namespace Toolkit {

inline constexpr char kTagProperty[] = "tag";
inline constexpr int kNoTag = -1; // what an untagged view answers

int Tag(const QObject* object); // kNoTag for null or untagged objects
void SetTag(QObject* object, int tag);

// Depth-first, pre-order from `root` (itself first) through child widgets, EVERY page of each
// tab widget and the button groups (matrices; their buttons are found where they sit among the
// widgets); a tab widget's own tag is never compared. Only objects that carry a tag match; other
// windows (sheets, the about box) are not searched. Answers a widget or a QButtonGroup, or null.
QObject* ViewWithTag(QWidget* root, int tag);

// The toolkit's own lookup: like ViewWithTag, but of each tab widget it sees the widget itself
// and only its selected page, as a window shows them.
QObject* ViewWithTagSelectedTabOnly(QWidget* root, int tag);

template <class T>
T* ViewWithTag(QWidget* root, int tag) {
  return qobject_cast<T*>(ViewWithTag(root, tag));
}

} // namespace Toolkit
