// Open and save panels, shown as sheets: window-modal on the dialog, so its modal loop keeps
// running, with a completion call from that loop. Tests put in their own provider.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace Toolkit {

inline constexpr int kPanelCancel = 0;
inline constexpr int kPanelOK = 1;

// returnCode kPanelCancel (path empty) or kPanelOK with the chosen file's path. Called once at
// most: not at all when the window goes away with the sheet open.
using PanelCompletion = std::function<void(int returnCode, const QString& path)>;

// The kind of file a panel offers: "Brightness settings" files ending in ".prst". An empty suffix
// offers every file.
struct PanelFileType {
  QString name;
  QString suffix; // without the dot
};

class PanelProvider {
 public:
  virtual ~PanelProvider() = default;
  // One existing file of `type` first (other files on request); directories cannot be chosen.
  virtual void BeginOpenSheet(QWidget* window, const PanelFileType& type, PanelCompletion done) = 0;
  // A name without the type's suffix gets it.
  virtual void BeginSaveSheet(QWidget* window, const QString& message, const QString& presetName,
                              const PanelFileType& type, PanelCompletion done) = 0;
};

// Null puts back the file dialogs. Answers the provider in use before.
PanelProvider* SetPanelProvider(PanelProvider* provider);

void BeginOpenPanelSheet(QWidget* window, const PanelFileType& type, PanelCompletion done);
void BeginSavePanelSheet(QWidget* window, const QString& message, const QString& presetName,
                         const PanelFileType& type, PanelCompletion done);

// A window-modal message on `window` that the user dismisses; nothing waits for it.
void ShowAlertSheet(QWidget* window, const QString& text, const QString& informativeText);

} // namespace Toolkit
