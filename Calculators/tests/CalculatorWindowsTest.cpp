/*
 * Drives both calculator windows with simulated keys and clicks, then checks the texts, marks,
 * layout and focus a user would see. Calculator owns one freshly built window, and its methods
 * reach items by object name. A Row describes one input with its button and results, which lets
 * the same test body serve either row of either program. Most row tests type a length, press the
 * button and read the labels back, in that order, since typing alone computes nothing.
 */
#include "MainWindow.h"
#include "PhimarkWindow.h"
#include "WidgetTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class Program { PhimarkProject, PM3 };

// PM3 takes its title from the application name, so that name is set before the window is built.
// PhimarkWindow sets a fixed title itself and needs no such step.
std::unique_ptr<QWidget> MakeWindow(Program program) {
  if (program == Program::PhimarkProject) return std::make_unique<PhimarkWindow>();
  QCoreApplication::setApplicationName(QString::fromLatin1(pm3::kApplicationName));
  return std::make_unique<pm3::MainWindow>();
}

std::string NameOf(Program program) { return program == Program::PhimarkProject ? "PhimarkProject" : "PM3"; }

// A shown, active window whose items the tests type into and press, as a user would.
class Calculator {
 public:
  // The window has to be active before a test starts: QApplication reports a focus widget only for
  // an active window, and both key() and the tab order checks rely on it.
  explicit Calculator(Program program) : mWindow(MakeWindow(program)) {
    mWindow->show();
    QApplication::setActiveWindow(mWindow.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(mWindow.get()));
  }

  QWidget& window() const { return *mWindow; }

  template <class Item = QWidget>
  Item& item(const char* name) const {
    // The search covers all descendants, so it also finds PM3's items, which sit inside the
    // central widget. With the default type any widget of that name matches; a narrower type also
    // checks the kind.
    auto* found = mWindow->findChild<Item*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  // Reads the shown text whatever the kind of item. Anything that is neither an input nor a button
  // is taken to be a label, so other kinds of widget must not be asked for here.
  QString text(const char* name) const {
    const QWidget& found = item(name);
    if (auto* input = qobject_cast<const QLineEdit*>(&found)) return input->text();
    if (auto* button = qobject_cast<const QPushButton*>(&found)) return button->text();
    return qobject_cast<const QLabel*>(&found)->text();
  }

  // The area the items are laid out in, below the menu bar if there is one.
  const QWidget& content() const {
    if (auto* mainWindow = qobject_cast<const QMainWindow*>(mWindow.get())) return *mainWindow->centralWidget();
    return *mWindow;
  }

  // Replaces the whole content by keystrokes. Backspace removes the selected old text, so an empty
  // `text` leaves the field empty. The focus stays in this input, which decides where a following
  // key() goes.
  void type(const char* name, const char* text) const {
    auto& input = item<QLineEdit>(name);
    input.setFocus();
    input.selectAll();
    QTest::keyClick(&input, Qt::Key_Backspace);
    QTest::keyClicks(&input, QString::fromUtf8(text));
  }

  void press(const char* button) const { QTest::mouseClick(&item<QPushButton>(button), Qt::LeftButton); }

  // Sends the key to whichever widget has the focus, as a keyboard would, and to the window itself
  // when none has it.
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : mWindow.get(), key, modifiers);
  }

 private:
  std::unique_ptr<QWidget> mWindow;
};

// One result row and what its neighbour must keep showing. `first` and `second` follow the order
// of RowValues, not the order on screen.
struct Row {
  Program program;
  const char* input;
  const char* button;
  const char* first;
  const char* second;
  // The initial texts of the other row's results, which pressing this row's button must keep.
  std::pair<const char*, const char*> otherResults;
  // Matched by position with otherResults: the first text belongs to the first name.
  std::pair<const char*, const char*> otherInitialTexts;
};

