// The dialog glue of a build with the dialog: each request goes to the live controller, and is
// dropped when no dialog is open.
#include <QString>

#include <cstdio>
#include <exception>
#include <memory>

#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/EventLoop.h"
#include "PluginsCommon/Cocoa/PGUIControllerC.h"
#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

// The controller is looked up at each call, since it exists just while a dialog does. Callers name
// Answer; without a controller they get its empty value, false for bool and 0 for int.
template <class Answer, class Request>
Answer Ask(Request request, Answer none = Answer{}) {
  PGUIControllerC* controller = PGUIControllerC::instance();
  return controller ? request(*controller) : none;
}

template <class Request>
void Tell(Request request) {
  if (PGUIControllerC* controller = PGUIControllerC::instance()) request(*controller);
}

} // namespace

// Answers true when the user accepts the dialog; a missing application, a failed build, an
// exception and Cancel all answer false. The application must exist before the hook builds
// widgets.
bool DoPluginUI(ImageStatistics* statistics) {
  if (!Toolkit::EnsureApplication()) {
    std::fprintf(stderr, "DoPluginUI exception %s\n", "the host runs no widget application");
    return false;
  }
  try {
    // The pointer owns the controller, so on return or exception its destructor deletes the window
    // and clears the instance used by Ask and Tell.
    std::unique_ptr<PGUIControllerC> controller(BuildCocoaGUIController());
    if (!controller) return false;
    // Runs before the modal loop; the base's version makes the first preview here.
    controller->startUp(gParams, statistics);
    return controller->run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "DoPluginUI exception %s\n", e.what());
    return false;
  }
}

// Asks the event queue rather than the controller, so it works without a dialog too.
bool CheckAbort() { return Toolkit::CheckEventQueueForUserCancel(); }

void ReportProgress(int32_t part, int32_t whole) {
  // Capturing by reference is sound because Tell runs the request before it returns.
  Tell([&](PGUIControllerC& c) { c.reportProgress(part, whole); });
}

bool EstimatingProcessingTime() {
  return Ask<bool>([](PGUIControllerC& c) { return c.estimatingProcessingTime(); });
}

void StartingProxyTransform() {
  Tell([](PGUIControllerC& c) { c.startingProxyTransform(); });
}

void EndingProxyTransform(int32_t seconds) {
  Tell([&](PGUIControllerC& c) { c.endingProxyTransform(seconds); });
}

void SetControlTextFM(int32_t controlID, const char* text) {
  // A null text clears the control, as an empty string does.
  Tell([&](PGUIControllerC& c) { c.setControlText(controlID, QString::fromUtf8(text ? text : "")); });
}

void startSetPixel(int32_t pane) {
  Tell([&](PGUIControllerC& c) { c.startSetPixel(pane); });
}

void setPixel(int32_t x, int32_t y, const RGBColor& color) {
  Tell([&](PGUIControllerC& c) { c.setPixel(x, y, color); });
}

void endSetPixel(int32_t pane) {
  Tell([&](PGUIControllerC& c) { c.endSetPixel(pane); });
}

// Answers 0 without a dialog, so a caller must not divide by it unchecked.
int VDBUsToPixels(int32_t pane) {
  return Ask<int>([&](PGUIControllerC& c) { return c.VDBUsToPixels(pane); });
}

int HDBUsToPixels(int32_t pane) {
  return Ask<int>([&](PGUIControllerC& c) { return c.HDBUsToPixels(pane); });
}

int getPreviewCoordX() {
  // Without a dialog the answer is 0, which cannot be told from a real coordinate of 0.
  return Ask<int>([](PGUIControllerC& c) { return c.getPreviewCoordX(); });
}

int getPreviewCoordY() {
  return Ask<int>([](PGUIControllerC& c) { return c.getPreviewCoordY(); });
}

void setPreviewCursor(int32_t cursorID) {
  Tell([&](PGUIControllerC& c) { c.setPreviewCursor(cursorID); });
}

void DoAbout() {}

// Nothing is shown; the log keeps the failure from going unnoticed.
void ReportError(int32_t code, int32_t subcode, int32_t extra) {
  // The extra value prints as its bit pattern: -1 shows as 0xffffffff.
  std::fprintf(stderr, "ReportError %d, %d, 0x%08x\n", int(code), int(subcode), unsigned(extra));
}
