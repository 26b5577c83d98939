/*
 * Carries the mask colour and the transparent-edges switch between the parameter record and the
 * dialog, and keeps dependent controls in step. Loading a record fills the swatch first, then
 * greys it on one-channel images. A control's change is handled here before the base class gets
 * it.
 */
#include "Plugins/Antialias/Source/PAntialiasController.h"

#include "Platform/Toolkit/Tags.h"

using namespace antialias_dialog;
using tonal_dialog::RowDefault;

void PAntialiasController::getOwnParameters(Parameters* p) { p->maskColor = getSwatchColorPS(kMaskSwatch); }

void PAntialiasController::setOwnParameters(const Parameters& p) {
  setSwatchColorPS(kMaskSwatch, p.maskColor);
  if (p.singleChannel) setGreyMask();
  mIsSingleChannel = p.singleChannel != 0;
  // The switch acts on a layer's transparency only.
  enableControl(kTransparentEdgesCheckBox, p.hasTransparency != 0);
  setControlValue(kTransparentEdgesCheckBox, p.hasTransparency ? p.transparentEdges : 0);
  doShowChangedPixels();
}

void PAntialiasController::controlChanged(QObject* sender) {
  switch (Toolkit::Tag(sender)) {
    case kMaskSwatch:
      if (mIsSingleChannel) setGreyMask();
      break;
    case kResetButton: doReset(sender); break;
    case kShowChangedCheckBox: doShowChangedPixels(); break;
    default: break;
  }
  // Comes last, so that the base handler finds the swatch already greyed or the sliders already
  // reset.
  PGUIControllerC::controlChanged(sender);
}

void PAntialiasController::doReset(QObject*) {
  setSliderAndText(kAmountSlider, RowDefault(kParameterRows, "AmtP"));
  setSliderAndText(kEdgeSlider, RowDefault(kParameterRows, "Edge"));
  setSliderAndText(kJagSlider, RowDefault(kParameterRows, "Jags"));
}

void PAntialiasController::setGreyMask() {
  const RGBColor c = getSwatchColorPS(kMaskSwatch);
  // The division rounds down: 32768, 0, 0 gives 10922. A colour already grey comes out unchanged,
  // so greying twice does no harm.
  const auto grey = uint16_t((int32_t(c.red) + c.green + c.blue) / 3);
  setSwatchColorPS(kMaskSwatch, RGBColor{grey, grey, grey});
}

void PAntialiasController::doShowChangedPixels() { enableDisableColorSwatch(kShowChangedCheckBox, kMaskSwatch); }
