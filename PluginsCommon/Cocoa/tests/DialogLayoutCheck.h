// Checks a shown plug-in dialog against the suite's layout convention (LAYOUT.md): it fits a
// 1366 x 768 screen, the preview is on the left or at the top, and OK, the default button, ends
// the bottom row after Cancel. Answers one line per rule broken; empty when the dialog conforms.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <string>
#include <vector>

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
  auto box = [dialog](QWidget* w) { return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()); };
  const QRect previewBox = box(preview), okBox = box(ok), cancelBox = box(cancel);
  if (previewBox.width() < 402 || previewBox.height() < 302) violations.push_back("preview below 402 x 302");
  if (previewBox.left() >= dialog->width() / 2 && previewBox.top() >= dialog->height() / 2) {
    violations.push_back("preview neither on the left nor at the top");
  }
  if (okBox.top() <= previewBox.bottom()) violations.push_back("OK not below the preview");
  if (okBox.left() <= cancelBox.right()) violations.push_back("OK not after Cancel");
  if (okBox.right() < dialog->width() - 32) violations.push_back("OK not at the right edge");
  if (!ok->isDefault()) violations.push_back("OK not the default button");
  return violations;
}
