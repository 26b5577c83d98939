/*
 * Adds the weight reset and the graduated effect's state to the shared dialog controller.
 */
#include "Plugins/Softness/Source/PSoftnessController.h"

#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/CProxyView.h"

using namespace softness_dialog;

bool PSoftnessController::init() {
  if (!PGUIControllerC::init()) return false;
  if (CProxyView* view = proxyView()) view->setReportsRightClicks(true);
  return true;
}

void PSoftnessController::controlChanged(QObject* sender) {
  // The reset comes first, so the base class handles the click with the weights already back at
  // 100.
  if (Toolkit::Tag(sender) == kResetWeightsButton) doResetCorrection();
  PGUIControllerC::controlChanged(sender);
}

void PSoftnessController::doResetCorrection() {
  for (const int32_t tag : kWeightSliders) setSliderAndText(tag, kFullWeight);
}

void PSoftnessController::setOwnParameters(const Parameters&) {
  doUseGraduatedEffect(viewWithTag(kGraduatedCheckBox));
}
