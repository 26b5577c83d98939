// The settings panels, the about box, the magnification slider and the right click that aims a
// graduated effect.
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Platform/Toolkit/EventLoop.h"
#include "Platform/Toolkit/Layout.h"
#include "Platform/Toolkit/Panels.h"
#include "PluginsCommon/Cocoa/BundleResources.h"
#include "PluginsCommon/Cocoa/ControlValues.h"
#include "PluginsCommon/Cocoa/PGUIControllerC.h"
#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/Geometry.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/ProxyZoom.h"
#include "PluginsCommon/SaveParameters.h"

namespace {

constexpr char kProductNotice[] =
    "Quorvel Landis\n"
    "Copyright \u00A9 Quorvellandis. All rights reserved.\n"
    "Further information: https://quorvellandis.example/";

constexpr int32_t kGradientAngleSlider = 1101;
// This is the slider's tag plus 1000, so controlChanged also keeps the two in step when the user
// moves either one.
constexpr int32_t kGradientAngleField = 2101;

// Settings files are named for the file type their signature ends in ("PRST": ".prst").
Toolkit::PanelFileType SettingsFileType() {
  constexpr size_t kTypeAt = 8;
  const char* signature = kPluginIdentity.magichead;
  // The type is the four characters at positions 8 to 11, so the signature needs at least 12. A
  // null or shorter one falls back to "prst", and the length test keeps the read inside the
  // string.
  const QString type = signature && std::strlen(signature) >= kTypeAt + 4
                           ? QString::fromLatin1(signature + kTypeAt, 4).toLower()
                           : QStringLiteral("prst");
  return {QStringLiteral("Settings files"), type};
}

// The words for why a settings file was refused: the core's read-failure codes, or the system's.
QString ReadFailureWords(int32_t code) {
  switch (code) {
  case 3: return QStringLiteral("it is not a settings file");
  case 4: return QStringLiteral("it was saved in a newer format");
  case 5: return QStringLiteral("it holds another filter's settings");
  case 6: return QStringLiteral("it was saved by a newer version of this filter");
  case kEndOfFileErr: return QStringLiteral("the file ends too soon (it is damaged or not a settings file)");
  case -EINVAL: return QStringLiteral("it is not a regular file");
  default:
    // Small negative codes are taken as negated errno values, so -ENOENT gives the system's words
    // for ENOENT. Codes with wording of their own, such as -EINVAL, are caught by the cases above.
    if (code < 0 && code > -4096) return QString::fromLocal8Bit(std::strerror(-code)).toLower();
    return QStringLiteral("it could not be read");
  }
}

// Answers 0 when `path` was read into `params`, else the failure's code.
int32_t ReadSettingsFile(Parameters* params, const QString& path) {
  PSaveParameters saver;
  try {
    saver.File().SetSpecifier(QFile::encodeName(path).constData());
    saver.ReadParametersFromFile(*params);
    return 0;
  } catch (const LException& e) {
    // An exception carrying code 0 would look like success to the caller, so it becomes 2, which
    // ReadFailureWords answers with its general wording.
    return e.code() != 0 ? e.code() : 2;
  } catch (...) {
    return 2;
  }
}

} // namespace

void PGUIControllerC::openSettingsFile(QObject*) {
  // The result comes back through the callback, which holds a bare this pointer, so the controller
  // must outlive the sheet.
  Toolkit::BeginOpenPanelSheet(mWindow, SettingsFileType(),
                               [this](int code, const QString& path) { openPanelDidEnd(code, path); });
}

void PGUIControllerC::openPanelDidEnd(int returnCode, const QString& path) {
  if (returnCode == Toolkit::kPanelCancel) return;
  // The file is read over the record as the dialog has it, so a value the dialog shows nowhere
  // (kept only in the record) comes from the file too instead of being dropped.
  ParametersBuffer scratch(kPluginTraits.parametersSize);
  // All the work is done on a copy. A read that fails partway spoils only the scratch record,
  // leaving gParams and the controls as they were.
  std::memcpy(scratch.get(), gParams, kPluginTraits.parametersSize);
  getParameters(scratch.get());
  if (const int32_t failure = ReadSettingsFile(scratch.get(), path)) {
    Toolkit::ShowAlertSheet(mWindow,
                            QStringLiteral("The settings file \u201C%1\u201D could not be opened: %2.")
                                .arg(QFileInfo(path).fileName(), ReadFailureWords(failure)),
                            path);
    return;
  }
  setParameters(scratch.get());
  // The values are read back from the controls after being set, so gParams ends up with what the
  // dialog actually holds, for instance after a slider has limited a value to its range.
  getParameters(scratch.get());
  std::memcpy(gParams, scratch.get(), kPluginTraits.parametersSize);
  if (mWindow) mWindow->repaint();
  updateProxyItem();
}

void PGUIControllerC::saveSettingsFile(QObject*) {
  const QString name = QString::fromUtf8(kPluginIdentity.DefaultSettingsFilName);
  Toolkit::BeginSavePanelSheet(mWindow, QStringLiteral("Save the settings file"), name, SettingsFileType(),
                               [this](int code, const QString& path) { savePanelDidEnd(code, path); });
}

void PGUIControllerC::savePanelDidEnd(int returnCode, const QString& path) {
  if (returnCode == Toolkit::kPanelCancel) return;
  // Replacing means replacing a file: a folder the user pointed at is never deleted.
  if (QFileInfo(path).isDir()) {
    ReportError(17001, 1, int32_t(0xdeadbeef));
    return;
  }
  QFile::remove(path);
  QFile created(path);
  // Creating the empty file first proves that the location can be written, and a failure is
  // reported before any settings are gathered. It is closed again before the save routine opens it
  // by path.
  if (!created.open(QIODevice::WriteOnly)) {
    ReportError(17001, 1, int32_t(0xdeadbeef));
    return;
  }
  created.close();
  // This writes straight into gParams, so saving also brings the live record up to date with the
  // dialog.
  getParameters(gParams);
  SaveParametersToFileNoUI(gParams, QFile::encodeName(path).constData());
}

