/*
 * Moves panes between box layouts by widget parentage; a null or unheld widget ends each call
 * early without changes.
 */
#include "PluginsCommon/Cocoa/PaneStack.h"

#include <QBoxLayout>
#include <QLayout>

namespace panes {

namespace {

// The box layout of `widget`'s parent that holds it.
QBoxLayout* HoldingLayout(QWidget* widget) {
  QWidget* parent = widget ? widget->parentWidget() : nullptr;
  auto* layout = parent ? qobject_cast<QBoxLayout*>(parent->layout()) : nullptr;
  return layout && layout->indexOf(widget) >= 0 ? layout : nullptr;
}

} // namespace

QWidget* FindPane(QWidget* root, const QString& name) {
  if (!root) return nullptr;
  if (root->objectName() == name) return root;
  return root->findChild<QWidget*>(name);
}

void StackAfter(QWidget* place, QWidget* pane) {
  if (!place || !pane || place == pane) return;
  QBoxLayout* target = HoldingLayout(place);
  if (!target) return;
  if (QBoxLayout* from = HoldingLayout(pane)) from->removeWidget(pane);
  pane->setParent(place->parentWidget());
  // The index is looked up after the pane has left its old layout: from [pane, place] the removal
  // leaves place at 0, and the pane goes in at 1.
  target->insertWidget(target->indexOf(place) + 1, pane);
  pane->hide();
}

void ShowPane(QWidget* pane, bool shown) {
  if (pane) pane->setVisible(shown);
}

void FitWindow(QWidget* inside) {
  QWidget* window = inside ? inside->window() : nullptr;
  if (!window) return;
  // adjustSize works from the layout's size hint, which showing or hiding a pane has only marked
  // as outdated.
  if (QLayout* layout = window->layout()) layout->activate();
  window->adjustSize();
}

} // namespace panes
