/*
 * Answers a plug-in's request for an RGB colour. HostColorServices checks the record, clamps its
 * components in place and hands it to the active host's own picker or, without one, to a Qt
 * dialog, which may first need a QApplication to be created. The same components carry the initial
 * colour in and the chosen colour out.
 */
#include "Host/ColorPicker.h"

#include <algorithm>

#include <QApplication>
#include <QColorDialog>
#include <QString>

#include "Host/HostErrors.h"
#include "Host/HostContext.h"
#include "Host/QlhostCommand.h"

namespace qlhost {
namespace {

// A Pascal string starts with its length byte and has no terminator, so the length is passed along
// explicitly.
QString PromptOf(const unsigned char* pascal) {
  if (!pascal) return QStringLiteral("Choose a colour");
  return QString::fromLatin1(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

// A silent run starts no QApplication; the picker starts one the first time it is asked.
void StartApplication() {
  if (QCoreApplication::instance() || !DialogCanShow()) return;
  // QApplication keeps a reference to argc and uses argv for as long as it lives, so both must
  // outlive this call.
  static int argc = 1;
  static char name[] = "qlhost";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv); // lives until exit, as QCoreApplication::instance()
}

OSErr PickWithDialog(ColorServicesInfo& info) {
  StartApplication();
  if (!DisplayAvailable()) return userCanceledErr;
  QColor initial(info.colorComponents[0], info.colorComponents[1], info.colorComponents[2]);
  QColor chosen = QColorDialog::getColor(initial, nullptr, PromptOf(info.pickerPrompt));
  if (!chosen.isValid()) return userCanceledErr;
  info.colorComponents[0] = int16_t(chosen.red());
  info.colorComponents[1] = int16_t(chosen.green());
  info.colorComponents[2] = int16_t(chosen.blue());
  return noErr;
}

} // namespace

bool DisplayAvailable() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

OSErr HostColorServices(ColorServicesInfo* info) {
  if (!info || info->selector != plugIncolorServicesChooseColor || info->sourceSpace != plugIncolorServicesRGBSpace)
    return kParamErr;
  for (int16_t& component : info->colorComponents) component = std::clamp<int16_t>(component, 0, 255);
  HostContext* host = ActiveHost();
  OSErr result = host && host->colorPicker ? host->colorPicker(*info) : PickWithDialog(*info);
  if (result == noErr) {
    info->resultSpace = plugIncolorServicesRGBSpace;
    info->resultGamutInfoValid = 1;
    info->resultInGamut = 1;
    // A scripted picker may leave other values, so the result is clamped again before the plug-in
    // sees it.
    for (int16_t& component : info->colorComponents) component = std::clamp<int16_t>(component, 0, 255);
  }
  return result;
}

} // namespace qlhost
