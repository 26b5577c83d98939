/*
 * Ties the dialog's tabs, sliders and buttons to the parameters. The tab index is read and written
 * as the distortion type, and clicks are handled here before they go on to the base class, so a
 * reset has already moved its sliders when the base class takes over. Opening a large image also
 * replaces the base class's magnification with the smallest one.
 */
#include "Plugins/Glasswarp/Source/PGlasswarpController.h"

#include <QLabel>
#include <QTabWidget>

#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/ProxyZoom.h"

using namespace glasswarp_dialog;
using tonal_dialog::RowTag;

void PGlasswarpController::getOwnParameters(Parameters* p) {
  // Without a tab view both fields keep the values they came with.
  if (!tabView1()) return;
  p->distortionType = p->selectedTab = tabView1()->currentIndex();
}

void PGlasswarpController::setOwnParameters(const Parameters& p) {
  enableFillMethod(p.zoomToFit != 0);
  // The tab is the type: opened on the kept tab instead, a scripted or loaded type would turn
  // into the last one shown at OK.
  if (tabView1()) tabView1()->setCurrentIndex(p.distortionType);
}

void PGlasswarpController::enableFillMethod(bool zoomToFit) {
  enableControl(kFillMethodPopup, zoomToFit);
  enableStaticTextControl(kFillMethodLabel, zoomToFit);
}

void PGlasswarpController::controlChanged(QObject* sender) {
  switch (Toolkit::Tag(sender)) {
  case kResetAllButton: doResetAll(); break;
  case kResetVerticalButton: doResetV(); break;
  case kResetHorizontalButton: doResetH(); break;
  // Updated on the click itself, since setOwnParameters covers only values loaded into the dialog.
  case kZoomCheckBox: enableFillMethod(getControlValue(kZoomCheckBox) == 1); break;
  default: break;
  }
  PGUIControllerC::controlChanged(sender);
}

void PGlasswarpController::tabView(QTabWidget* tabs, int selectedIndex) {
  PGUIControllerC::tabView(tabs, selectedIndex);
  updateProxyItem();
}

void PGlasswarpController::doResetAll() {
  doResetH();
  doResetV();
  setSliderAndText(RowTag(kParameterRows, "BarP"), 0);
  setSliderAndText(RowTag(kParameterRows, "Dist"), 1);
}

void PGlasswarpController::doResetV() {
  for (const int32_t tag : kVerticalSliders) setSliderAndText(tag, 0);
}

void PGlasswarpController::doResetH() {
  for (const int32_t tag : kHorizontalSliders) setSliderAndText(tag, 0);
}

void PGlasswarpController::setUpMagnification() {
  // The base class goes first, because the choice below has to override its magnification.
  PGUIControllerC::setUpMagnification();
  int32_t rows = 0, columns = 0, planes = 0;
  GetProxyMaxSize(rows, columns, planes);
  if (!gFilterRecord) return;
  const Rect& f = gFilterRecord->filterRect;
  // Planes count too: 2000 x 1000 in RGB is 6,000,000 samples and opens reduced, 1000 x 1000 is
  // 3,000,000 and keeps the base class's choice. The 64-bit product cannot wrap for such sizes.
  const int64_t samples = (int64_t(f.bottom) - f.top) * (int64_t(f.right) - f.left) * planes;
  if (samples <= kLargestOneToOneSamples) return;
  int32_t smallest = 0, largest = 0;
  GetSliderMinMax(smallest, largest);
  // Slider, magnification and percent text are set separately and must agree.
  setControlValue(kMagSliderTag, smallest);
  SetMagnification(smallest);
  MagnificationChanged();
  if (magText()) magText()->setText(QString::asprintf("%d%%", int(GetMagnification() * 100)));
}
