/*
 * Shows open, save and alert sheets that report back instead of making the caller wait. The free
 * functions pass file panels to the current provider, by default one shared object built on
 * QFileDialog, whose answer arrives later through the completion. Saving applies the type's suffix
 * on both sides of the provider: to the preset name on the way in, and to a chosen path that comes
 * back without a suffix.
 */
#include "Platform/Toolkit/Panels.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace Toolkit {
namespace {

// Letter case does not count: for the suffix "prst", "Look.PRST" stays, "Look" becomes "Look.prst"
// and "Look.txt" becomes "Look.txt.prst".
QString WithSuffix(const QString& name, const PanelFileType& type) {
  if (type.suffix.isEmpty() || name.endsWith(QLatin1Char('.') + type.suffix, Qt::CaseInsensitive)) return name;
  return name + QLatin1Char('.') + type.suffix;
}

QFileDialog* MakeSheet(QWidget* window, PanelCompletion done) {
  auto* sheet = new QFileDialog(window);
  sheet->setWindowModality(Qt::WindowModal);
  // The sheet is also the context of the connection, so the handler goes away with it. An accepted
  // sheet with no selection yields an empty path and counts as cancelled.
  QObject::connect(sheet, &QFileDialog::finished, sheet, [sheet, done = std::move(done)](int result) {
    const QString path = result == QDialog::Accepted ? sheet->selectedFiles().value(0) : QString();
    // Deletion waits for the event loop because the sheet is still emitting its signal here.
    sheet->deleteLater();
    if (path.isEmpty()) {
      done(kPanelCancel, QString());
    } else {
      done(kPanelOK, path);
    }
  });
  return sheet;
}

QString NameFilter(const PanelFileType& type) {
  return QStringLiteral("%1 (*.%2)").arg(type.name, type.suffix);
}

class FileDialogPanels : public PanelProvider {
 public:
  void BeginOpenSheet(QWidget* window, const PanelFileType& type, PanelCompletion done) override {
    QFileDialog* sheet = MakeSheet(window, std::move(done));
    sheet->setAcceptMode(QFileDialog::AcceptOpen);
    sheet->setFileMode(QFileDialog::ExistingFile);
    // Files saved before they were named by type stay within reach.
    if (!type.suffix.isEmpty()) sheet->setNameFilters({NameFilter(type), QStringLiteral("All Files (*)")});
    sheet->open();
  }

  void BeginSaveSheet(QWidget* window, const QString& message, const QString& presetName,
                      const PanelFileType& type, PanelCompletion done) override {
    QFileDialog* sheet = MakeSheet(window, std::move(done));
    sheet->setAcceptMode(QFileDialog::AcceptSave);
    sheet->setFileMode(QFileDialog::AnyFile);
    sheet->setWindowTitle(message);
    // An empty suffix would give the filter "*.", so such a type sets no filter at all.
    if (!type.suffix.isEmpty()) {
      sheet->setNameFilter(NameFilter(type));
      sheet->setDefaultSuffix(type.suffix);
    }
    sheet->selectFile(presetName);
    sheet->open();
  }
};

PanelProvider* DefaultProvider() {
  static FileDialogPanels panels;
  return &panels;
}

// Answers a reference so that SetPanelProvider can assign through it.
PanelProvider*& CurrentProvider() {
  static PanelProvider* provider = DefaultProvider();
  return provider;
}

} // namespace

// The pointer is kept but not owned: a provider must outlive its time in use.
PanelProvider* SetPanelProvider(PanelProvider* provider) {
  PanelProvider* previous = CurrentProvider();
  CurrentProvider() = provider ? provider : DefaultProvider();
  return previous;
}

void BeginOpenPanelSheet(QWidget* window, const PanelFileType& type, PanelCompletion done) {
  CurrentProvider()->BeginOpenSheet(window, type, std::move(done));
}

void BeginSavePanelSheet(QWidget* window, const QString& message, const QString& presetName,
                         const PanelFileType& type, PanelCompletion done) {
  // Whatever the provider, the file is saved under the type's suffix.
  CurrentProvider()->BeginSaveSheet(window, message, WithSuffix(presetName, type), type,
                                    [type, done = std::move(done)](int code, const QString& path) {
                                      // Only a path with no suffix at all is completed: "Look"
                                      // becomes "Look.prst", while "Look.txt" stays. A cancelled
                                      // call passes through unchanged.
                                      done(code, code == kPanelOK && QFileInfo(path).suffix().isEmpty()
                                                     ? WithSuffix(path, type)
                                                     : path);
                                    });
}

// The alert deletes itself when dismissed, or goes with its parent window.
void ShowAlertSheet(QWidget* window, const QString& text, const QString& informativeText) {
  auto* alert = new QMessageBox(QMessageBox::Warning, QString(), text, QMessageBox::Ok, window);
  alert->setInformativeText(informativeText);
  alert->setWindowModality(Qt::WindowModal);
  alert->setAttribute(Qt::WA_DeleteOnClose);
  alert->open();
}

} // namespace Toolkit
