#include "Plugins/Prismshift/Source/PPrismshiftController.h"

#include <QComboBox>

#include <cmath>

#include "Platform/Toolkit/NumberFormatter.h"
#include "Platform/Toolkit/Tags.h"

using namespace prismshift_dialog;

namespace {

constexpr double kHundredthsPerPixel = 100;
constexpr int32_t kSharpeningSliders[] = {1004, 1005, 1006};

int32_t LateralChannelOf(int32_t tag) {
  for (int32_t c = 0; c < 3; ++c)
    if (tag == kLateralSliders[c] || tag == kLateralSliders[c] + kFieldOffset) return c;
  return -1;
}

} // namespace

void PPrismshiftController::awakeFromNib() {
  for (int32_t slider : kLateralSliders)
    if (auto* field = dynamic_cast<QWidget*>(viewWithTag(slider + kFieldOffset)))
      Toolkit::SetNumberFormatter(field, Toolkit::NumberFormatter(1, 1, 1));
  if (previewPopup()) previewPopup()->hide();
}

void PPrismshiftController::setOwnParameters(const Parameters& p) {
  const int32_t amounts[] = {p.redCyan, p.greenMagenta, p.blueYellow};
  for (int32_t c = 0; c < 3; ++c) setFloatText(kLateralSliders[c] + kFieldOffset, amounts[c] / kHundredthsPerPixel);
}

void PPrismshiftController::controlChanged(QObject* sender) {
  const int32_t tag = Toolkit::Tag(sender);
  if (const int32_t c = LateralChannelOf(tag); c >= 0) {
    // The base pairing would copy whole pixels only: pair them here and only redraw. The field's
    // pixels, read in single precision, land on the nearest hundredth.
    const int32_t slider = kLateralSliders[c];
    if (tag == slider)
      setFloatText(slider + kFieldOffset, getControlValue(slider) / kHundredthsPerPixel);
    else
      setControlValue(slider, int32_t(std::lround(getControlFloatValue(tag) * kHundredthsPerPixel)));
    PGUIControllerC::controlChanged(nullptr);
    return;
  }
  switch (tag) {
  case kResetRedButton: doResetRed(); break;
  case kResetGreenButton: doResetGreen(); break;
  case kResetBlueButton: doResetBlue(); break;
  case kResetSharpeningButton: doResetLongitudinal(); break;
  default: break;
  }
  PGUIControllerC::controlChanged(sender);
}

void PPrismshiftController::resetLateral(int channel) { setSliderAndText(kLateralSliders[channel], 0); }

void PPrismshiftController::doResetLongitudinal() {
  for (int32_t slider : kSharpeningSliders) setSliderAndText(slider, 0);
}
