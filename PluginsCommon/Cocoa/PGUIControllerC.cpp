/*
 * Builds the plug-in's dialog, ties its widgets to the controller's methods and keeps the preview
 * in step with the parameters. init must run first: it loads the layout, fills the controls from
 * gParams and opens the mDrawing gate as its last step. startUp then makes the first preview, and
 * run blocks until the dialog ends. A refresh reads the controls into gParams, then goes through
 * the virtual updateProxyItem to refreshPreview. The dialog glue finds the live controller through
 * sInstance.
 */
#include "PluginsCommon/Cocoa/PGUIControllerC.h"

#include <QAbstractSlider>
#include <QLayout>
#include <QLineEdit>

#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/EventLoop.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/BundleResources.h"
#include "PluginsCommon/Cocoa/CColorSwatch.h"
#include "PluginsCommon/Cocoa/CRainbowBar.h"
#include "PluginsCommon/Cocoa/ControlValues.h"
#include "PluginsCommon/Data.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/ProxyZoom.h"

// Set by init and cleared by the destructor; it is a borrowed pointer and owns nothing.
PGUIControllerC* PGUIControllerC::sInstance = nullptr;

namespace {

// The layouts name these classes, so the loader must know them before LoadLayout runs.
void RegisterDialogClasses() {
  Toolkit::RegisterCustomWidget(QStringLiteral("CProxyView"), [](QWidget* parent) { return new CProxyView(parent); });
  Toolkit::RegisterCustomWidget(QStringLiteral("CColorSwatch"), [](QWidget* parent) { return new CColorSwatch(parent); });
  Toolkit::RegisterCustomWidget(QStringLiteral("CAboutWindow"), [](QWidget* parent) { return new CAboutWindow(parent); });
  Toolkit::RegisterCustomWidget(QStringLiteral("CRainbowBar"), [](QWidget* parent) { return new CRainbowBar(parent); });
}

} // namespace

// Both widget trees stay in unique_ptrs until they are joined, so an early return deletes whatever
// was loaded. On success the caller owns the returned frame.
QWidget* LoadFramedLayout(const QString& resourcesDir, const QString& name, const Toolkit::LayoutOwner& owner) {
  std::unique_ptr<QWidget> controls(Toolkit::LoadLayout(resourcesDir, name, owner));
  if (!controls) return nullptr;
  const QString frameName = QString::fromLatin1(kDialogFrameLayout);
  std::unique_ptr<QWidget> frame(Toolkit::LoadLayout(resourcesDir, frameName, owner));
  const QString slotName = QString::fromLatin1(kControlsOutlet);
  QWidget* slot = frame ? frame->findChild<QWidget*>(slotName) : nullptr;
  const bool fits = qobject_cast<QDialog*>(controls.get()) == nullptr && controls->objectName() == slotName &&
                    frame && frame->layout() && slot;
  if (!Toolkit::ToolkitAssert(fits, "LoadFramedLayout", __FILE__, __LINE__,
                              QStringLiteral("the layout %1 has no place in %2").arg(name, frameName))) {
    return nullptr;
  }
  frame->setWindowTitle(controls->windowTitle());
  // The frame's layout takes the controls where the stand-in was and owns them from then on.
  delete frame->layout()->replaceWidget(slot, controls.get());
  // The controls are now children of the frame; keeping the pointer would delete them twice.
  controls.release();
  delete slot;
  return frame.release();
}

// Loading waits for init, since virtual calls made in a constructor would not reach a plug-in's
// overrides such as nibName.
PGUIControllerC::PGUIControllerC() = default;

PGUIControllerC::~PGUIControllerC() {
  // Another controller may have become the instance since, and its entry must stay.
  if (sInstance == this) sInstance = nullptr;
  // The observers call back into this object, so they have to go before it does.
  Toolkit::NotificationCenter::Default().RemoveObserver(this);
  // The controller loaded the dialog, so the window and everything in it go with it.
  delete mAboutWindow;
  delete mWindow;
}

