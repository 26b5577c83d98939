#include "PhimarkWindow.h"

#include "WindowItems.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace {

using proportions::ItemKind;
using proportions::FindItem;
using proportions::ItemSpec;

constexpr int kPlaces = 1;

constexpr std::array kItems{
    ItemSpec{ItemKind::PushButton, "Push Button 1", 23, 366, 43, 446, "Go"},
    ItemSpec{ItemKind::StaticText, "PM1a", 24, 92, 39, 164, "38.2000"},
    ItemSpec{ItemKind::StaticText, "PM1b", 24, 182, 38, 247, "61.8000"},
    ItemSpec{ItemKind::EditText, "PM1c", 25, 272, 40, 341, "100.0"},
    ItemSpec{ItemKind::StaticText, "Static Text", 25, 18, 41, 74, "0.0"},
    ItemSpec{ItemKind::PushButton, "Push Button 2", 69, 367, 89, 447, "Go"},
    ItemSpec{ItemKind::StaticText, "Static Text", 68, 18, 84, 42, "0.0"},
    ItemSpec{ItemKind::StaticText, "PM2a", 69, 94, 86, 160, "61.8000"},
    ItemSpec{ItemKind::EditText, "PM2b", 68, 183, 85, 249, "100.0"},
    ItemSpec{ItemKind::StaticText, "PM2c", 69, 273, 85, 341, "161.8000"},
};

// What each number is, above it, and the message line below the rows: the design's numbers alone
// do not say which is the length and which the parts.
constexpr std::array kCaptions{
    ItemSpec{ItemKind::StaticText, "Caption PM1a", 6, 92, 21, 164, "smaller part"},
    ItemSpec{ItemKind::StaticText, "Caption PM1b", 6, 182, 21, 247, "larger part"},
    ItemSpec{ItemKind::StaticText, "Caption PM1c", 6, 272, 21, 341, "length"},
    ItemSpec{ItemKind::StaticText, "Caption PM2a", 51, 94, 66, 160, "\u00D7 0.618"},
    ItemSpec{ItemKind::StaticText, "Caption PM2b", 51, 183, 66, 249, "length"},
    ItemSpec{ItemKind::StaticText, "Caption PM2c", 51, 273, 66, 341, "\u00D7 1.618"},
    ItemSpec{ItemKind::StaticText, proportions::kMessageItemName, 90, 18, 105, 460, ""},
};

// Frame of the window's content, as (left, top, width, height) on the screen.
constexpr QRect kFrame(100, 80, 477, 106);

// The items' frames leave about 15 points of height for one line of text.
constexpr int kTextPixelSize = 11;

}  // namespace

void PM1(QLabel& smaller, QLabel& larger, QLineEdit& length) {
  proportions::ShowRow(length, larger, smaller, proportions::GoldenDivision, kPlaces);
}

void PM2(QLabel& minor, QLineEdit& length, QLabel& major) {
  proportions::ShowRow(length, minor, major, proportions::GoldenNeighbours, kPlaces);
}

PhimarkWindow::PhimarkWindow(QWidget* parent) : QWidget(parent) {
  proportions::AddItems(*this, kItems);
  proportions::AddItems(*this, kCaptions);
  mDefaultButton = &FindItem<QPushButton>(*this, "Push Button 1");
  setWindowTitle(QStringLiteral("Phimark"));
  setGeometry(kFrame);
  QFont textFont = font();
  textFont.setPixelSize(kTextPixelSize);
  setFont(textFont);
  mDefaultButton->setDefault(true);

  connect(mDefaultButton, &QPushButton::clicked, this, [this] {
    PM1(FindItem<QLabel>(*this, "PM1a"), FindItem<QLabel>(*this, "PM1b"), FindItem<QLineEdit>(*this, "PM1c"));
  });
  connect(&FindItem<QPushButton>(*this, "Push Button 2"), &QPushButton::clicked, this, [this] {
    PM2(FindItem<QLabel>(*this, "PM2a"), FindItem<QLineEdit>(*this, "PM2b"), FindItem<QLabel>(*this, "PM2c"));
  });
  // Reading order: each row's input, then its button.
  proportions::ChainTabOrder(*this, {"PM1c", "Push Button 1", "PM2b", "Push Button 2"});

  auto* quit = new QAction(this);
  // Spelled out: the standard Quit binding is empty on desktops without a platform theme.
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit);
  addAction(quit);
}

void PhimarkWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    mDefaultButton->click();
    return;
  }
  QWidget::keyPressEvent(event);
}
