/*
 * Draws a push button filled with one colour and an optional number, and turns a click into a
 * round trip through the host's colour picker. mSwatchColor holds the colour as 16-bit channels
 * and mBitmap is a filled image of it, so a change of colour or size fills the bitmap again. A
 * click needs colorServices, which awakeFromNib takes from the controller, so the controller must
 * exist before the layout wakes the button. Only when the picker returns noErr does the colour
 * change, and the layout's action runs after that, so it reads the new colour.
 */
#include "PluginsCommon/Cocoa/CColorSwatch.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/Colors.h"
#include "PluginsCommon/Cocoa/ColorConversions.h"
#include "PluginsCommon/Cocoa/PGUIControllerC.h"

namespace {

constexpr char kDefaultPrompt[] = "Choose a color";

// Mac OS Roman 0x80..0xFF; below 0x80 it is ASCII.
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3,
    0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3,
    0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA,
    0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE,
    0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

bool ToMacRoman(char16_t c, unsigned char& out) {
  if (c < 0x80) {
    out = static_cast<unsigned char>(c);
    return true;
  }
  const auto* found = std::find(std::begin(kMacRomanHigh), std::end(kMacRomanHigh), c);
  if (found == std::end(kMacRomanHigh)) return false;
  // The place in the table gives the byte: U+00C5 stands at index 1 and becomes 0x81.
  out = static_cast<unsigned char>(0x80 + (found - std::begin(kMacRomanHigh)));
  return true;
}

} // namespace

// The default text goes in first, with 14 as its length byte, so each early return leaves a
// complete prompt. The conversion works in a buffer of its own; a character that fails halfway
// therefore cannot leave a mixture of the two texts. An empty prompt converts and gives length 0.
PickerPrompt MakePickerPrompt(const QString& prompt) {
  PickerPrompt result{};
  result.bytes[0] = sizeof kDefaultPrompt - 1;
  std::memcpy(result.bytes + 1, kDefaultPrompt, sizeof kDefaultPrompt - 1);
  // Each UTF-16 unit becomes one byte, so the size can be checked before converting. With the
  // length byte in front, 254 characters fill 255 of the 256 bytes and the last stays zero.
  if (prompt.size() > 254) return result;
  unsigned char converted[256] = {};
  for (qsizetype i = 0; i < prompt.size(); ++i) {
    if (!ToMacRoman(prompt.at(i).unicode(), converted[i + 1])) return result;
  }
  converted[0] = static_cast<unsigned char>(prompt.size());
  std::memcpy(result.bytes, converted, sizeof converted);
  return result;
}

CColorSwatch::CColorSwatch(QWidget* parent) : QPushButton(parent) { setUp(); }

void CColorSwatch::setUp() {
  // One pixel is left on each side for the border, which matches paintEvent drawing the image at
  // (1, 1).
  mBitmap = Toolkit::RgbBitmap(width() - 2, height() - 2);
  fillBitmap(mBitmap, mSwatchColor);
  mPrompt = QString::fromLatin1(kDefaultPrompt);
  updateTitle();
}

// Layouts give the final frame after construction: the image stays 2 pixels smaller than it.
void CColorSwatch::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  mBitmap = Toolkit::RgbBitmap(width() - 2, height() - 2);
  fillBitmap(mBitmap, mSwatchColor);
}

bool CColorSwatch::TakeAction(const Toolkit::Action& action) {
  mAction = action;
  // The click is connected here and not in the constructor, so a swatch that was given no action
  // call does not open the picker. Each call adds a connection: call it once, or one click opens
  // the picker twice.
  connect(this, &QPushButton::clicked, this, [this] { swatchClicked(); });
  return true;
}

void CColorSwatch::AwakeFromLayout() { awakeFromNib(); }

void CColorSwatch::awakeFromNib() {
  PGUIControllerC* target = PGUIControllerC::instance();
  // With no controller the pointer becomes null, and swatchClicked then stops at its own check.
  colorServices = target ? target->colorServices() : nullptr;
  Toolkit::ToolkitAssert(colorServices != nullptr, "CColorSwatch::awakeFromNib", __FILE__, __LINE__,
                QStringLiteral("colorServices is nil"));
}