PGUIControllerC* PGUIControllerC::instance() { return sInstance; }

bool PGUIControllerC::init() {
  // Set before the layout loads, so a glue call made during set-up already reaches this
  // controller.
  sInstance = this;
  loadNib();
  setProxyView(dynamic_cast<CProxyView*>(viewWithTag(kProxyViewTag)));
  if (mProxyView) mProxyView->followFrame();
  const int32_t f = flags();
  if (f & kFlagInitBuffers) {
    int32_t rows = 0, cols = 0, planes = 0;
    GetProxyMaxSize(rows, cols, planes);
    // Without the temporary flag the buffers get no rows or columns, but the plane count and depth
    // are still passed. Two bytes per channel give a depth of 16.
    if (!(f & kFlagTemporaryBuffers)) rows = cols = 0;
    InitBuffers(rows, cols, planes, gData->bytesPerChannel * 8);
  }
  // The controls are filled and then read back, so gParams ends up with what the controls really
  // hold. The empty fields are filled in between, because ControlValue reads an empty field as 0.
  setParameters(gParams);
  fillEmptySliderFields();
  getParameters(gParams);
  setUpMagnification();
  registerObservers();
  // Refreshes return early until this point, so changes made to the controls during set-up do not
  // run the filter.
  setDrawing(true);
  return true;
}

constexpr int32_t kFieldOffset = 1000; // a slider's number field

// A pane that the controller fills only when it is shown (one of several stacked in one place)
// would show its sliders beside empty boxes: each box the controller left empty shows its slider.
void PGUIControllerC::fillEmptySliderFields() {
  if (!mWindow) return;
  for (QAbstractSlider* slider : mWindow->findChildren<QAbstractSlider*>()) {
    const int32_t tag = Toolkit::Tag(slider);
    // Slider tags run from 1000 to 1999, and the field's tag is 1000 higher: slider 1012 goes with
    // field 2012. The magnification slider, tagged 3000, is passed over.
    if (tag < 1000 || tag > 1999) continue;
    auto* field = qobject_cast<QLineEdit*>(Toolkit::ViewWithTag(mWindow, tag + kFieldOffset));
    if (field && field->text().isEmpty()) ControlValue::SetInt(field, slider->value());
  }
}

// The callbacks are put into the owner before loading, as the loader receives them with the
// layout. They capture this, which holds because the destructor deletes the window.
void PGUIControllerC::loadNib() {
  RegisterDialogClasses();
  Toolkit::LayoutOwner owner;
  addLayoutActions(owner);
  owner.textDidChange = [this](QLineEdit* field) { controlTextDidChange(field); };
  owner.fieldWillEndEditing = [this](QLineEdit* field) { controlTextWillEndEditing(field); };
  owner.tabDidSelect = [this](QTabWidget* tabs, int index) { tabView(tabs, index); };
  QWidget* root = LoadFramedLayout(PluginResourcesPath(), nibName(), owner);
  if (!root) {
    qWarning("Couldn't load nib, %s", qUtf8Printable(nibName()));
    return;
  }
  connectOutlets(root);
  // The layout gives the views their real sizes now rather than when the window first shows.
  if (QLayout* layout = root->layout()) layout->activate();
  // Called last, so an override can use the outlets and the real view sizes.
  awakeFromNib();
}