// PM1b comes before PM1a because GoldenDivision returns the larger part first.
const Row kPhimarkRow1{Program::PhimarkProject, "PM1c", "Push Button 1", "PM1b", "PM1a", {"PM2a", "PM2c"}, {"61.8000", "161.8000"}};
const Row kPhimarkRow2{Program::PhimarkProject, "PM2b", "Push Button 2", "PM2a", "PM2c", {"PM1b", "PM1a"}, {"61.8000", "38.2000"}};
const Row kPm3Row1{Program::PM3, "C1", "Go1", "B1", "A1", {"A2", "C2"}, {"38", "100"}};
const Row kPm3Row2{Program::PM3, "B2", "Go2", "A2", "C2", {"B1", "A1"}, {"62", "38"}};

// Printed into the test names.
void PrintTo(Program program, std::ostream* os) { *os << NameOf(program); }
// Without this overload GoogleTest would print the pointer's address, which does not tell the rows
// apart for a reader.
void PrintTo(const Row* row, std::ostream* os) { *os << NameOf(row->program) << ' ' << row->input; }

// A typed length and the exact texts expected in its row. The texts are compared as strings, so
// the number of decimals matters too: "0.0" in one program, "0" in the other.
struct Example {
  const Row* row;
  const char* typed;
  const char* first;
  const char* second;
};


// The typed text is quoted so that blanks around it, as in " 12,5 ", can be seen.
void PrintTo(const Example& e, std::ostream* os) {
  PrintTo(e.row, os);
  *os << " \"" << e.typed << '"';
}

class RowExampleTest : public ::testing::TestWithParam<Example> {};

// Each example gets a new window, so the other row still holds its design texts. Checking them
// shows that a button touches only its own row.
TEST_P(RowExampleTest, GoShowsItsRowFromTheTypedLength) {
  const Example& e = GetParam();
  const Calculator calculator(e.row->program);
  calculator.type(e.row->input, e.typed);
  calculator.press(e.row->button);
  EXPECT_EQ(calculator.text(e.row->first), e.first);
  EXPECT_EQ(calculator.text(e.row->second), e.second);
  EXPECT_EQ(calculator.text(e.row->input), e.typed) << "the input is left as typed";
  EXPECT_FALSE(calculator.item(e.row->input).property("invalid").toBool());
  EXPECT_EQ(calculator.text(e.row->otherResults.first), e.row->otherInitialTexts.first);
  EXPECT_EQ(calculator.text(e.row->otherResults.second), e.row->otherInitialTexts.second);
}

// For " 12,5 " the comma becomes a point and 12.5 gives 7.7256 and 20.2256, shown as 7.7 and 20.2,
// or as 8 and 20 in whole numbers. The length 37278535 also checks that the smaller part comes
// from the unrounded larger one: starting from 23039995 it would be about 14239866.6 and show as
// 14239867.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, RowExampleTest,
    ::testing::Values(Example{&kPhimarkRow1, "100", "61.8", "38.2"}, Example{&kPhimarkRow1, "10", "6.2", "3.8"},
                      Example{&kPhimarkRow1, "0", "0.0", "0.0"}, Example{&kPhimarkRow2, "100", "61.8", "161.8"},
                      Example{&kPhimarkRow2, "10", "6.2", "16.2"}, Example{&kPhimarkRow2, "0", "0.0", "0.0"},
                      // Exact halves of a tenth go to the even tenth.
                      Example{&kPhimarkRow1, "1500000", "927074.8", "572978.5"},
                      Example{&kPhimarkRow2, "1500000", "927074.8", "2427074.8"},
                      Example{&kPhimarkRow2, " 12,5 ", "7.7", "20.2"},
                      Example{&kPm3Row1, "100", "62", "38"}, Example{&kPm3Row1, "10", "6", "4"},
                      Example{&kPm3Row1, "0", "0", "0"}, Example{&kPm3Row1, "1", "1", "0"},
                      Example{&kPm3Row2, "62", "38", "100"}, Example{&kPm3Row2, "10", "6", "16"},
                      Example{&kPm3Row2, "0", "0", "0"},
                      // Exact halves go to the even whole number: 9270748.5, 24270748.5, 14239866.5.
                      Example{&kPm3Row1, "15000000", "9270748", "5729785"},
                      Example{&kPm3Row2, "15000000", "9270748", "24270748"},
                      Example{&kPm3Row1, "37278535", "23039995", "14239866"},
                      Example{&kPm3Row2, "-10", "-6", "-16"}, Example{&kPm3Row2, "12.5", "8", "20"}));