void PGUIControllerC::about(QObject*) {
  Toolkit::LayoutOwner owner;
  QWidget* root = Toolkit::LoadLayout(PluginResourcesPath(), QStringLiteral("About"), owner);
  mAboutWindow = dynamic_cast<CAboutWindow*>(root);
  if (!mAboutWindow) {
    // The root is not an about window, so nothing else will take charge of it and it is deleted
    // here; a null root is harmless.
    delete root;
    qWarning("Couldn't load about nib");
    return;
  }
  mAboutLabel = Toolkit::FindOutlet<QLabel>(root, QStringLiteral("aboutLabel"));
  mAboutWindow->setDelegate(this);
  runAboutBox();
}

void PGUIControllerC::runAboutBox() {
  // A local pointer is kept because the member is cleared before the window is released.
  CAboutWindow* about = mAboutWindow;
  about->adjustSize();
  if (mWindow) {
    const QRect frame = mWindow->frameGeometry();
    const QSize size = about->frameGeometry().size();
    // Centres the box on the dialog: a dialog at x 100 and 800 wide with a box 300 wide gives 100
    // + 400 - 150 = 350. The size must be settled first, hence the earlier adjustSize.
    about->move(int(frame.x() + 0.5 * frame.width() - 0.5 * size.width()),
                int(frame.y() + 0.5 * frame.height() - 0.5 * size.height()));
  }
  if (mAboutLabel) mAboutLabel->setText(aboutText());
  Toolkit::RunModal(about);
  // However the box went (click, key, or the dialog closing it), it is gone now.
  mAboutWindow = nullptr;
  mAboutLabel = nullptr;
  // Deletion waits for the event loop, so handlers of the box that are still running can finish
  // first.
  about->deleteLater();
}

QString PGUIControllerC::aboutText() {
  return QStringLiteral("%1\n%2").arg(pluginAboutName(), QString::fromUtf8(kProductNotice));
}

void PGUIControllerC::magnificationRange(int32_t current, bool keepCurrent) {
  int32_t smin = 0, smax = 0, rmin = 0, rmax = 0;
  GetSliderMinMax(smin, smax);
  getMagnificationRange(rmin, rmax);
  // With keepCurrent the lower end drops to the current value if that lies below smin, but never
  // below rmin. For smin 4, current 2 and rmin 0 it is 2; without keepCurrent it is 4.
  int32_t lo = keepCurrent ? std::max(std::min(current, smin), rmin) : std::max(smin, rmin);
  int32_t hi = std::min(smax, rmax);
  // Equal ends would leave the slider nothing to move over, so the range grows by one step. Ends
  // of 5 with rmin 0 become 4..5; ends of 0 with rmin 0 become 0..1.
  if (lo == hi) {
    if (rmin < hi) {
      lo = hi - 1;
    } else {
      hi = hi + 1;
    }
  }
  setSliderMinMax(kMagSliderTag, lo, hi);
}

void PGUIControllerC::setUpMagnification() {
  // The range comes before the value, because a slider limits a new value to the range it has at
  // that moment. The 0 is not used when keepCurrent is false.
  magnificationRange(0, false);
  setControlValue(kMagSliderTag, kDefaultMagIndex);
}

void PGUIControllerC::updateMagnification() { magnificationRange(getControlValue(kMagSliderTag), true); }

void PGUIControllerC::getMagnificationRange(int32_t& min, int32_t& max) {
  min = 0;
  max = kPresetCount - 1;
}

void PGUIControllerC::doMagnification(QObject* sender) {
  const int32_t v = ControlValue::Int(sender);
  // An unchanged preset returns early, which saves a needless preview update.
  if (v == GetMagnificationNumber()) return;
  SetMagnification(v);
  MagnificationChanged();
  // The factor is read after SetMagnification so the text shows the new one. The percentage is
  // cut, not rounded: 0.5 shows 50% and 0.667 shows 66%.
  if (mMagText) mMagText->setText(QString::asprintf("%d%%", int(GetMagnification() * 100)));
  updateProxyItem();
}

void PGUIControllerC::doRightClickInProxy(const Toolkit::Notification&) {
  if (getControlValue(kGradientCheckBoxTag) == 0) return;
  const std::optional<int> angle = rightClickDirection();
  // Without a direction the angle keeps its value and the preview is not updated.
  if (!angle) return;
  setSlider(kGradientAngleSlider, kGradientAngleField, *angle);
  updateProxyItem();
}

std::optional<int> PGUIControllerC::rightClickDirection() {
  if (!mProxyView) return std::nullopt;
  uint8_t* src = nullptr;
  uint8_t* dst = nullptr;
  int32_t width = 0, height = 0, planes = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  GetProxySrcDestMag(src, dst, width, height, planes, x0, x1, y0, y1);
  const Point p = mProxyView->mouseDownPositionPoint();
  const int x = PreviewCoordinate(GetProxyX, p.h);
  const int y = PreviewCoordinate(GetProxyY, p.v);
  // The offset is measured from the middle of the rectangle: with x0 10, x1 110 and a click at 90,
  // it is 90 - 10 - 50 = 40 - 10 = 30 to the right. Only the rectangle is used from
  // GetProxySrcDestMag's answers.
  return DirectionOfOffset(x - x0 - (x1 - x0) / 2, y - y0 - (y1 - y0) / 2);
}
