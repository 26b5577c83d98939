// The dialog's life and its controls addressed by tag, in the fixture plug-in's real dialog.
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QInputDevice>
#include <QKeyEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/EventLoop.h"
#include "PluginsCommon/Cocoa/tests/DialogTestSupport.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

using fixture::FixtureController;

class ControlsTest : public DialogTest {};

// Presses and releases `keys` on `receiver` from another thread, `gap` apart, as the window system
// hands over a user's typing whatever the dialog is doing; answers once every key has been
// delivered.
void TypeAtPace(QWidget* receiver, const std::vector<std::pair<Qt::Key, QString>>& keys,
                std::chrono::milliseconds gap) {
  // Atomic because the typing thread sets it while the GUI thread polls it.
  std::atomic<bool> typed = false;
  const QInputDevice* keyboard = QInputDevice::primaryKeyboard(); // made here, on the GUI thread
  std::thread typist([&] {
    for (const auto& [key, text] : keys) {
      // postEvent may be called from any thread and takes ownership of the event, so nothing is
      // deleted here.
      for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(receiver, new QKeyEvent(type, key, Qt::NoModifier, 0, 0, 0, text, false, 1, keyboard));
      std::this_thread::sleep_for(gap);
    }
    typed = true;
  });
  // Each condition alone would end the wait too early: the thread may have finished while keys are
  // still held back, or the queue may be empty while a transform runs. The 5 ms limit brings the
  // loop back to check again.
  while (!typed || Toolkit::IsInputWaiting() || Toolkit::IsTransformInProgress())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  typist.join();
  // The last key may have been posted just after the loop's final pass, so what is left is
  // delivered before the caller looks at the controls.
  QCoreApplication::sendPostedEvents();
  while (Toolkit::IsInputWaiting()) QCoreApplication::processEvents();
}

// Typing at an ordinary pace while each keystroke's preview is still being computed: every key
// lands, in order, and the value used is the one typed.
TEST_F(ControlsTest, KeysTypedDuringSlowPreviewsAllLand) {
  document = PatternDocument(plugInModeRGBColor, 600, 400);
  // Each preview row now costs at least 300 microseconds, so a preview of 100 rows lasts 30 ms or
  // more, three times the 10 ms between the keys typed below.
  fixture::PreviewRowDelay() = std::chrono::microseconds(300);
  RunDialog([](FixtureController& c) {
    c.tabView1()->setCurrentIndex(3); // the gradient page
    auto* slider = dynamic_cast<QSlider*>(c.viewWithTag(fixture::kAngleSlider));
    auto* field = dynamic_cast<QLineEdit*>(c.viewWithTag(fixture::kAngleField));
    ASSERT_TRUE(slider && field);
    field->setFocus();
    // With the whole text selected, the minus sign replaces the default 45 instead of being
    // inserted beside it.
    field->selectAll();
    const int before = fixture::Log().transforms;
    // The flag stays set once a preview has seen waiting input, so it is cleared here to count
    // only the keys typed next.
    fixture::Log().inputWaited = false;
    TypeAtPace(field, {{Qt::Key_Minus, "-"}, {Qt::Key_9, "9"}, {Qt::Key_7, "7"}}, std::chrono::milliseconds(10));
    EXPECT_TRUE(fixture::Log().inputWaited) << "no key came during a preview: the test did not test the hold";
    EXPECT_EQ(field->text(), QStringLiteral("-97"));
    EXPECT_EQ(slider->value(), -97);
    EXPECT_EQ(gParams->gradDirection, -97);
    // Only a lower bound is checked, because how many previews the three keys cause depends on
    // timing.
    EXPECT_GT(fixture::Log().transforms, before);

    slider->setFocus();
    // Arrow keys carry no text. Ten steps to the right take the slider from -97 to -87, so a
    // single dropped or doubled key would show in the result.
    std::vector<std::pair<Qt::Key, QString>> arrows(10, {Qt::Key_Right, QString()});
    fixture::Log().inputWaited = false;
    TypeAtPace(slider, arrows, std::chrono::milliseconds(30));
    EXPECT_TRUE(fixture::Log().inputWaited);
    EXPECT_EQ(slider->value(), -87) << "ten presses, ten steps";
    EXPECT_EQ(gParams->gradDirection, -87);
    Click(c, "okButton");
  });
}

