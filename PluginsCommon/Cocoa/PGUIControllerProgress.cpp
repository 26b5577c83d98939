// Progress of a preview transform, the processing-time estimate, the read-out fields, the
// histogram bitmap, and the pointer over the preview.
#include <QLabel>

#include <iterator>

#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/Cursors.h"
#include "PluginsCommon/Cocoa/ControlValues.h"
#include "PluginsCommon/Cocoa/PGUIControllerC.h"
#include "PluginsCommon/ProxyZoom.h"

namespace {

struct PaneID {
  int32_t controlID; // the number the core's read-out code uses
  int32_t tag;       // the dialog view's tag
};

constexpr PaneID histoPaneIDs[] = {
    {16, 3403},  {200, 3408}, {201, 3409}, {202, 3410}, {207, 3411}, {203, 3412}, {204, 3413},
    {205, 3414}, {206, 3415}, {210, 3404}, {211, 3405}, {212, 3406}, {213, 3407},
};

constexpr int32_t kProgressSteps = 50; // the bar moves in 2 % steps

} // namespace

void PGUIControllerC::reportProgress(int32_t part, int32_t whole) {
  // No caller passes an empty range; one would divide by zero below.
  if (whole <= 0) return;
  if (whole != mWholePercent) {
    if (mProgressBar) mProgressBar->setRange(0, whole);
    mWholePercent = whole;
    mPart = -1;
    mPartPercent = -1;
  }
  if (part == mPart) return;
  const int32_t step = int32_t((int64_t(part) * kProgressSteps) / whole);
  if (step == mPartPercent) return;
  mPart = part;
  mPartPercent = step;
  if (mProgressBar) {
    mProgressBar->setValue(part);
    mProgressBar->repaint();
  }
}

bool PGUIControllerC::estimatingProcessingTime() {
  return mEstimateCB && ControlValue::Int(mEstimateCB) == 1;
}

void PGUIControllerC::startingProxyTransform() {
  if (!mEstimateCB) return;
  mEstimateCB->setText(estimatingProcessingTime() ? QStringLiteral("Estimating processing time...")
                                                  : QStringLiteral("Estimate processing time"));
}

void PGUIControllerC::endingProxyTransform(int32_t seconds) {
  if (!estimatingProcessingTime()) return;
  const bool minutes = seconds > 119;
  const int32_t value = minutes ? seconds / 60 : seconds;
  mEstimateCB->setText(QString::asprintf("Estimated processing time = %d %s", int(value), minutes ? "min." : "sec."));
}

int32_t PGUIControllerC::findPaneForFMControlID(int32_t controlID) {
  for (const PaneID& pane : histoPaneIDs) {
    if (pane.controlID == controlID) return pane.tag;
  }
  return 0;
}

void PGUIControllerC::setControlText(int32_t controlID, const QString& text) {
  if (QObject* view = viewWithTag(findPaneForFMControlID(controlID))) ControlValue::SetString(view, text);
}

std::unique_ptr<Toolkit::RgbBitmap> PGUIControllerC::eightBitImageRep(int width, int height) {
  return std::make_unique<Toolkit::RgbBitmap>(width, height);
}

// Null in a dialog without a histogram view: nothing to draw into there.
Toolkit::RgbBitmap* PGUIControllerC::bitmap() {
  if (mBitmap) return mBitmap.get();
  auto* view = dynamic_cast<QLabel*>(viewWithTag(kHistogramViewTag));
  if (!view) return nullptr;
  setBitmap(eightBitImageRep(int(view->width() - 2.0), int(view->height() - 2.0)));
  view->setPixmap(mBitmap->ToPixmap());
  return mBitmap.get();
}

void PGUIControllerC::eraseBitmap() {
  if (Toolkit::RgbBitmap* b = bitmap()) b->Fill(0xFF, 0xFF, 0xFF);
}

void PGUIControllerC::startSetPixel(int32_t) { eraseBitmap(); }

// Points outside the bitmap are ignored (RgbBitmap::SetPixel).
void PGUIControllerC::setPixel(int32_t x, int32_t y, const RGBColor& color) {
  if (Toolkit::RgbBitmap* b = bitmap()) b->SetPixel(x, y, uint8_t(color.red), uint8_t(color.green), uint8_t(color.blue));
}

// The view shows a copy of the bitmap: hand it the new pixels, then redraw.
void PGUIControllerC::endSetPixel(int32_t) {
  auto* view = dynamic_cast<QLabel*>(viewWithTag(kHistogramViewTag));
  if (!view) return;
  if (mBitmap) view->setPixmap(mBitmap->ToPixmap());
  view->update();
}

int PGUIControllerC::VDBUsToPixels(int32_t) {
  Toolkit::RgbBitmap* b = bitmap();
  return b ? b->Height() : 0;
}

int PGUIControllerC::HDBUsToPixels(int32_t) {
  Toolkit::RgbBitmap* b = bitmap();
  return b ? b->Width() : 0;
}

void PGUIControllerC::setPreviewCursor(int cursorID) {
  Toolkit::ToolkitAssert(cursorID == kCrossCursor, "PGUIControllerC::setPreviewCursor", __FILE__, __LINE__,
                QStringLiteral("cursorID == crossCursor"));
  if (mProxyView) mProxyView->setCurrentCursor(Toolkit::CrosshairCursor());
}

// The preview geometry maps points of the view's inner area, so the 1-pixel frame comes off;
// below 1:1 the answer is in reduced pixels, as the preview transform counts them.
int PreviewCoordinate(int32_t (*toImage)(int32_t, int32_t*), double viewCoordinate) {
  int image = toImage(int32_t(viewCoordinate) - 1, nullptr);
  const float magnification = GetMagnification();
  if (magnification < 1) image = int(float(image) * magnification);
  return image;
}

int PGUIControllerC::getPreviewCoordX() {
  return mProxyView ? PreviewCoordinate(GetProxyX, mProxyView->currentMousePosition().x()) : 0;
}

int PGUIControllerC::getPreviewCoordY() {
  return mProxyView ? PreviewCoordinate(GetProxyY, mProxyView->currentMousePosition().y()) : 0;
}