// Finds the frame's shared widgets by object name. The pointers are borrowed from the window,
// which the destructor deletes.
void PGUIControllerC::connectOutlets(QWidget* root) {
  mWindow = qobject_cast<QDialog*>(root);
  if (!Toolkit::ToolkitAssert(mWindow != nullptr, "PGUIControllerC::init", __FILE__, __LINE__,
                     QStringLiteral("the layout %1 is not a dialog").arg(nibName()))) {
    delete root;
    return;
  }
  mProgressBar = Toolkit::FindOutlet<QProgressBar>(root, QStringLiteral("progressBar"));
  mEstimateCB = Toolkit::FindOutlet<QCheckBox>(root, QStringLiteral("estimateCB"));
  mUpdatingCB = Toolkit::FindOutlet<QCheckBox>(root, QStringLiteral("updatingCB"));
  mPreviewPopup = Toolkit::FindOutlet<QComboBox>(root, QStringLiteral("previewPopup"));
  mMagText = Toolkit::FindOutlet<QLabel>(root, QStringLiteral("magText"));
  mScanText = Toolkit::FindOutlet<QLabel>(root, QStringLiteral("scanText"));
  mMagSlider = Toolkit::FindOutlet<QSlider>(root, QStringLiteral("magSlider"));
  mTabView1 = Toolkit::FindOutlet<QTabWidget>(root, QStringLiteral("tabView1"));
  mTabView2 = Toolkit::FindOutlet<QTabWidget>(root, QStringLiteral("tabView2"));
}

// The keys, colon included, must match the action names in the layout. An override adds its own
// and calls this one to keep the base's.
void PGUIControllerC::addLayoutActions(Toolkit::LayoutOwner& owner) {
  auto bind = [&](const char* name, void (PGUIControllerC::*method)(QObject*)) {
    // A call through a pointer to a virtual method still reaches the override, so a plug-in's
    // controlChanged runs without being bound again. The method is captured by value because the
    // lambda outlives bind.
    owner.actions[QString::fromLatin1(name)] = [this, method](QObject* sender) { (this->*method)(sender); };
  };
  bind("ok:", &PGUIControllerC::ok);
  bind("cancel:", &PGUIControllerC::cancel);
  bind("controlChanged:", &PGUIControllerC::controlChanged);
  bind("radioButtonChanged:", &PGUIControllerC::radioButtonChanged);
  bind("doUseGraduatedEffect:", &PGUIControllerC::doUseGraduatedEffect);
  bind("doUseColorRange:", &PGUIControllerC::doUseColorRange);
  bind("doInvertColorRange:", &PGUIControllerC::doInvertColorRange);
  bind("openSettingsFile:", &PGUIControllerC::openSettingsFile);
  bind("saveSettingsFile:", &PGUIControllerC::saveSettingsFile);
  bind("about:", &PGUIControllerC::about);
  bind("doMagnification:", &PGUIControllerC::doMagnification);
}

void PGUIControllerC::registerObservers() {
  using Handler = void (PGUIControllerC::*)(const Toolkit::Notification&);
  const std::pair<const char*, Handler> observers[] = {
      {CProxyViewDidResizeNotification, &PGUIControllerC::proxyViewDidResize},
      {CProxyViewWasDraggedNotification, &PGUIControllerC::proxyViewWasDragged},
      {CClickInProxyViewNotification, &PGUIControllerC::proxyViewWasClicked},
      {CRightClickInProxyViewNotification, &PGUIControllerC::doRightClickInProxy},
      {CMouseEnteredProxyViewNotification, &PGUIControllerC::mouseEnteredProxy},
      {CMouseExitedProxyViewNotification, &PGUIControllerC::mouseExitedProxy},
      {CMouseMovedInProxyViewNotification, &PGUIControllerC::mouseMovedInProxy},
  };
  for (const auto& [name, handler] : observers) {
    // Registered under this, so the destructor's single RemoveObserver call takes them all away.
    Toolkit::NotificationCenter::Default().AddObserver(
        this, name, [this, handler](const Toolkit::Notification& n) { (this->*handler)(n); });
  }
}

bool PGUIControllerC::run() {
  // Closing the window with its own close control ends the loop as Cancel (RunModal).
  const int code = Toolkit::RunModal(mWindow);
  // The windows are closed here but not deleted; that is left to the destructor.
  if (mAboutWindow) mAboutWindow->close();
  if (mWindow) mWindow->close();
  if (mProxyView) mProxyView->cleanupProxy();
  // Any code other than OK counts as Cancel.
  return code == Toolkit::kModalOK;
}

