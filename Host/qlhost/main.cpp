// qlhost: runs filter plug-in bundles on image files (qlhost --help).
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QtGlobal>

#include "Host/CommandLine.h"
#include "Host/Interrupt.h"
#include "Host/MessageText.h"
#include "Host/QlhostCommand.h"

namespace {

QtMessageHandler gQtHandler = nullptr;

// Qt notes a missing XDG_RUNTIME_DIR on every start and then uses a private folder; for a command
// line tool that is noise, not news.
void QuietQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("XDG_RUNTIME_DIR"))) return;
  if (gQtHandler)
    gQtHandler(type, context, message);
  else
    std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << "\n";
}

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  qlhost::CommandLine line;
  try {
    line = qlhost::ParseCommandLine(args);
  } catch (const qlhost::UsageError& e) {
    qlhost::Report(e.what());
    return qlhost::kExitUsage;
  }
  // Only a run that may show the dialog starts Qt: a silent run would pay for its start-up and
  // teardown and use nothing of it (the colour picker starts it on demand). Without a display Qt
  // could not start at all.
  std::vector<char*> qtArgs{argv[0]};
  std::string platformOption = "-platform", offscreen = "offscreen";
  if (!qlhost::DialogCanShow()) qtArgs.insert(qtArgs.end(), {platformOption.data(), offscreen.data()});
  int qtArgc = int(qtArgs.size());
  gQtHandler = qInstallMessageHandler(QuietQtMessages);
  qtArgs.push_back(nullptr);
  std::optional<QApplication> application;
  if (line.command == qlhost::Command::Apply && !line.Silent()) application.emplace(qtArgc, qtArgs.data());
  qlhost::InstallInterruptHandler();
  if (application) qlhost::StopClosesDialogs();
  return qlhost::RunQlhost(line);
}