TEST_F(ControlsTest, OkAppliesTheDialogsValuesAndCancelWritesNothing) {
  document = PatternDocument(plugInModeRGBColor, 300, 200);
  // A full copy, so that the comparison after cancelling covers the whole document and not just a
  // few pixels.
  const qlhost::Document original = document;
  EXPECT_EQ(RunDialog([](FixtureController& c) { Click(c, "cancelButton"); }), userCanceledErr);
  EXPECT_EQ(qlhost::FirstDifference(document, original), "");

  EXPECT_EQ(RunDialog([](FixtureController& c) {
              c.setSliderAndText(fixture::kAmountSlider, 7);
              // Setting a value from code is not a user's action, so controlChanged is called by
              // hand to have the new value taken up.
              c.controlChanged(c.viewWithTag(fixture::kAmountSlider));
              Click(c, "okButton");
            }),
            noErr);
  // The added 7 is the dialog's value; had the default amount been used, the difference would be
  // 20.
  EXPECT_EQ(document.Get(0, 10, 10), original.Get(0, 10, 10) + 7);
  EXPECT_EQ(document.Get(2, 299, 199), 128 + 7);
  EXPECT_EQ(PGUIControllerC::instance(), nullptr) << "the controller goes with its dialog";
}

// The window's own close control must not leave the host waiting on a closed window.
TEST_F(ControlsTest, ClosingTheWindowCancels) {
  const qlhost::Document original = document;
  // The close control must give the same result code as the Cancel button, with the document
  // untouched.
  EXPECT_EQ(RunDialog([](FixtureController& c) { c.window()->close(); }), userCanceledErr);
  EXPECT_EQ(qlhost::FirstDifference(document, original), "");
}

TEST_F(ControlsTest, ASliderAndItsFieldFollowEachOther) {
  RunDialog([](FixtureController& c) {
    auto* slider = dynamic_cast<QSlider*>(c.viewWithTag(fixture::kAmountSlider));
    auto* field = dynamic_cast<QLineEdit*>(c.viewWithTag(fixture::kAmountField));
    ASSERT_TRUE(slider && field);
    slider->setValue(36);
    // The count is taken after setValue, so only transforms caused by the key press are measured.
    const int before = fixture::Log().transforms;
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(field->text(), QStringLiteral("37"));
    EXPECT_EQ(gParams->amount, 37);
    EXPECT_EQ(fixture::Log().transforms, before + 1);

    // The same number typed differently changes nothing and costs no transform.
    field->setFocus();
    // With the caret at the start, the typed 0 turns "37" into "037", a different text for the
    // same number.
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_0);
    EXPECT_EQ(field->text(), QStringLiteral("037"));
    EXPECT_EQ(fixture::Log().transforms, before + 1);
    // The caret now stands after the 0, so Delete removes the 3 and the number really changes,
    // from 37 to 7.
    QTest::keyClick(field, Qt::Key_Delete); // "07"
    EXPECT_EQ(slider->value(), 7);
    EXPECT_EQ(gParams->amount, 7);
    EXPECT_EQ(fixture::Log().transforms, before + 2);
    Click(c, "cancelButton");
  });
}