void CColorSwatch::setSwatchColor(RGBColor color) {
  mSwatchColor = color;
  // The bitmap must be filled before repaint, which paints at once. The action is not run, so
  // setting a colour from code does not come back as a user's choice.
  fillBitmap(mBitmap, color);
  repaint();
}

// mSwatchColor stays on the 0..65535 scale; the 0..32768 scale is converted on the way in here and
// on the way out in getSwatchColorPS.
void CColorSwatch::setSwatchColorPS(RGBColor color) { setSwatchColor(ConvertPSToMac16bit(color)); }

RGBColor CColorSwatch::getSwatchColorPS() const {
  return {ConvertMacToPS16bit(mSwatchColor.red), ConvertMacToPS16bit(mSwatchColor.green),
          ConvertMacToPS16bit(mSwatchColor.blue)};
}

void CColorSwatch::fillBitmap(Toolkit::RgbBitmap& bitmap, RGBColor color) {
  // The high byte is the 8-bit level: 0xFFFF gives 255 and 0x8000 gives 128.
  bitmap.Fill(uint8_t(color.red >> 8), uint8_t(color.green >> 8), uint8_t(color.blue >> 8));
}

void CColorSwatch::setTitle(int64_t value) {
  mValue = value;
  updateTitle();
}

void CColorSwatch::setTextColor(const std::optional<QColor>& color) {
  if (color == mTextColor) return;
  mTextColor = color;
  updateTitle();
}

void CColorSwatch::updateTitle() {
  // The test is whether a value was set, not whether it is nonzero, so 0 is shown as "0".
  setText(mValue ? QString::number(*mValue) : QString());
  Toolkit::SetTextColor(this, mTextColor.value_or(Toolkit::ControlTextColor()));
  update();
}

// The number is a read-out over a colour of any brightness, whether or not the swatch takes
// clicks: the control text colour, or the disabled one, can vanish on it (grey on blue).
QColor CColorSwatch::numberColor() const {
  return mTextColor.value_or(Toolkit::ReadableTextColor(Toolkit::QColorFromRgb16(mSwatchColor.red, mSwatchColor.green,
                                                                                  mSwatchColor.blue)));
}

// The image fills the button inside its border; the number is drawn centred over it.
void CColorSwatch::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  // The order matters: the image covers the bevel's middle, and the number must come last or the
  // image would hide it.
  painter.drawControl(QStyle::CE_PushButtonBevel, option);
  painter.drawImage(QPoint(1, 1), mBitmap.Image());
  painter.setPen(numberColor());
  painter.drawText(rect(), Qt::AlignCenter, text());
}

void CColorSwatch::swatchClicked() {
  PickerPrompt prompt = MakePickerPrompt(mPrompt);
  ColorServicesInfo info{};
  info.infoSize = sizeof(ColorServicesInfo);
  info.selector = plugIncolorServicesChooseColor;
  info.sourceSpace = plugIncolorServicesRGBSpace;
  info.resultSpace = plugIncolorServicesRGBSpace;
  info.resultGamutInfoValid = 1;
  info.resultInGamut = 1;
  info.colorComponents[0] = int16_t(mSwatchColor.red >> 8);
  info.colorComponents[1] = int16_t(mSwatchColor.green >> 8);
  info.colorComponents[2] = int16_t(mSwatchColor.blue >> 8);
  info.colorComponents[3] = 0;
  // info holds only a pointer into prompt, so prompt must live until the host call returns.
  info.pickerPrompt = prompt.bytes;
  // The null check comes first, so a missing service is never called. Any result but noErr leaves
  // the colour as it was and runs no action.
  if (Toolkit::ToolkitAssert(colorServices != nullptr, "CColorSwatch::swatchClicked", __FILE__, __LINE__,
                    QStringLiteral("colorServices != nil")) &&
      colorServices(&info) == noErr) {
    // Components come back 0..255; a host answering outside that range is held to it.
    auto channel = [](int16_t c) { return uint16_t(std::clamp<int>(c, 0, 255) * 257); };
    // Multiplying by 257 repeats the byte in both halves: 255 becomes 65535 and 128 becomes
    // 0x8080. The high byte is then the same component again at the next click.
    setSwatchColor({channel(info.colorComponents[0]), channel(info.colorComponents[1]),
                    channel(info.colorComponents[2])});
    if (mAction) mAction(this);
  }
  // The picker took the focus.
  if (QWidget* owner = window()) owner->activateWindow();
}
