/*
 * Ties each lateral slider to its number field and answers the reset buttons. The scaled pairing
 * is set up when the dialog loads, then used again whenever a record is shown or a lateral control
 * changes. Sharpening controls get no pairing here and go on to the base class.
 */
#include "Plugins/Prismshift/Source/PPrismshiftController.h"

#include <QComboBox>

#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/ScaledSliderField.h"

using namespace prismshift_dialog;

namespace {

constexpr int32_t kSharpeningSliders[] = {1004, 1005, 1006};

// A lateral slider keeps hundredths of a pixel; its field shows pixels with one decimal.
constexpr ScaledSliderField Lateral(int32_t slider) { return {slider, slider + kFieldOffset, 100, 1}; }

} // namespace

void PPrismshiftController::awakeFromNib() {
  for (int32_t slider : kLateralSliders) Lateral(slider).setUpField(*this);
  if (previewPopup()) previewPopup()->hide();
}

void PPrismshiftController::setOwnParameters(const Parameters& p) {
  // The order must match kLateralSliders: red/cyan on 1001, green/magenta on 1002, blue/yellow on
  // 1003.
  const int32_t amounts[] = {p.redCyan, p.greenMagenta, p.blueYellow};
  for (int32_t c = 0; c < 3; ++c) Lateral(kLateralSliders[c]).show(*this, amounts[c]);
}

void PPrismshiftController::controlChanged(QObject* sender) {
  const int32_t tag = Toolkit::Tag(sender);
  for (int32_t slider : kLateralSliders) {
    // The base pairing would copy whole pixels only: pair them here and only redraw.
    if (Lateral(slider).follow(*this, tag)) {
      PGUIControllerC::controlChanged(nullptr);
      return;
    }
  }
  switch (tag) {
  case kResetRedButton: doResetRed(); break;
  case kResetGreenButton: doResetGreen(); break;
  case kResetBlueButton: doResetBlue(); break;
  case kResetSharpeningButton: doResetLongitudinal(); break;
  default: break;
  }
  // The resets run before this call, so the preview refresh reads amounts that are already 0.
  PGUIControllerC::controlChanged(sender);
}

// Zero is the same in hundredths and in pixels, so the plain setter needs no scaling; channel must
// be 0 to 2.
void PPrismshiftController::resetLateral(int channel) { setSliderAndText(kLateralSliders[channel], 0); }

void PPrismshiftController::doResetLongitudinal() {
  for (int32_t slider : kSharpeningSliders) setSliderAndText(slider, 0);
}