// Just ends the modal loop with a code; run does the closing.
void PGUIControllerC::ok(QObject*) { Toolkit::StopModal(Toolkit::kModalOK); }
void PGUIControllerC::cancel(QObject*) { Toolkit::StopModal(Toolkit::kModalCancel); }

// Closing the about box ends its own modal loop. The pointer is cleared so that neither run nor
// the destructor touches that window again.
bool PGUIControllerC::windowShouldClose(QWidget* window) {
  if (window && window == mAboutWindow) {
    Toolkit::StopModal(Toolkit::kModalCancel);
    mAboutWindow = nullptr;
  }
  return true;
}

QString PGUIControllerC::nibName() { return QString(); }
QString PGUIControllerC::pluginAboutName() { return QStringLiteral("QL PluginName Plug-in 1.0"); }
int32_t PGUIControllerC::flags() { return 0; }
void PGUIControllerC::setParameters(Parameters*) {}
void PGUIControllerC::getParameters(Parameters*) {}
// An override must refresh the preview itself or call this, since refreshes asked for during init
// were dropped.
void PGUIControllerC::startUp(Parameters*, ImageStatistics*) { updateProxyItem(); }
void PGUIControllerC::proxyViewWasClicked(const Toolkit::Notification&) {}

void PGUIControllerC::tabView(QTabWidget*, int) {
  // Reads the controls without refreshing the preview. Before init is done they may not be filled
  // yet, and reading them would overwrite gParams.
  if (mDrawing) getParameters(gParams);
}

ColorServicesProc PGUIControllerC::colorServices() const {
  return gFilterRecord ? gFilterRecord->colorServices : nullptr;
}

void PGUIControllerC::updateProxyItem() {
  if (!mDrawing) return;
  getParameters(gParams);
  updateProxyItem(gParams, isUpdating());
}

// Plug-ins override this to run another transform through refreshPreview. The lambda holds the
// bare pointer, which is enough because it runs before the call returns.
void PGUIControllerC::updateProxyItem(const Parameters* params, bool doTransform) {
  refreshPreview(doTransform, [params] { UpdateProxyBuffer(params); });
}

void PGUIControllerC::refreshPreview(bool doTransform, const std::function<void()>& transform) {
  if (!mDrawing) return;
  // Paired with EndDrag below; the early return comes first so that neither runs without the
  // other.
  StartDrag();
  if (doTransform) {
    // Input waits while the filter runs; only a cancel key gets through, to CheckAbort.
    Toolkit::TransformScope scope;
    transform();
  } else {
    // Redraws the preview without running the filter.
    UpdateProxyBufferNoTransform();
  }
  // Qt's update only schedules a repaint, so the view paints later, from the event loop.
  if (mProxyView) mProxyView->update();
  EndDrag();
}

// The check box wins over the pop-up menu, whose first item means no updating. With neither in the
// layout the preview updates.
bool PGUIControllerC::isUpdating() {
  if (mUpdatingCB) return mUpdatingCB->checkState() == Qt::Checked;
  if (mPreviewPopup) return mPreviewPopup->currentIndex() != 0;
  return true;
}

void PGUIControllerC::proxyViewDidResize(const Toolkit::Notification&) {
  updateMagnification();
  getParameters(gParams);
  // While the window is being dragged to a new size the filter is left out, to keep resizing
  // quick; otherwise the user's updating choice decides.
  updateProxyItem(gParams, mProxyView && mProxyView->inLiveResize() ? false : isUpdating());
}

void PGUIControllerC::proxyViewWasDragged(const Toolkit::Notification&) {
  // With updating off, a drag starts no refresh here.
  if (isUpdating()) updateProxyItem();
}

void PGUIControllerC::mouseEnteredProxy(const Toolkit::Notification&) { MouseEnteredProxy(); }
void PGUIControllerC::mouseExitedProxy(const Toolkit::Notification&) { MouseExitedProxy(); }
void PGUIControllerC::mouseMovedInProxy(const Toolkit::Notification&) { MouseMovedInProxy(); }
