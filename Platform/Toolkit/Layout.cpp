/*
 * Builds a widget tree from a .ui file and wires it to its owner. LoadLayout creates a loader that
 * asks the registry of custom classes first and Qt's own classes second, then walks the finished
 * tree. There the dynamic properties "action" and "delegate" decide which signals are connected to
 * which of the owner's handlers. Custom objects are woken last. The handlers are copied into the
 * connections, so the LayoutOwner itself need not outlive the call, but whatever its handlers
 * capture must last as long as the widgets can send.
 */
#include "Platform/Toolkit/Layout.h"

#include "Platform/Toolkit/Assertions.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QUiLoader>

#include <memory>
#include <utility>

namespace Toolkit {
namespace {

// Created on first use, so a registration made during static initialization in another file finds
// it ready.
std::map<QString, WidgetFactory>& Registry() {
  static std::map<QString, WidgetFactory> registry;
  return registry;
}

// QUiLoader loads every Designer plug-in under the library paths as it is constructed (one
// pulls in Qt Quick); those have no business in a host's process, so the paths are cleared
// until the loader is built.
class LibraryPathsCleared {
 protected:
  LibraryPathsCleared() : mSaved(QCoreApplication::libraryPaths()) { QCoreApplication::setLibraryPaths({}); }
  void RestoreLibraryPaths() { QCoreApplication::setLibraryPaths(mSaved); }

 private:
  QStringList mSaved;
};

// Bases are constructed in the order listed: LibraryPathsCleared must stay ahead of QUiLoader so
// that the paths are already empty when QUiLoader's constructor looks for plug-ins. The
// constructor body runs after both and puts the paths back.
class LayoutLoader : private LibraryPathsCleared, public QUiLoader {
 public:
  LayoutLoader() {
    RestoreLibraryPaths();
    const QStringList standard = availableWidgets();
    mStandardClasses = QSet<QString>(standard.begin(), standard.end());
  }

  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    const auto& registry = Registry();
    // The registry is asked first, so a registered factory also wins over a Qt class of the same
    // name.
    if (const auto it = registry.find(className); it != registry.end()) {
      QWidget* widget = it->second(parent);
      if (widget) widget->setObjectName(name);
      return widget;
    }
    ToolkitAssert(mStandardClasses.contains(className), "LoadLayout", __FILE__, __LINE__,
                  QStringLiteral("no class %1 registered for %2").arg(className, name));
    return QUiLoader::createWidget(className, parent, name);
  }

 private:
  QSet<QString> mStandardClasses;
};

// Sliders announce programmatic changes too; a value change counts as the user's only when a
// slider action (key, wheel, click, drag) moved the position just before it.
void ConnectUserValueChange(QAbstractSlider* slider, const Action& action) {
  // Shared by the two connections below, and freed with the last of them.
  auto userMoved = std::make_shared<bool>(false);
  // actionTriggered comes when the position has moved but the value has not: stepping from 10 to
  // 11 gives position 11 and value 10, so the flag is set. At the end of the range both stay equal
  // and it remains false, so a later setValue is not taken for the user's.
  QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [slider, userMoved](int) {
    *userMoved = slider->sliderPosition() != slider->value();
  });
  QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [slider, userMoved, action](int) {
    // The flag is cleared before the action runs, so an action that calls setValue on its own
    // slider does not set itself off again.
    if (std::exchange(*userMoved, false)) action(slider);
  });
}

// Answers false for an object that sends no action.
bool ConnectAction(QObject* object, const Action& action) {
  // LayoutObject is not a QObject, hence dynamic_cast. An object that declines the action falls
  // through to the ordinary signal of its widget class.
  if (auto* custom = dynamic_cast<LayoutObject*>(object); custom && custom->TakeAction(action)) return true;
  if (auto* group = qobject_cast<QButtonGroup*>(object)) {
    QObject::connect(group, &QButtonGroup::buttonClicked, group, [group, action](QAbstractButton*) { action(group); });
  } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
    QObject::connect(button, &QAbstractButton::clicked, button, [button, action] { action(button); });
  } else if (auto* slider = qobject_cast<QAbstractSlider*>(object)) {
    ConnectUserValueChange(slider, action);
  } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
    QObject::connect(combo, &QComboBox::activated, combo, [combo, action](int) { action(combo); });
  } else if (auto* field = qobject_cast<QLineEdit*>(object)) {
    QObject::connect(field, &QLineEdit::editingFinished, field, [field, action] { action(field); });
  } else {
    return false;
  }
  return true;
}

