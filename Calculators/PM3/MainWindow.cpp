/*
 * Builds the PM3 window from item tables and connects its buttons and keys to the two row
 * computations. The constructor creates the content before anything else looks items up, because
 * FindItem throws when a name is absent. A click on a "Go" button runs PM1 or PM2, which hand
 * their row's input and labels to ShowRow. Return and Enter go through the same buttons, so
 * keyboard and mouse share one path.
 */
#include "MainWindow.h"

#include "WindowItems.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <array>

namespace pm3 {
namespace {

using proportions::FindItem;
using proportions::ItemKind;
using proportions::ItemSpec;

constexpr int kPlaces = 0;

// In the window's stored order, front to back: the tick above "B2" runs behind the field.
constexpr std::array kItems{
    ItemSpec{ItemKind::PushButton, "Go2", 99, 369, 119, 429, "Go"},
    ItemSpec{ItemKind::StaticText, "C2", 99, 298, 117, 355, "100"},
    ItemSpec{ItemKind::EditText, "B2", 95, 192, 117, 260, "62"},
    ItemSpec{ItemKind::StaticText, "A2", 98, 109, 114, 164, "38"},
    ItemSpec{ItemKind::Line, "Graphic Item #7", 82, 226, 100, 226, ""},
    ItemSpec{ItemKind::Line, "Graphic Item #6", 81, 135, 98, 135, ""},
    ItemSpec{ItemKind::Line, "Graphic Item #5", 79, 19, 79, 355, ""},
    ItemSpec{ItemKind::Line, "Graphic Item #4", 8, 226, 24, 226, ""},
    ItemSpec{ItemKind::Line, "Graphic Item #3", 8, 136, 23, 136, ""},
    ItemSpec{ItemKind::Line, "Graphic Item #2", 20, 16, 20, 354, ""},
    ItemSpec{ItemKind::EditText, "C1", 25, 295, 47, 356, "100"},
    ItemSpec{ItemKind::PushButton, "Go1", 27, 369, 47, 429, "Go"},
    ItemSpec{ItemKind::StaticText, "B1", 27, 194, 42, 258, "62"},
    ItemSpec{ItemKind::StaticText, "A1", 25, 108, 41, 166, "38"},
};

// Below the rows: what a length is, when a row's input is none.
constexpr std::array kMessage{ItemSpec{ItemKind::StaticText, proportions::kMessageItemName, 124, 16, 142, 440, ""}};

// Object names of a row's input and button, which must match entries in kItems. Both the tab order
// and the Return key handling read them.
struct RowControls {
  const char* input;
  const char* button;
};
constexpr std::array kRows{RowControls{"C1", "Go1"}, RowControls{"B2", "Go2"}};

constexpr QPoint kLocation(20, 20);
constexpr QSize kContentSize(447, 147);
constexpr QSize kMinimumSize(50, 50);
constexpr QSize kMaximumSize(500, 500);

QWidget* MakeContent() {
  auto* content = new QWidget;
  QFont textFont(QStringLiteral("MS Sans Serif"), 8);
  textFont.setStyleHint(QFont::SansSerif);
  content->setFont(textFont);
  proportions::AddItems(*content, kItems);
  proportions::AddItems(*content, kMessage);
  return content;
}

void AddFileMenu(QMainWindow& window) {
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("Basic File Menu"));
  QAction* exit = file->addAction(QStringLiteral("E&xit"));
  QObject::connect(exit, &QAction::triggered, qApp, &QCoreApplication::quit);
}

}  // namespace

// GoldenDivision returns the larger part first, so B1 comes before A1: for 100 they show 62 and
// 38.
void PM1(const QWidget& window) {
  proportions::ShowRow(FindItem<QLineEdit>(window, "C1"), FindItem<QLabel>(window, "B1"),
                       FindItem<QLabel>(window, "A1"), proportions::GoldenDivision, kPlaces);
}

// The input sits between its results: for 62, A2 gets the smaller neighbour, 38, and C2 the
// larger, 100.
void PM2(const QWidget& window) {
  proportions::ShowRow(FindItem<QLineEdit>(window, "B2"), FindItem<QLabel>(window, "A2"),
                       FindItem<QLabel>(window, "C2"), proportions::GoldenNeighbours, kPlaces);
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Main Window"));
  // The title is read once, here, so the application name must be set before the window is
  // constructed.
  setWindowTitle(QCoreApplication::applicationName());
  setCentralWidget(MakeContent());
  AddFileMenu(*this);

  connect(&FindItem<QPushButton>(*this, "Go1"), &QPushButton::clicked, this, [this] { PM1(*this); });
  connect(&FindItem<QPushButton>(*this, "Go2"), &QPushButton::clicked, this, [this] { PM2(*this); });
  // Reading order: each row's input, then its button.
  proportions::ChainTabOrder(*this, {kRows[0].input, kRows[0].button, kRows[1].input, kRows[1].button});

  setMinimumSize(kMinimumSize);
  setMaximumSize(kMaximumSize);
  move(kLocation);
  // The menu bar takes its height from the main window, so that height is added to leave the
  // content its full 447 by 147.
  resize(kContentSize + QSize(0, menuBar()->sizeHint().height()));
}

// Gets the keys that the focused child leaves unhandled. Return and Enter stop here even when no
// row holds the focus; other keys go on to QMainWindow.
void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  for (const RowControls& row : kRows) {
    auto& button = FindItem<QPushButton>(*this, row.button);
    // Either the row's input or its button counts as focus in that row. The names in kRows are
    // distinct, so at most one button is clicked.
    if (focusWidget() == &button || focusWidget() == &FindItem<QLineEdit>(*this, row.input)) button.click();
  }
}

}  // namespace pm3