class BadInputTest : public ::testing::TestWithParam<std::tuple<const Row*, std::string>> {};

// Text that is no length marks the input and the window says, in words, what it expects; the row
// keeps the results of the last length, and says which one that is.
TEST_P(BadInputTest, SaysWhatALengthIsAndKeepsTheResultsOfTheLastOne) {
  const auto& [row, typedText] = GetParam();
  const char* typed = typedText.c_str();
  const Calculator calculator(row->program);
  // A good length goes first, so the results differ from the design texts and the message must
  // name 10, not the length the window started with.
  calculator.type(row->input, "10");
  calculator.press(row->button);
  const QString first = calculator.text(row->first), second = calculator.text(row->second);
  calculator.type(row->input, typed);
  calculator.press(row->button);
  EXPECT_EQ(calculator.text(row->first), first) << "the results are not blanked";
  EXPECT_EQ(calculator.text(row->second), second);
  EXPECT_TRUE(calculator.item(row->input).property("invalid").toBool());
  EXPECT_FALSE(calculator.item(row->input).toolTip().isEmpty());
  EXPECT_EQ(calculator.text(row->input), typed);
  const QString message = calculator.text("Message");
  EXPECT_TRUE(message.contains(QStringLiteral("is not a length: type a number like 12.5"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("(results for 10)"))) << message.toStdString();
  // One line that the window shows whole.
  const auto& line = calculator.item<QLabel>("Message");
  // The label does not wrap or shrink its text, so the message's width in the label's own font
  // must fit the label's frame.
  EXPECT_LE(line.fontMetrics().horizontalAdvance(message), line.width()) << message.toStdString();
  EXPECT_TRUE(calculator.item("Message").isVisible());

  // Recovery: 20 doubles the earlier length, so the first result must change (6.2 to 12.4, or 6 to
  // 12), and the mark, tooltip and message must all go.
  calculator.type(row->input, "20");
  calculator.press(row->button);
  EXPECT_FALSE(calculator.item(row->input).property("invalid").toBool());
  EXPECT_TRUE(calculator.item(row->input).toolTip().isEmpty());
  EXPECT_NE(calculator.text(row->first), first);
  EXPECT_EQ(calculator.text("Message"), "");
}

// Combines four rows with eleven texts, 44 cases, covering the different refusals in ParseLength.
// Blank text is empty once trimmed; "12abc" and "0x10" leave characters unread; "1.2.3" and
// "1,000.5" hold two marks; "inf" and "nan" parse but are not finite; "1e400" overflows a double;
// "2e9" is finite but above the limit of 1e9.
INSTANTIATE_TEST_SUITE_P(Texts, BadInputTest,
                         ::testing::Combine(::testing::Values(&kPhimarkRow1, &kPhimarkRow2, &kPm3Row1, &kPm3Row2),
                                            ::testing::Values("", "   ", "abc", "12abc", "1.2.3", "1,000.5", "inf",
                                                              "nan", "1e400", "2e9", "0x10")));

// A message about one row stays while the other row is used, and goes once its row is mended.
TEST(BadInputMessageTest, BelongsToTheRowItSpeaksAbout) {
  struct Case {
    const Row* bad;
    const Row* good;
    const char* shown; // the design's length beside the bad input
  } cases[] = {{&kPhimarkRow1, &kPhimarkRow2, "results for 100.0)"}, {&kPm3Row2, &kPm3Row1, "results for 62)"}};
  for (const auto& [bad, good, shown] : cases) {
    const Calculator calculator(bad->program);
    calculator.type(bad->input, "12abc");
    calculator.press(bad->button);
    calculator.type(good->input, "10");
    calculator.press(good->button);
    // The other row has just succeeded, yet the message remains because it carries the object name
    // of the bad input.
    EXPECT_TRUE(calculator.text("Message").contains(QStringLiteral("12abc")));
    EXPECT_TRUE(calculator.text("Message").contains(QString::fromLatin1(shown))) << calculator.text("Message").toStdString();
    calculator.type(bad->input, "10");
    calculator.press(bad->button);
    EXPECT_EQ(calculator.text("Message"), "");
  }
}

// Every number of the Phimark window says what it is, just above it.
TEST(PhimarkCaptionsTest, NameEachNumberAboveIt) {
  const Calculator calculator(Program::PhimarkProject);
  const std::pair<const char*, const char*> captions[] = {{"PM1a", "smaller part"}, {"PM1b", "larger part"},
                                                          {"PM1c", "length"},       {"PM2a", "\u00D7 0.618"},
                                                          {"PM2b", "length"},       {"PM2c", "\u00D7 1.618"}};
  for (const auto& [number, text] : captions) {
    // A caption is found by its number's name with "Caption " in front, so renaming an item means
    // renaming its caption too.
    const QWidget& caption = calculator.item((std::string("Caption ") + number).c_str());
    const QWidget& item = calculator.item(number);
    EXPECT_EQ(calculator.text((std::string("Caption ") + number).c_str()), QString::fromUtf8(text)) << number;
    // QRect's bottom() is the last row inside the frame. A caption from 6 to 21 ends at 20, and
    // PM1c starts at 25, so it lies above and within the 8 pixels allowed below.
    EXPECT_LE(caption.geometry().bottom(), item.geometry().top()) << number << " is captioned above";
    EXPECT_GT(caption.geometry().bottom(), item.geometry().top() - 8) << number << " close above";
    EXPECT_LT(std::abs(caption.geometry().left() - item.geometry().left()), 4) << number;
    EXPECT_TRUE(caption.isVisible()) << number;
  }
}

// The state expected of a newly opened window. contentSize is the area the items are laid out in,
// so for PM3 it leaves out the menu bar.
struct Layout {
  Program program;
  const char* title;
  QSize contentSize;
  std::vector<std::pair<const char*, const char*>> texts;
};

void PrintTo(const Layout& layout, std::ostream* os) { PrintTo(layout.program, os); }

class InitialWindowTest : public ::testing::TestWithParam<Layout> {};

TEST_P(InitialWindowTest, ShowsTheNamedItemsWithTheirDesignTexts) {
  const Layout& layout = GetParam();
  const Calculator calculator(layout.program);
  EXPECT_EQ(calculator.window().windowTitle(), layout.title);
  // For PM3 this holds only because the constructor adds the menu bar's height to the window's
  // size.
  EXPECT_EQ(calculator.content().size(), layout.contentSize);
  for (const auto& [name, text] : layout.texts) EXPECT_EQ(calculator.text(name), text) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, InitialWindowTest,
    ::testing::Values(Layout{Program::PhimarkProject,
                             "Phimark",
                             {477, 106},
                             {{"Push Button 1", "Go"}, {"PM1a", "38.2000"}, {"PM1b", "61.8000"}, {"PM1c", "100.0"},
                              {"Push Button 2", "Go"}, {"PM2a", "61.8000"}, {"PM2b", "100.0"}, {"PM2c", "161.8000"}}},
                      Layout{Program::PM3,
                             "Phimarks",
                             {447, 147},
                             {{"A1", "38"}, {"B1", "62"}, {"C1", "100"}, {"A2", "38"}, {"B2", "62"}, {"C2", "100"}}}));

// Object names in the order Tab should reach them. The list must not be empty, since the test
// starts at its front.
struct FocusChain {
  Program program;
  std::vector<const char*> names;
};

void PrintTo(const FocusChain& chain, std::ostream* os) { PrintTo(chain.program, os); }

class TabOrderTest : public ::testing::TestWithParam<FocusChain> {};

// Walks from the first name to the last with Tab, then back with Shift-Tab. It stops at both ends,
// so wrapping around is not checked.
TEST_P(TabOrderTest, TabAndShiftTabWalkEachRowsInputThenItsButton) {
  const FocusChain& chain = GetParam();
  const Calculator calculator(chain.program);
  calculator.item(chain.names.front()).setFocus();
  for (std::size_t i = 1; i < chain.names.size(); ++i) {
    calculator.key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &calculator.item(chain.names[i])) << chain.names[i];
  }
  // The index drops after the comparison and before the body. With four names the body sees 2, 1
  // and 0, and the unsigned index is never used after passing zero.
  for (std::size_t i = chain.names.size() - 1; i-- > 0;) {
    // Qt reports Shift-Tab as its own key, Backtab, with the Shift modifier still set.
    calculator.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), &calculator.item(chain.names[i])) << chain.names[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, TabOrderTest,
                         ::testing::Values(FocusChain{Program::PhimarkProject, {"PM1c", "Push Button 1", "PM2b", "Push Button 2"}},
                                           FocusChain{Program::PM3, {"C1", "Go1", "B2", "Go2"}}));