// Answers false for an object that has no delegate calls or an owner without the handler.
bool ConnectDelegate(QObject* object, const LayoutOwner& owner) {
  // textEdited leaves out changes made by setText, so a handler may rewrite the field without
  // being called again. currentChanged makes no such distinction: a page switched by code reaches
  // tabDidSelect too.
  if (auto* field = qobject_cast<QLineEdit*>(object); field && owner.textDidChange) {
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [field, handler = owner.textDidChange](const QString&) { handler(field); });
  } else if (auto* tabs = qobject_cast<QTabWidget*>(object); tabs && owner.tabDidSelect) {
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs,
                     [tabs, handler = owner.tabDidSelect](int index) { handler(tabs, index); });
  } else {
    return false;
  }
  return true;
}

QString Describe(const QObject* object) {
  return QStringLiteral("%1 (%2)").arg(object->objectName(), QString::fromUtf8(object->metaObject()->className()));
}

void ConnectNamedAction(QObject* object, const QString& actionName, const LayoutOwner& owner,
                        const QString& layoutName) {
  const auto it = owner.actions.find(actionName);
  if (!ToolkitAssert(it != owner.actions.end(), "LoadLayout", __FILE__, __LINE__,
                     QStringLiteral("layout %1: no action %2 for %3").arg(layoutName, actionName, Describe(object)))) {
    return;
  }
  ToolkitAssert(ConnectAction(object, it->second), "LoadLayout", __FILE__, __LINE__,
                QStringLiteral("layout %1: %2 sends no action").arg(layoutName, Describe(object)));
}

void ConnectToOwner(QWidget* root, const LayoutOwner& owner, const QString& layoutName) {
  // Searching for QObject rather than QWidget also finds button groups. findChildren leaves out
  // the root, so it is added by hand.
  QList<QObject*> objects = root->findChildren<QObject*>();
  objects.prepend(root);
  for (QObject* object : objects) {
    // Connected before the field's action because both may use editingFinished, and Qt calls slots
    // in the order of connection.
    if (auto* field = qobject_cast<QLineEdit*>(object); field && owner.fieldWillEndEditing) {
      QObject::connect(field, &QLineEdit::editingFinished, field,
                       [field, handler = owner.fieldWillEndEditing] { handler(field); });
    }
    const QVariant actionName = object->property(kActionProperty);
    if (actionName.isValid()) ConnectNamedAction(object, actionName.toString(), owner, layoutName);
    if (object->property(kDelegateProperty).toBool()) {
      ToolkitAssert(ConnectDelegate(object, owner), "LoadLayout", __FILE__, __LINE__,
                    QStringLiteral("layout %1: no delegate call for %2").arg(layoutName, Describe(object)));
    }
  }
  // A second pass, so that AwakeFromLayout can rely on the connections of objects later in the
  // list. Objects it creates are not in the list and get no wiring here.
  for (QObject* object : objects) {
    if (auto* custom = dynamic_cast<LayoutObject*>(object)) custom->AwakeFromLayout();
  }
}

} // namespace

// Must run before the LoadLayout that needs the class, since the registry is read while the
// widgets are created.
void RegisterCustomWidget(const QString& className, WidgetFactory factory) {
  Registry()[className] = std::move(factory);
}

QWidget* LoadLayout(const QString& resourcesDir, const QString& name, const LayoutOwner& owner,
                    QWidget* parent) {
  const QDir resources(resourcesDir);
  QFile file(resources.filePath(name + QStringLiteral(".ui")));
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  LayoutLoader loader;
  // Relative paths in the .ui file, such as icons, are resolved against this folder.
  loader.setWorkingDirectory(resources);
  QWidget* root = loader.load(&file, parent);
  if (root) ConnectToOwner(root, owner, name);
  return root;
}

} // namespace Toolkit
