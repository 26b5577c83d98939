#pragma once

#include <QPointer>
#include <QProcessEnvironment>
#include <QWidget>

class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;

struct PathpaneSettings {
  QString bundleSource;  // the folder whose *.plugin bundles are installed
  QString prefix;        // where the host is installed; its plug-in folder is a candidate
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

// The installer's destination page: proposes the host's plug-ins folder on first entry, lets the
// user choose another folder, and installs the plug-in bundles straight into the folder shown.
class Pathpane : public QWidget {
  Q_OBJECT

 public:
  explicit Pathpane(PathpaneSettings settings, QWidget* parent = nullptr);

  QString title() const;
  void didEnterPane();

  QString installPath() const { return mInstallPath; }
  void setInstallPath(const QString& path);
  QLineEdit* pathControl() const { return mPathControl; }
  QPushButton* chooseButton() const { return mChooseButton; }

  static QString localizedStringForKey(const QString& key);

 public slots:
  void choosePath();
  void install();

 protected:
  // Showing the page is entering it.
  void showEvent(QShowEvent* event) override;

 private:
  void setInitialInstallPath();
  void showCustomSheet(QWidget* window);
  void openPanelDidEnd(int returnCode);
  void showStatus(const QString& installed, const QString& refused);

  const PathpaneSettings mSettings;
  QString mInstallPath;
  QLineEdit* mPathControl;
  QPushButton* mChooseButton;
  QPushButton* mInstallButton;
  QLabel* mStatus;   // what was installed
  QLabel* mRefusals; // what was not, and why
  QPointer<QFileDialog> mOpenPanel;
};
