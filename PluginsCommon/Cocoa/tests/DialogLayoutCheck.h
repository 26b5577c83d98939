// Checks a shown plug-in dialog against the suite's layout convention (LAYOUT.md): it fits a
// 1366 x 768 screen, the preview is on the left or at the top, OK, the default button, ends the
// bottom row after Cancel, and sliders one above the other start at one x on every tab page, with
// their fields at one x. Answers one line per rule broken; empty when the dialog conforms.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QRect>
#include <QSlider>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace dialog_layout_check {

struct SliderPlace {
  std::string name;
  QRect slider;
  int fieldLeft = -1; // none
};

inline QRect Box(QDialog* dialog, QWidget* w) { return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()); }

// The sliders the current pages show, with the field or swatch tagged 1000 above each.
inline void CollectSliders(QDialog* dialog, std::vector<SliderPlace>& places) {
  std::vector<QWidget*> tagged;
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    if (w->property("tag").isValid() && w->isVisibleTo(dialog)) tagged.push_back(w);
  }
  for (QWidget* w : tagged) {
    const int tag = w->property("tag").toInt();
    if (!qobject_cast<QSlider*>(w) || tag == 3000) continue;
    SliderPlace place{w->objectName().toStdString(), Box(dialog, w)};
    for (QWidget* field : tagged) {
      if (field->property("tag").toInt() == tag + 1000) place.fieldLeft = Box(dialog, field).left();
    }
    places.push_back(place);
  }
}

// Every page of every tab view in turn, the tab views it sits in turned to it; the pages shown
// before are shown again after.
inline std::vector<SliderPlace> SlidersOnEveryPage(QDialog* dialog) {
  const QList<QTabWidget*> tabViews = dialog->findChildren<QTabWidget*>();
  std::vector<int> shown;
  for (QTabWidget* tabs : tabViews) shown.push_back(tabs->currentIndex());
  std::vector<SliderPlace> places;
  CollectSliders(dialog, places);
  for (QTabWidget* tabs : tabViews) {
    for (QWidget* w = tabs; w && w != dialog; w = w->parentWidget()) {
      auto* outer = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
      if (outer && outer->indexOf(w) >= 0) outer->setCurrentWidget(w);
    }
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      CollectSliders(dialog, places);
    }
  }
  for (qsizetype i = 0; i < tabViews.size(); ++i) tabViews[i]->setCurrentIndex(shown[size_t(i)]);
  return places;
}

} // namespace dialog_layout_check

// Sliders that share a column of the dialog (their spans overlap) start at one x on every tab
// page, and so do their fields.
inline std::vector<std::string> SliderColumnViolations(QDialog* dialog) {
  std::vector<std::string> violations;
  const auto places = dialog_layout_check::SlidersOnEveryPage(dialog);
  for (size_t i = 0; i < places.size(); ++i) {
    for (size_t j = i + 1; j < places.size(); ++j) {
      const auto &a = places[i], &b = places[j];
      const bool sameColumn = a.slider.left() <= b.slider.right() && b.slider.left() <= a.slider.right();
      const bool fieldsApart = a.fieldLeft >= 0 && b.fieldLeft >= 0 && a.fieldLeft != b.fieldLeft;
      const std::string violation = a.name + " and " + b.name + " not lined up";
      if (sameColumn && (a.slider.left() != b.slider.left() || fieldsApart) &&
          std::find(violations.begin(), violations.end(), violation) == violations.end()) {
        violations.push_back(violation);
      }
    }
  }
  return violations;
}

inline std::vector<std::string> DialogLayoutViolations(QDialog* dialog) {
  std::vector<std::string> violations;
  const QSize size = dialog->frameGeometry().size();
  if (size.width() > 1366 || size.height() > 768 - 60) violations.push_back("larger than 1366 x 708");
  QWidget* preview = nullptr;
  for (QWidget* child : dialog->findChildren<QWidget*>()) {
    if (child->property("tag").toInt() == 10000) preview = child;
  }
  auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("okButton"));
  auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"));
  if (!preview || !ok || !cancel) {
    violations.push_back("no preview, okButton or cancelButton");
    return violations;
  }
  auto box = [dialog](QWidget* w) { return dialog_layout_check::Box(dialog, w); };
  const QRect previewBox = box(preview), okBox = box(ok), cancelBox = box(cancel);
  if (previewBox.width() < 402 || previewBox.height() < 302) violations.push_back("preview below 402 x 302");
  if (previewBox.left() >= dialog->width() / 2 && previewBox.top() >= dialog->height() / 2) {
    violations.push_back("preview neither on the left nor at the top");
  }
  if (okBox.top() <= previewBox.bottom()) violations.push_back("OK not below the preview");
  if (okBox.left() <= cancelBox.right()) violations.push_back("OK not after Cancel");
  if (okBox.right() < dialog->width() - 32) violations.push_back("OK not at the right edge");
  if (!ok->isDefault()) violations.push_back("OK not the default button");
  for (std::string& v : SliderColumnViolations(dialog)) violations.push_back(std::move(v));
  return violations;
}
