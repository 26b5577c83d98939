/*
 * Builds a window's widgets from item tables and refreshes one result row on request. AddItems
 * gives each widget its object name, and the lookups in FindItem, ChainTabOrder and Tell depend on
 * those names, so items must be added first. ShowRow parses the input, marks it and updates the
 * message, and only then computes and writes the two results. Dynamic properties on the widgets
 * remember which length the results belong to and which input the message is about.
 */
#include "WindowItems.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace proportions {
namespace {

constexpr char kInvalidStyle[] = "QLineEdit { background: #ffe3e3; border: 1px solid #c62828; }";
constexpr char kInvalidHint[] = "Not a length: type a number such as 100 or 12.5";
// The length the results beside an input were computed from.
constexpr char kShownLength[] = "shownLength";
// The input a window's message speaks about.
constexpr char kMessageFor[] = "messageFor";

QWidget* MakeItem(QWidget& content, const ItemSpec& spec) {
  const QString text = QString::fromUtf8(spec.text);
  switch (spec.kind) {
    case ItemKind::StaticText:
      return new QLabel(text, &content);
    case ItemKind::EditText:
      return new QLineEdit(text, &content);
    case ItemKind::PushButton:
      return new QPushButton(text, &content);
    case ItemKind::Line: {
      auto* line = new QFrame(&content);
      line->setFrameShape(spec.top == spec.bottom ? QFrame::HLine : QFrame::VLine);
      line->setFrameShadow(QFrame::Plain);
      return line;
    }
  }
  // Each enumerator returns from the switch, so only a value outside the enumeration gets here.
  throw std::logic_error("unknown item kind");
}

QRect ItemGeometry(const ItemSpec& spec) {
  // The two-corner QRect includes both ends, so a line with top and bottom both 79 is one pixel
  // high instead of empty.
  if (spec.kind == ItemKind::Line) return QRect(QPoint(spec.left, spec.top), QPoint(spec.right, spec.bottom));
  return QRect(spec.left, spec.top, spec.right - spec.left, spec.bottom - spec.top);
}

void MarkInput(QLineEdit& input, bool invalid) {
  input.setProperty("invalid", invalid);
  input.setStyleSheet(invalid ? kInvalidStyle : "");
  input.setToolTip(invalid ? kInvalidHint : "");
}

// The message line holds one line: a long input is shown by its start.
QString Shortened(const QString& text) {
  constexpr int kShown = 10;
  return text.size() <= kShown ? text : text.left(kShown - 1) + QChar(0x2026);
}

// What the window says about the input: what it expects, and which length the results still show.
void Tell(QLineEdit& input, bool invalid) {
  QWidget* content = input.parentWidget();
  auto* message = content ? content->findChild<QLabel*>(QString::fromLatin1(kMessageItemName)) : nullptr;
  if (message == nullptr) return;
  if (invalid) {
    // The two-argument arg fills both places in one pass, so a typed "%2" stays plain text.
    message->setText(QStringLiteral("\u201C%1\u201D is not a length: type a number like 12.5 (results for %2)")
                         .arg(Shortened(input.text()), input.property(kShownLength).toString()));
    message->setProperty(kMessageFor, input.objectName());
  } else if (message->property(kMessageFor).toString() == input.objectName()) {
    message->clear();
  }
}

}  // namespace

void AddItems(QWidget& content, std::span<const ItemSpec> items) {
  for (const ItemSpec& spec : items) {
    QWidget* item = MakeItem(content, spec);
    item->setObjectName(QString::fromLatin1(spec.name));
    // The design's results belong to the design's length, so a refusal before the first successful
    // computation can still name it.
    if (spec.kind == ItemKind::EditText) item->setProperty(kShownLength, QString::fromUtf8(spec.text));
    item->setGeometry(ItemGeometry(spec));
    // Each new item goes beneath its earlier siblings, which keeps the first one in front. Items
    // from a second call land behind those of the first.
    item->lower();
  }
}

void ChainTabOrder(QWidget& window, std::initializer_list<const char*> names) {
  QWidget* previous = nullptr;
  for (const char* name : names) {
    QWidget* item = &FindItem<QWidget>(window, name);
    if (previous != nullptr) QWidget::setTabOrder(previous, item);
    previous = item;
  }
}

void ShowRow(QLineEdit& input, QLabel& first, QLabel& second, RowComputation compute, int places) {
  const std::optional<double> length = ParseLength(input.text().toStdString());
  MarkInput(input, !length);
  Tell(input, !length);
  // Returning before the property and labels change keeps the old results and the length named for
  // them in step.
  if (!length) return;
  input.setProperty(kShownLength, input.text().trimmed());
  const RowValues values = compute(*length);
  first.setText(QString::fromStdString(FormatRounded(values.first, places)));
  second.setText(QString::fromStdString(FormatRounded(values.second, places)));
}

}  // namespace proportions
