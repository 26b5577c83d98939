// qlhost: runs filter plug-in bundles on image files (qlhost --help).
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>

#include "Host/CommandLine.h"
#include "Host/Interrupt.h"
#include "Host/QlhostCommand.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  qlhost::CommandLine line;
  try {
    line = qlhost::ParseCommandLine(args);
  } catch (const qlhost::UsageError& e) {
    std::cerr << "qlhost: " << e.what() << "\n";
    return qlhost::kExitUsage;
  }
  // Silent runs need no window system; without a display Qt could not start at all.
  std::vector<char*> qtArgs{argv[0]};
  std::string platformOption = "-platform", offscreen = "offscreen";
  if (!qlhost::DialogCanShow()) qtArgs.insert(qtArgs.end(), {platformOption.data(), offscreen.data()});
  int qtArgc = int(qtArgs.size());
  qtArgs.push_back(nullptr);
  QApplication application(qtArgc, qtArgs.data());
  qlhost::InstallInterruptHandler();
  return qlhost::RunQlhost(line);
}