// Whatever was typed, once the field is left (Tab, Return, a click elsewhere) it shows the value
// the filter uses: clamped to the slider's range, or the last good value for text that is no number.
TEST_F(ControlsTest, LeavingANumberFieldShowsTheValueInUse) {
  // The amount runs from 0 to 100, so 500 ends as 100 and -9999 as 0. An empty text, a lone minus
  // and letters are no numbers, and the 36 set beforehand stays in use.
  struct Case {
    const char* typed;
    int leaveKey; // 0: the focus moves to the slider
    const char* shown;
    int used;
  } cases[] = {
      {"500", Qt::Key_Tab, "100", 100}, {"-9999", Qt::Key_Return, "0", 0}, {"abc", Qt::Key_Tab, "36", 36},
      {"", 0, "36", 36},                {"-", Qt::Key_Return, "36", 36}, {"42", 0, "42", 42},
  };
  for (const Case& t : cases) {
    // OK writes into the document, so each case needs a fresh one; otherwise the amounts of
    // earlier cases would add up.
    document = PatternDocument(plugInModeRGBColor, 300, 200);
    RunDialog([&](FixtureController& c) {
      auto* slider = dynamic_cast<QSlider*>(c.viewWithTag(fixture::kAmountSlider));
      auto* field = dynamic_cast<QLineEdit*>(c.viewWithTag(fixture::kAmountField));
      ASSERT_TRUE(slider && field);
      // 36 differs from the default amount of 20, so a field that shows 36 again has kept the last
      // good value and not gone back to the default.
      c.setSliderAndText(fixture::kAmountSlider, 36);
      c.controlChanged(slider);
      field->setFocus();
      field->selectAll();
      QTest::keyClick(field, Qt::Key_Backspace);
      // For the empty case this types nothing, and the field stays as the Backspace left it.
      QTest::keyClicks(field, QString::fromLatin1(t.typed));
      if (t.leaveKey == Qt::Key_Return) {
        QTest::keyClick(field, Qt::Key_Return); // OK too: the dialog's default button
        // Return has closed the dialog by now, so these cases are judged only by the document
        // after the run.
        return;
      }
      if (t.leaveKey) QTest::keyClick(field, Qt::Key_Tab);
      else slider->setFocus();
      EXPECT_EQ(field->text(), QString::fromLatin1(t.shown)) << t.typed;
      EXPECT_EQ(slider->value(), t.used) << t.typed;
      Click(c, "okButton");
    });
    // Even the largest amount gives 128 + 100 = 228, below the 8-bit limit of 255, so the amount
    // used can be read from the pixel without clipping.
    EXPECT_EQ(document.Get(2, 299, 199), 128 + t.used) << t.typed;
  }
}

TEST_F(ControlsTest, ValuesOfEachKindOfControl) {
  RunDialog([](FixtureController& c) {
    c.setControlValue(fixture::kMethodPopUp, 2);
    EXPECT_EQ(c.getControlValue(fixture::kMethodPopUp), 2);
    // A pop-up holds a whole index, so 1.9 is cut to 1 and not rounded to 2, and reading it back
    // as a float gives exactly 1.0.
    c.setControlFloatValue(fixture::kMethodPopUp, 1.9);
    EXPECT_EQ(c.getControlValue(fixture::kMethodPopUp), 1);
    EXPECT_DOUBLE_EQ(c.getControlFloatValue(fixture::kMethodPopUp), 1.0);

    c.setControlValue(fixture::kInvertCheckBox, 1);
    EXPECT_EQ(c.getControlValue(fixture::kInvertCheckBox), 1);
    // A field keeps the fraction: the whole-number read cuts 2.9 to 2, while the float read still
    // returns 2.9.
    c.setFloatText(fixture::kAmountField, 2.9);
    EXPECT_EQ(c.getControlValue(fixture::kAmountField), 2);
    // Compared in single precision, since the double nearest to 2.9 and the float nearest to it
    // are not the same number.
    EXPECT_FLOAT_EQ(float(c.getControlFloatValue(fixture::kAmountField)), 2.9f);

    int32_t min = 0, max = 0;
    c.setSliderMinMax(fixture::kAngleSlider, -90, 90);
    c.getSlider(fixture::kAngleSlider, min, max);
    EXPECT_EQ(min, -90);
    EXPECT_EQ(max, 90);

    c.hideView(fixture::kInvertCheckBox);
    EXPECT_TRUE(c.controlIsHidden(fixture::kInvertCheckBox));
    // Showing the view again must also clear what controlIsHidden reports, not just the state on
    // screen.
    c.hideShowView(fixture::kInvertCheckBox, false);
    EXPECT_FALSE(c.controlIsHidden(fixture::kInvertCheckBox));
    // A control on a tab page not shown is not hidden itself.
    EXPECT_FALSE(c.controlIsHidden(fixture::kAngleSlider));

    c.enableDisableSlider(fixture::kAmountSlider, 3201, false);
    EXPECT_FALSE(dynamic_cast<QWidget*>(c.viewWithTag(fixture::kAmountField))->isEnabled());
    c.enableDisableSlider(fixture::kAmountSlider, 3201, true);
    EXPECT_TRUE(dynamic_cast<QWidget*>(c.viewWithTag(fixture::kAmountSlider))->isEnabled());
    Click(c, "cancelButton");
  });
}

