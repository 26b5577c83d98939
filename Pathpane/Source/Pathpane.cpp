/*
 * Shows a pane where the user picks a folder and installs plug-ins into it. The first time it is
 * shown a folder is proposed, the chooser can replace it, and install passes it with the source
 * from the settings to InstallBundles. mInstallPath is the path that counts, while the read-only
 * field only displays it. Results return as a Report and end in two labels, one for what went in
 * and one for what was refused.
 */
#include "Pathpane.h"

#include "BundleInstaller.h"
#include "CandidateFolders.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr QSize kPageSize(560, 220);

QString Text(const char* key) { return Pathpane::localizedStringForKey(QString::fromLatin1(key)); }

// A table that is missing or cannot be parsed gives an empty object, and the keys themselves are
// then shown as text.
QJsonObject LoadStringsTable() {
  QFile file(QStringLiteral(":/Pathpane/Localizable.json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

QLabel* MakeHeading(const QString& title) {
  auto* heading = new QLabel(title);
  QFont font = heading->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.3);
  heading->setFont(font);
  return heading;
}

// The installer works on the bytes of file names, so paths are encoded as the file system expects
// on the way in and decoded by FromLocal on the way out.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromLocal(const std::string& text) { return QFile::decodeName(QByteArray::fromStdString(text)); }

struct Report {
  QString installed; // the bundles that went in
  QString refused;   // one line per bundle that did not
};

Report DescribeOutcomes(const QString& destination, const std::vector<pathpane::BundleOutcome>& outcomes) {
  QStringList installed;
  QStringList failures;
  for (const pathpane::BundleOutcome& outcome : outcomes) {
    if (outcome.failure.empty())
      installed << FromLocal(outcome.bundle);
    else
      failures << Text("BundleFailed").arg(FromLocal(outcome.bundle), FromLocal(outcome.failure));
  }
  // Both texts go into one arg call, which replaces them in a single pass, so a "%1" in a folder
  // name is left as it is. With nothing installed the text stays empty, which hides the label.
  const QString done = installed.isEmpty() ? QString()
                                           : Text("Installed").arg(QDir::toNativeSeparators(destination),
                                                                    installed.join(QStringLiteral(", ")));
  return {done, failures.join(QLatin1Char('\n'))};
}

// A quick look that decides only whether to create the target folder and show the source hint;
// InstallBundles makes its own list.
bool HoldsBundles(const QString& folder) {
  return !QDir(folder).entryList({QStringLiteral("*.plugin")}, QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
}

void ShowColoured(QLabel* label, const QString& text, bool failure) {
  label->setText(text);
  label->setVisible(!text.isEmpty());
  label->setProperty("failure", failure);
  label->setStyleSheet(failure ? QStringLiteral("color: #b71c1c;") : QStringLiteral("color: #1b5e20;"));
}

}  // namespace

// The widgets start without a parent and are adopted by the pane when their layouts are added to
// the page layout.
Pathpane::Pathpane(PathpaneSettings settings, QWidget* parent)
    : QWidget(parent),
      mSettings(std::move(settings)),
      mPathControl(new QLineEdit),
      mChooseButton(new QPushButton(Text("ChooseButton"))),
      mInstallButton(new QPushButton(Text("InstallButton"))),
      mStatus(new QLabel),
      mRefusals(new QLabel) {
  mPathControl->setObjectName(QStringLiteral("pathControl"));
  mPathControl->setReadOnly(true);
  mChooseButton->setObjectName(QStringLiteral("chooseButton"));
  mInstallButton->setObjectName(QStringLiteral("installButton"));
  mStatus->setObjectName(QStringLiteral("status"));
  mStatus->setWordWrap(true);
  mStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  mRefusals->setObjectName(QStringLiteral("refusals"));
  mRefusals->setWordWrap(true);
  mRefusals->setTextInteractionFlags(Qt::TextSelectableByMouse);
  mRefusals->setVisible(false);

  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(mPathControl, 1);
  pathRow->addWidget(mChooseButton);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch(1);
  buttonRow->addWidget(mInstallButton);

  auto* page = new QVBoxLayout(this);
  page->addWidget(MakeHeading(title()));
  page->addSpacing(8);
  page->addWidget(new QLabel(Text("Prompt")));
  page->addLayout(pathRow);
  page->addWidget(mStatus);
  page->addWidget(mRefusals);
  page->addStretch(1);
  page->addLayout(buttonRow);

  connect(mChooseButton, &QPushButton::clicked, this, &Pathpane::choosePath);
  connect(mInstallButton, &QPushButton::clicked, this, &Pathpane::install);
  // Both shortcuts close the window that holds the pane, which need not be the pane itself.
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
    connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] { window()->close(); });
  resize(kPageSize);
}

