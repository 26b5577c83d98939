#include "Platform/Toolkit/Panels.h"

#include <QFileDialog>

namespace Toolkit {
namespace {

QFileDialog* MakeSheet(QWidget* window, PanelCompletion done) {
  auto* sheet = new QFileDialog(window);
  sheet->setWindowModality(Qt::WindowModal);
  QObject::connect(sheet, &QFileDialog::finished, sheet, [sheet, done = std::move(done)](int result) {
    const QString path = result == QDialog::Accepted ? sheet->selectedFiles().value(0) : QString();
    sheet->deleteLater();
    if (path.isEmpty()) {
      done(kPanelCancel, QString());
    } else {
      done(kPanelOK, path);
    }
  });
  return sheet;
}

class FileDialogPanels : public PanelProvider {
 public:
  void BeginOpenSheet(QWidget* window, PanelCompletion done) override {
    QFileDialog* sheet = MakeSheet(window, std::move(done));
    sheet->setAcceptMode(QFileDialog::AcceptOpen);
    sheet->setFileMode(QFileDialog::ExistingFile);
    sheet->open();
  }

  void BeginSaveSheet(QWidget* window, const QString& message, const QString& presetName,
                      PanelCompletion done) override {
    QFileDialog* sheet = MakeSheet(window, std::move(done));
    sheet->setAcceptMode(QFileDialog::AcceptSave);
    sheet->setFileMode(QFileDialog::AnyFile);
    sheet->setWindowTitle(message);
    sheet->selectFile(presetName);
    sheet->open();
  }
};

PanelProvider* DefaultProvider() {
  static FileDialogPanels panels;
  return &panels;
}

PanelProvider*& CurrentProvider() {
  static PanelProvider* provider = DefaultProvider();
  return provider;
}

} // namespace

PanelProvider* SetPanelProvider(PanelProvider* provider) {
  PanelProvider* previous = CurrentProvider();
  CurrentProvider() = provider ? provider : DefaultProvider();
  return previous;
}

void BeginOpenPanelSheet(QWidget* window, PanelCompletion done) {
  CurrentProvider()->BeginOpenSheet(window, std::move(done));
}

void BeginSavePanelSheet(QWidget* window, const QString& message, const QString& presetName,
                         PanelCompletion done) {
  CurrentProvider()->BeginSaveSheet(window, message, presetName, std::move(done));
}

} // namespace Toolkit