TEST_F(ControlsTest, AControlOnAnotherTabIsFoundButNotPairedByControlChanged) {
  RunDialog([](FixtureController& c) {
    ASSERT_EQ(c.tabView1()->currentIndex(), 0);
    auto* angle = dynamic_cast<QSlider*>(c.viewWithTag(fixture::kAngleSlider));
    ASSERT_NE(angle, nullptr);
    angle->setValue(-30);
    // The slider was moved from code before this count, so only the controlChanged call below is
    // measured.
    const int before = fixture::Log().transforms;
    c.controlChanged(angle);
    // The field keeps its default 45 because pairing looks in the window's current tree, which
    // holds only the page shown; viewWithTag reaches the other pages too.
    EXPECT_EQ(c.getControlValue(fixture::kAngleField), 45) << "the field is not in the window's tree";
    // The parameter is read from the slider, so it is right even while the field still shows the
    // old number.
    EXPECT_EQ(gParams->gradDirection, -30);
    EXPECT_EQ(fixture::Log().transforms, before + 1);

    // No sender: a redraw and a refresh, no pairing.
    c.controlChanged(nullptr);
    EXPECT_EQ(fixture::Log().transforms, before + 2);

    // Bringing the page forward puts the field into the window's tree, and the same call now pairs
    // the two. The switch itself is stored as well, as tabIndex.
    c.tabView1()->setCurrentIndex(3);
    EXPECT_EQ(gParams->tabIndex, 3);
    c.controlChanged(angle);
    EXPECT_EQ(c.getControlValue(fixture::kAngleField), -30);
    Click(c, "cancelButton");
  });
}

TEST_F(ControlsTest, AMissingControlIsReportedAndTheMemberCarriesOn) {
  RunDialog([](FixtureController& c) {
    // Gathers the assertions that fail while it is in scope, so that their texts can be compared
    // at the end.
    Toolkit::AssertionCapture capture;
    constexpr int kMissing = 1999;
    EXPECT_EQ(c.getControlValue(kMissing), 0);
    c.setControlValue(kMissing, 1);
    c.setControlStringValue(kMissing, QStringLiteral("x"));
    EXPECT_EQ(c.getControlFloatValue(kMissing), 0.0);
    c.setSlider(kMissing, fixture::kAmountField, 12); // the field is still set
    c.setFloatText(kMissing, 1.0);
    // Two recognisable values: the failed query must leave both as they are.
    int32_t min = 5, max = 6;
    c.getSlider(kMissing, min, max);
    c.setSliderMinMax(kMissing, 0, 1);
    c.enableControl(kMissing, true);
    c.enableStaticTextControl(kMissing, true);
    c.showView(kMissing);
    // A control that does not exist counts as hidden, and the question is still reported.
    EXPECT_TRUE(c.controlIsHidden(kMissing));
    c.setSwatchColorPS(kMissing, RGBColor{});
    c.setColorWellColorPS(kMissing, RGBColor{});
    // The other view calls fail over a missing tag; this one fails over its argument, which is not
    // the cross cursor's 2.
    c.setPreviewCursor(1);
    EXPECT_EQ(min, 5);
    EXPECT_EQ(max, 6);
    EXPECT_EQ(c.getControlValue(fixture::kAmountField), 12);

    std::vector<std::string> texts;
    // The whole list is compared in order, one text for each failing call above, so an added,
    // dropped or moved call needs the same change in the expected list.
    for (const auto& failure : capture.Failures()) texts.push_back(failure.description.toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "getControlValue:control != nil, tag = 1999",
                         "setControlValue:control != nil, tag = 1999",
                         "setControlStringValue:control != nil, tag = 1999",
                         "getControlFloatValue:control != nil, tag = 1999",
                         "setSlider:andText:control != nil, tag = 1999",
                         "setFloatText:value: != nil, tag = 1999",
                         "getSlider:min:max != nil, tag = 1999",
                         "setSlider:min:max != nil, tag = 1999",
                         "enableControl:control != nil, tag = 1999",
                         "enableStaticTextControl:control != nil, tag = 1999",
                         "showView:control != nil",
                         "controlIsHidden != nil",
                         "setSwatchColorPS:control != nil, tag = 1999",
                         "setColorWellColorPS:control != nil, tag = 1999",
                         "cursorID == crossCursor",
                     }));
    EXPECT_EQ(c.proxyView()->currentCursor().shape(), Qt::CrossCursor) << "the cross cursor all the same";
    Click(c, "cancelButton");
  });
}

