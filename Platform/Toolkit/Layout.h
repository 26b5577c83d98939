// Layouts: Qt Designer .ui files in a plug-in bundle's Resources/ folder, with our custom classes
// created by name and their actions and delegates connected to the owner (the controller).
//
// In a layout file, besides objectName (the outlet name) and the int property "tag":
//   action   (string, e.g. "controlChanged:") on a button, slider, combo box, line edit or
//            button group: the owner's action of that name, sent with the control as sender.
//            Buttons send it on click, sliders when the user changes the value (never on
//            setValue), combo boxes when the user picks an item, line edits when editing ends
//            (Return or focus out), button groups when one of their buttons is clicked.
//   delegate (bool) on a line edit: the owner's textDidChange on every keystroke; on a tab
//            widget: the owner's tabDidSelect whenever its current page changes.
// Layout errors (an unknown action or class, an action on a widget that sends none) go to the
// assertion handler; loading goes on.
#pragma once

#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <map>

namespace Toolkit {

inline constexpr char kActionProperty[] = "action";
inline constexpr char kDelegateProperty[] = "delegate";

using Action = std::function<void(QObject* sender)>;
using WidgetFactory = std::function<QWidget*(QWidget* parent)>;

// Layouts name the class; the loader makes it with this factory. Registering again replaces.
void RegisterCustomWidget(const QString& className, WidgetFactory factory);

// Optional second base of a custom class that takes part in the loading, as a nib object does.
class LayoutObject {
 public:
  virtual ~LayoutObject() = default;
  // Offered the action the layout gives this widget; answer true to send it yourself (e.g. after
  // a colour picker answered) instead of the loader connecting the widget's own signal.
  virtual bool TakeAction(const Action& action) {
    (void)action;
    return false;
  }
  // Once every widget of the layout exists and every action and delegate is connected.
  virtual void AwakeFromLayout() {}
};

struct LayoutOwner {
  std::map<QString, Action> actions; // by the name in the widgets' "action" property
  std::function<void(QLineEdit* field)> textDidChange;
  // Return, Tab or the focus leaving any text field, before the field's own action.
  std::function<void(QLineEdit* field)> fieldWillEndEditing;
  std::function<void(QTabWidget* tabs, int index)> tabDidSelect;
};

// Loads `<resourcesDir>/<name>.ui`. Answers the top-level widget (owned by `parent` if given),
// or null when the file is missing or unreadable; the caller reports that.
QWidget* LoadLayout(const QString& resourcesDir, const QString& name, const LayoutOwner& owner,
                    QWidget* parent = nullptr);

// The widget of the layout with that objectName (the root included), or null.
template <class T>
T* FindOutlet(QWidget* root, const QString& name) {
  if (!root) return nullptr;
  if (root->objectName() == name) return qobject_cast<T*>(root);
  return root->findChild<T*>(name);
}

} // namespace Toolkit