TEST(PhimarkProjectKeysTest, ReturnPressesTheDefaultButtonWhereverTheFocusIs) {
  const Calculator calculator(Program::PhimarkProject);
  calculator.type("PM1c", "10");
  calculator.type("PM2b", "20");
  // The focus is in row 2 here, because PM2b was typed last. Row 1 must be computed all the same,
  // and PM2a must keep its design text.
  calculator.key(Qt::Key_Return);
  EXPECT_EQ(calculator.text("PM1b"), "6.2");
  EXPECT_EQ(calculator.text("PM1a"), "3.8");
  EXPECT_EQ(calculator.text("PM2a"), "61.8000");
  EXPECT_TRUE(calculator.item<QPushButton>("Push Button 1").isDefault());
}

TEST(PM3KeysTest, ReturnPressesTheGoButtonOfTheFocusedRow) {
  const Calculator calculator(Program::PM3);
  calculator.type("C1", "10");
  calculator.type("B2", "10");
  // B2 was typed last and holds the focus, so only row 2 is computed although C1 also has new
  // text.
  calculator.key(Qt::Key_Return);
  EXPECT_EQ(calculator.text("A2"), "6");
  EXPECT_EQ(calculator.text("C2"), "16");
  EXPECT_EQ(calculator.text("B1"), "62") << "row 1 waits for its own Return";

  calculator.item("C1").setFocus();
  // The keypad's Enter is a different key code from Return, and the window has to accept both.
  calculator.key(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(calculator.text("B1"), "6");
  EXPECT_EQ(calculator.text("A1"), "4");
}

class EndingTest : public ::testing::TestWithParam<Program> {};

TEST_P(EndingTest, ClosingTheWindowEndsTheProgram) {
  const Calculator calculator(GetParam());
  // Relies on Qt's default of ending the event loop when the last visible window closes; an exit
  // code of 0 means a normal end.
  EXPECT_EQ(RunEventLoopAfter([&] { calculator.window().close(); }), 0);
  EXPECT_FALSE(calculator.window().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Programs, EndingTest, ::testing::Values(Program::PhimarkProject, Program::PM3));

TEST(PhimarkProjectEndingTest, QuitShortcutEndsTheProgram) {
  const Calculator calculator(Program::PhimarkProject);
  // The key goes to the focused widget, and the shortcut must still fire from there because its
  // action belongs to the window.
  EXPECT_EQ(RunEventLoopAfter([&] { calculator.key(Qt::Key_Q, Qt::ControlModifier); }), 0);
}

TEST(PM3EndingTest, ExitInTheFileMenuEndsTheProgram) {
  const Calculator calculator(Program::PM3);
  const auto* menuBar = calculator.window().findChild<QMenuBar*>();
  ASSERT_NE(menuBar, nullptr);
  const QList<QAction*> menus = menuBar->actions();
  // These size checks stop the test before front() is called on an empty list, and they also pin
  // the menu bar to one menu with one item.
  ASSERT_EQ(menus.size(), 1);
  EXPECT_EQ(menus.front()->text(), "&File");
  const QList<QAction*> items = menus.front()->menu()->actions();
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items.front()->text(), "E&xit");
  // Triggering the action directly runs its connected quit without opening the menu, which would
  // otherwise wait for user input.
  EXPECT_EQ(RunEventLoopAfter([&] { items.front()->trigger(); }), 0);
}

}  // namespace
