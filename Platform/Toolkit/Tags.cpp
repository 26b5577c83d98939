/*
 * Reads, writes and searches for integer tags. FindInView walks the object tree and hands tab
 * widgets to FindInTabs, which calls back for their pages; the first match ends the walk. The page
 * mode is passed down unchanged, so nested tab widgets follow the same rule.
 */
#include "Platform/Toolkit/Tags.h"

#include <QButtonGroup>
#include <QTabWidget>

namespace Toolkit {
namespace {

enum class TabPages { All, SelectedOnly };

bool HasTag(const QObject* object, int tag) {
  bool isInt = false;
  const int value = object->property(kTagProperty).toInt(&isInt);
  // A missing property converts to 0, so without isInt every untagged object would match tag 0.
  return isInt && value == tag;
}

QObject* FindInView(QWidget* view, int tag, TabPages pages);

QObject* FindInTabs(QTabWidget* tabs, int tag, TabPages pages) {
  if (pages == TabPages::SelectedOnly) {
    if (HasTag(tabs, tag)) return tabs;
    QWidget* page = tabs->currentWidget();
    // A tab widget without pages has no current widget.
    return page ? FindInView(page, tag, pages) : nullptr;
  }
  for (int i = 0; i < tabs->count(); ++i) {
    if (QObject* found = FindInView(tabs->widget(i), tag, pages)) return found;
  }
  return nullptr;
}

QObject* FindInView(QWidget* view, int tag, TabPages pages) {
  if (auto* tabs = qobject_cast<QTabWidget*>(view)) return FindInTabs(tabs, tag, pages);
  if (HasTag(view, tag)) return view;
  for (QObject* child : view->children()) {
    if (auto* group = qobject_cast<QButtonGroup*>(child)) {
      // A button group is no widget and has no view below it to search, so only its own tag is
      // compared.
      if (HasTag(group, tag)) return group;
    } else if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow()) {
      if (QObject* found = FindInView(widget, tag, pages)) return found;
    }
  }
  return nullptr;
}

} // namespace

int Tag(const QObject* object) {
  if (!object) return kNoTag;
  bool isInt = false;
  const int value = object->property(kTagProperty).toInt(&isInt);
  return isInt ? value : kNoTag;
}

void SetTag(QObject* object, int tag) { object->setProperty(kTagProperty, tag); }

QObject* ViewWithTag(QWidget* root, int tag) {
  return root ? FindInView(root, tag, TabPages::All) : nullptr;
}

QObject* ViewWithTagSelectedTabOnly(QWidget* root, int tag) {
  return root ? FindInView(root, tag, TabPages::SelectedOnly) : nullptr;
}

} // namespace Toolkit