QString Pathpane::title() const { return Text("PaneTitle"); }

QString Pathpane::localizedStringForKey(const QString& key) {
  // Read once, on the first call, and kept for the life of the program.
  static const QJsonObject table = LoadStringsTable();
  // A key that is missing or whose value is not a string comes back as its own text.
  return table.value(key).toString(key);
}

void Pathpane::didEnterPane() {
  // A null path means none was set yet, so a folder the user chose survives hiding and showing the
  // pane again.
  if (mInstallPath.isNull()) setInitialInstallPath();
  mPathControl->setText(QDir::toNativeSeparators(mInstallPath));
}

void Pathpane::setInstallPath(const QString& path) { mInstallPath = path; }

void Pathpane::setInitialInstallPath() {
  setInstallPath(pathpane::FirstExistingFolder(pathpane::CandidateFolders(mSettings.environment, mSettings.prefix)));
}

void Pathpane::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, for instance when a minimised window is
  // restored; only a show by the program counts as entering.
  if (!event->spontaneous()) didEnterPane();
}

void Pathpane::choosePath() { showCustomSheet(mChooseButton->window()); }

void Pathpane::showCustomSheet(QWidget* window) {
  // The dialog is kept in a member because open returns at once and the answer arrives later in
  // openPanelDidEnd.
  mOpenPanel = new QFileDialog(window, Text("ChooserTitle"), mInstallPath);
  mOpenPanel->setFileMode(QFileDialog::Directory);
  mOpenPanel->setOption(QFileDialog::ShowDirsOnly);
  connect(mOpenPanel, &QFileDialog::finished, this, &Pathpane::openPanelDidEnd);
  mOpenPanel->open();
}

void Pathpane::openPanelDidEnd(int returnCode) {
  const QStringList chosen = mOpenPanel->selectedFiles();
  if (returnCode == QDialog::Accepted && !chosen.isEmpty()) {
    setInstallPath(chosen.front());
    mPathControl->setText(QDir::toNativeSeparators(mInstallPath));
    showStatus({}, {});  // an earlier report was about another folder
  }
  // This runs inside a signal of the dialog, so deleting it directly would destroy an object still
  // in use.
  mOpenPanel->deleteLater();
}

void Pathpane::install() {
  // Looked up before the folder is made, so no empty folder is left behind when there is nothing
  // to install. If mkpath fails, InstallBundles cannot open the folder and reports that.
  const bool sourceUsable = HoldsBundles(mSettings.bundleSource);
  // The proposed folder of the user's plug-ins may not exist yet.
  if (sourceUsable) QDir().mkpath(mInstallPath);
  try {
    const Report report = DescribeOutcomes(
        mInstallPath, pathpane::InstallBundles(LocalPath(mSettings.bundleSource), LocalPath(mInstallPath)));
    showStatus(report.installed, report.refused);
  } catch (const pathpane::InstallError& e) {
    QString text = Text("NothingInstalled").arg(FromLocal(e.what()));
    // The hint is added only if the source holds no bundles, not when the destination is at fault.
    if (!sourceUsable) text += QLatin1Char(' ') + Text("SourceHint");
    showStatus({}, text);
  }
}

// Both labels are set each time, so text from an earlier run cannot stay beside a new result.
void Pathpane::showStatus(const QString& installed, const QString& refused) {
  ShowColoured(mStatus, installed, false);
  ShowColoured(mRefusals, refused, true);
}