TEST_F(ControlsTest, TheGraduatedEffectGroupFollowsItsCheckBox) {
  RunDialog([](FixtureController& c) {
    auto* box = dynamic_cast<QAbstractButton*>(c.viewWithTag(kGradientCheckBoxTag));
    ASSERT_NE(box, nullptr);
    Toolkit::AssertionCapture missingOnes; // the fixture has only part of the group
    // setChecked only changes the box, so the action is called by hand, with the box as its sender
    // as in a click.
    box->setChecked(false);
    c.doUseGraduatedEffect(box);
    EXPECT_FALSE(dynamic_cast<QWidget*>(c.viewWithTag(fixture::kAngleSlider))->isEnabled());
    EXPECT_FALSE(dynamic_cast<QWidget*>(c.viewWithTag(3104))->isEnabled());
    box->setChecked(true);
    c.doUseGraduatedEffect(box);
    EXPECT_TRUE(dynamic_cast<QWidget*>(c.viewWithTag(fixture::kAngleField))->isEnabled());
    // The action also takes the box's state into the parameters, besides enabling the group.
    EXPECT_EQ(gParams->useGradient, 1);
    Click(c, "cancelButton");
  });
}

// Comparisons in this test use EXPECT_TRUE with == because this operator, inside an unnamed
// namespace, would not be found from GoogleTest's own templates for a type of the global
// namespace.
static bool operator==(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST_F(ControlsTest, TheColourRangeEndsSwapAndTheirSwatchesFollowOnlyTheLowByte) {
  RunDialog([](FixtureController& c) {
    Toolkit::AssertionCapture missingOnes; // the fixture has only part of the group
    c.setControlValue(1301, 40);
    c.setControlValue(1302, 200);
    c.setSwatchColorPS(3309, RGBColor{32768, 0, 0});
    c.setSwatchColorPS(3310, RGBColor{0, 0, 32768});
    // The count is taken after the set-up, so that the swap itself can be shown to cost one
    // transform although it changes two values and two swatches.
    const int before = fixture::Log().transforms;
    c.doInvertColorRange(nullptr);
    EXPECT_EQ(c.getControlValue(1301), 200);
    EXPECT_EQ(c.getControlValue(1302), 40);
    EXPECT_TRUE(c.getSwatchColorPS(3309) == (RGBColor{0, 0, 32768}));
    EXPECT_TRUE(c.getSwatchColorPS(3310) == (RGBColor{32768, 0, 0}));
    EXPECT_EQ(fixture::Log().transforms, before + 1);
    // Swapping twice must lead back to the start, which would fail if one end were overwritten
    // before it had been saved.
    c.doInvertColorRange(nullptr);
    EXPECT_EQ(c.getControlValue(1301), 40);
    EXPECT_TRUE(c.getSwatchColorPS(3309) == (RGBColor{32768, 0, 0}));

    // A "check box" value of 256 has nothing in its low byte: the swatch is disabled.
    auto* swatch = dynamic_cast<QWidget*>(c.viewWithTag(3310));
    c.setControlValue(1301, 256);
    c.enableDisableColorSwatch(1301, 3310);
    EXPECT_FALSE(swatch->isEnabled());
    // 257 is 0x101, whose low byte is 1, so the swatch is enabled again.
    c.setControlValue(1301, 257);
    c.enableDisableColorSwatch(1301, 3310);
    EXPECT_TRUE(swatch->isEnabled());
    Click(c, "cancelButton");
  });
}

} // namespace
