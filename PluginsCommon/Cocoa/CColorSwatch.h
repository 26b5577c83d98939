// A button showing a colour, with a number as its title once one is set (a hue end's value; a plain
// colour swatch has none); a click opens the host's colour picker
// and, when the user chose a colour, sends the button's layout action.
#pragma once

#include <QColor>
#include <QPushButton>
#include <QString>

#include <cstdint>
#include <optional>

#include "Platform/HostAPI/HostAPI.h"
#include "Platform/Toolkit/Bitmap.h"
#include "Platform/Toolkit/Layout.h"

class CColorSwatch : public QPushButton, public Toolkit::LayoutObject {
  Q_OBJECT

public:
  explicit CColorSwatch(QWidget* parent = nullptr);

  // Takes the layout's action in place of the click, and the dialog's colour services.
  bool TakeAction(const Toolkit::Action& action) override;
  void AwakeFromLayout() override;
  void awakeFromNib();

  void setSwatchColor(RGBColor color); // 0..65535
  RGBColor swatchColor() const { return mSwatchColor; }
  void setSwatchColorPS(RGBColor color); // 0..32768
  RGBColor getSwatchColorPS() const;

  void setTitle(int64_t value);
  // No colour: the standard control text colour.
  void setTextColor(const std::optional<QColor>& color);
  std::optional<QColor> textColor() const { return mTextColor; }
  // What the number is drawn in: the colour set, else black or white, whichever reads on the swatch.
  QColor numberColor() const;
  QString prompt() const { return mPrompt; }
  void setPrompt(const QString& prompt) { mPrompt = prompt; }

  const Toolkit::RgbBitmap& swatchBitmap() const { return mBitmap; }

  void swatchClicked();

  static void fillBitmap(Toolkit::RgbBitmap& bitmap, RGBColor color);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void setUp();
  void updateTitle();

  QString mPrompt;
  RGBColor mSwatchColor{};
  std::optional<QColor> mTextColor;
  std::optional<int64_t> mValue;
  ColorServicesProc colorServices = nullptr;
  Toolkit::Action mAction; // the layout's action; empty when it gave none
  Toolkit::RgbBitmap mBitmap{0, 0};
};

// The picker's prompt as the host takes it: a length byte, then the text in the Mac OS Roman
// encoding; "Choose a color" when the prompt does not convert in at most 254 bytes.
struct PickerPrompt {
  unsigned char bytes[256];
};
PickerPrompt MakePickerPrompt(const QString& prompt);
