// The live preview in the fixture plug-in's dialog: drawing, magnification, drags, right clicks,
// pointer tracking, live resize and the cancel key.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSlider>
#include <QtTest/QTest>

#include <array>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Toolkit/Notifications.h"
#include "Platform/Toolkit/Screenshot.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/tests/DialogTestSupport.h"
#include "PluginsCommon/Data.h"
#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/ProxyZoom.h"

namespace {

using fixture::FixtureController;

// Builds the event on the stack and hands it straight to the view, so the view's handlers have run
// by the time this returns. `button` is the one that changed and `buttons` those held after the
// event, which is why a release passes Qt::NoButton for the latter.
void SendMouse(QWidget* view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, buttons, modifiers);
  QApplication::sendEvent(view, &event);
}

// Two moves, the first to the midpoint, so a drag has a step under way before its end. Dragging by
// -30 sends moves at -15 and -30 from the press, and the tests expect a scroll of 30 in all.
void Drag(QWidget* view, QPoint from, QPoint to) {
  SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  SendMouse(view, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
  SendMouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  SendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void Hover(QWidget* view, QPoint at) { SendMouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }

// Grabbing draws the view anew, so this reads what it would show now. The centre is taken from the
// grabbed image's own size, which differs from the widget's on a scaled display.
QColor CentrePixel(QWidget* view) {
  const QImage image = view->grab().toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Counts the preview view's notifications while it lives.
class NotificationCounter {
public:
  // The callbacks capture `this`, so the destructor has to remove them before the counts go. The
  // map is keyed by std::string, so names are matched by their text and not by pointer.
  NotificationCounter() {
    for (const char* name : {CProxyViewWasDraggedNotification, CMouseEnteredProxyViewNotification,
                             CMouseMovedInProxyViewNotification, CMouseExitedProxyViewNotification,
                             CRightClickInProxyViewNotification, CClickInProxyViewNotification}) {
      Toolkit::NotificationCenter::Default().AddObserver(this, name,
                                                         [this, name](const Toolkit::Notification&) { ++counts[name]; });
    }
  }
  ~NotificationCounter() { Toolkit::NotificationCenter::Default().RemoveObserver(this); }
  // Looking up a name that was never posted inserts it with 0, so tests can expect zero without a
  // special case.
  int operator[](const char* name) { return counts[name]; }
  void Clear() { counts.clear(); }

private:
  std::map<std::string, int> counts;
};

class PreviewTest : public DialogTest {};

TEST_F(PreviewTest, ShowsTheFilteredDocumentFramedInsideTheView) {
  document = qlhost::MakeDocument(plugInModeRGBColor, 200, 100, 60);
  RunDialog([](FixtureController& c) {
    CProxyView* view = c.proxyView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Toolkit::Tag(view), 10000);
    const QImage image = view->grab().toImage();
    const QPoint centre(image.width() / 2, image.height() / 2);
    EXPECT_EQ(image.pixelColor(centre), QColor(80, 80, 80)) << "60 + the amount 20";
    // The image is 200 x 100, centred; the frame lies one pixel outside it.
    const int left = centre.x() - 100, top = centre.y() - 50;
    EXPECT_EQ(image.pixelColor(left, top), QColor(80, 80, 80));
    // The image covers columns left to left + 199 and rows top to top + 99, so -1, +200 and +100
    // are the first positions outside it. The probe at left - 2 then shows that the frame is one
    // pixel thick.
    EXPECT_EQ(image.pixelColor(left - 1, top + 10), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(left + 200, top + 10), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(left + 10, top - 1), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(left + 10, top + 100), QColor(Qt::black));
    EXPECT_NE(image.pixelColor(left - 2, top + 10), QColor(Qt::black));

    // Live update off: refreshes show the original.
    c.updatingCB()->setChecked(false);
    c.updateProxyItem();
    EXPECT_EQ(CentrePixel(view), QColor(60, 60, 60));
    EXPECT_TRUE(Toolkit::GrabWidgetToPng(c.window(), ScreenshotPath(QStringLiteral("DialogFixture-in-process.png"))));
    Click(c, "cancelButton");
  });
}

TEST_F(PreviewTest, ZoomsThroughAllNineMagnifications) {
  // Index 1 is 1/8, where 3300 x 2600 shrinks to about 412 x 325. That still has to exceed the
  // view for the slider to offer index 0 as well.
  document = PatternDocument(plugInModeRGBColor, 3300, 2600);
  RunDialog([](FixtureController& c) {
    QSlider* slider = c.magSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), 0) << "the document does not fit even at 1/8";
    EXPECT_EQ(slider->maximum(), 8);
    EXPECT_EQ(slider->value(), 4);
    // Fractions are cut, not rounded: 1/16 is 6.25 % and reads 6%, 1/8 is 12.5 % and reads 12%.
    const std::array<const char*, 9> labels = {"6%", "12%", "25%", "50%", "100%", "200%", "400%", "800%", "1600%"};
    for (int index = 0; index < 9; ++index) {
      slider->setValue(index);
      // Read after setValue, so the one transform expected below belongs to doMagnification alone.
      // The loop starts at 0 while the slider stood at 4, so the first pass is a real change too.
      const int before = fixture::Log().transforms;
      c.doMagnification(slider);
      EXPECT_EQ(GetMagnificationNumber(), index);
      EXPECT_EQ(c.magText()->text(), QString::fromLatin1(labels[size_t(index)]));
      EXPECT_EQ(fixture::Log().transforms, before + 1);
      // One blue value serves every index: 128 from the pattern plus the amount 20, whichever
      // image pixel lies in the centre at that scale.
      EXPECT_EQ(CentrePixel(c.proxyView()).blue(), 128 + 20) << "index " << index;
    }
    const int before = fixture::Log().transforms;
    c.doMagnification(slider); // the index it already has
    EXPECT_EQ(fixture::Log().transforms, before);
    Click(c, "cancelButton");
  });
}

TEST_F(PreviewTest, AFittingDocumentStartsTheSliderAtOneToOne) {
  document = qlhost::MakeDocument(plugInModeRGBColor, 100, 80);
  RunDialog([](FixtureController& c) {
    // Index 4 is 100%. A document that already fits gains nothing from being reduced, so the four
    // smaller scales are not offered.
    EXPECT_EQ(c.magSlider()->minimum(), 4);
    EXPECT_EQ(c.magSlider()->maximum(), 8);
    Click(c, "cancelButton");
  });
}

TEST_F(PreviewTest, DragsScrollUnfilteredAndFilterOnceOnReleaseWhenLive) {
  document = PatternDocument(plugInModeRGBColor, 600, 400);
  RunDialog([](FixtureController& c) {
    CProxyView* view = c.proxyView();
    NotificationCounter notes;
    const QPoint centre(view->width() / 2, view->height() / 2);
    for (const bool live : {true, false}) {
      c.updatingCB()->setChecked(live);
      // Read afresh on each pass, because the second drag starts where the first left the image.
      const int32_t offset = gData->hOffset;
      const int before = fixture::Log().transforms;
      Drag(view, centre, centre + QPoint(-30, 0));
      EXPECT_EQ(gData->hOffset, offset - 30) << "live " << live;
      // The drag sends two moves and a release but adds a single transform when live, so the moves
      // themselves scroll without filtering. With live update off the release does not filter
      // either.
      EXPECT_EQ(fixture::Log().transforms, before + (live ? 1 : 0)) << "live " << live;
    }
    EXPECT_EQ(notes[CProxyViewWasDraggedNotification], 2);

    // A click that moves nothing is not a drag.
    const int before = fixture::Log().transforms;
    SendMouse(view, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(notes[CProxyViewWasDraggedNotification], 2);

    // Past the scroll limit the drag latches; back across the grab point it scrolls again.
    c.updatingCB()->setChecked(false);
    int32_t hMin = 0, vMin = 0, hMax = 0, vMax = 0;
    GetDragMinMax(hMin, vMin, hMax, vMax);
    const int32_t start = gData->hOffset;
    SendMouse(view, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    // 300 is more than the scroll range leaves, so the offset stops at hMax. The latch is set only
    // by a step that can no longer move the image, which is the next one, at 310.
    SendMouse(view, QEvent::MouseMove, centre + QPoint(300, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(gData->hOffset, hMax);
    EXPECT_FALSE(view->trackingState().outsideImageRight) << "that step still moved the image";
    SendMouse(view, QEvent::MouseMove, centre + QPoint(310, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(view->trackingState().outsideImageRight);
    // Moving back to the left is not enough to release the latch: at 250 the pointer is still to
    // the right of the grabbed image point, so the image stays at its limit.
    SendMouse(view, QEvent::MouseMove, centre + QPoint(250, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(view->trackingState().outsideImageRight);
    EXPECT_EQ(gData->hOffset, hMax);
    // The grabbed image point now lies hMax - start to the right of where it was taken.
    const QPoint leftOfGrab = centre + QPoint(hMax - start - 10, 0);
    // Ten pixels left of the grabbed point the image follows the pointer again, measured from the
    // press. With a start of -60 and an hMax of 100, say, the pointer is at +150 and the offset
    // becomes -60 + 150 = 90, which is hMax - 10.
    SendMouse(view, QEvent::MouseMove, leftOfGrab, Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(view->trackingState().outsideImageRight);
    EXPECT_EQ(gData->hOffset, hMax - 10);
    SendMouse(view, QEvent::MouseButtonRelease, leftOfGrab, Qt::LeftButton, Qt::NoButton);
    // `before` was read ahead of the plain click, so neither that click nor the whole latched drag
    // ran a transform.
    EXPECT_EQ(fixture::Log().transforms, before);

    // Armed left clicks are reported once instead of dragging.
    view->setReportsLeftClicks(true);
    const int32_t offset = gData->hOffset;
    // Arming lasts for one press: this drag is reported as a click and scrolls nothing, the next
    // one scrolls as usual. The next goes left because the image stands 10 pixels short of hMax,
    // where a drag of 20 to the right would be cut.
    Drag(view, centre, centre + QPoint(20, 0));
    EXPECT_EQ(notes[CClickInProxyViewNotification], 1);
    EXPECT_EQ(gData->hOffset, offset);
    Drag(view, centre, centre + QPoint(-20, 0));
    EXPECT_EQ(notes[CClickInProxyViewNotification], 1);
    EXPECT_EQ(gData->hOffset, offset - 20);
    Click(c, "cancelButton");
  });
}

// The view column whose image column is `image` (below 1:1 in reduced pixels).
int ViewColumnOf(int image, int32_t (*toImage)(int32_t, int32_t*), int extent) {
  // Inverts the mapping by trying view positions from 0 up, so the first match wins. Given
  // GetProxyY and the view's height it finds rows in the same way.
  for (int v = 0; v < extent; ++v) {
    if (PreviewCoordinate(toImage, v) == image) return v;
  }
  // No view position shows that image column. The caller asserts that both coordinates are at
  // least 0, so the test stops there instead of aiming from -1.
  return -1;
}

TEST_F(PreviewTest, ARightClickAimsTheGraduatedEffectFromTheCentre) {
  document = PatternDocument(plugInModeRGBColor, 600, 400);
  RunDialog([](FixtureController& c) {
    CProxyView* view = c.proxyView();
    uint8_t *src = nullptr, *dst = nullptr;
    int32_t w = 0, h = 0, planes = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    GetProxySrcDestMag(src, dst, w, h, planes, x0, x1, y0, y1);
    // The angle is measured from the middle of the filter rectangle, which is in image
    // coordinates, so it is first turned into the view position that shows it.
    const QPoint centre(ViewColumnOf(x0 + (x1 - x0) / 2, GetProxyX, view->width()),
                        ViewColumnOf(y0 + (y1 - y0) / 2, GetProxyY, view->height()));
    ASSERT_GE(centre.x(), 0);
    ASSERT_GE(centre.y(), 0);
    // Angles run clockwise from straight up, and view rows grow downwards: right is 90, down is
    // 180, left is -90, and down to the right is 135. A click on the centre itself has no
    // direction and gives 90; it follows the 180 case, so the 90 cannot be left over.
    const std::pair<QPoint, int> clicks[] = {
        {{100, 0}, 90}, {{0, -100}, 0}, {{0, 100}, 180}, {{0, 0}, 90},
        {{-100, 0}, -90}, {{-100, 100}, -135}, {{100, 100}, 135}, {{-100, -100}, -45}};
    for (const auto& [offset, angle] : clicks) {
      // The press alone sets the angle; no release is sent.
      SendMouse(view, QEvent::MouseButtonPress, centre + offset, Qt::RightButton, Qt::RightButton);
      EXPECT_EQ(c.getControlValue(fixture::kAngleSlider), angle) << offset.x() << ", " << offset.y();
      EXPECT_EQ(c.getControlValue(fixture::kAngleField), angle);
    }
    // A control-click counts as a right click; with shift it does nothing at all.
    SendMouse(view, QEvent::MouseButtonPress, centre + QPoint(100, 0), Qt::LeftButton, Qt::LeftButton,
              Qt::ControlModifier);
    SendMouse(view, QEvent::MouseButtonRelease, centre + QPoint(100, 0), Qt::LeftButton, Qt::NoButton);
    // The last right click left -45, so 90 can only come from the control-click.
    EXPECT_EQ(c.getControlValue(fixture::kAngleSlider), 90);
    const int32_t offset = gData->hOffset;
    // Straight below the centre an ordinary right click would give 180, so an unchanged 90 shows
    // that the press was ignored. The move that follows checks that it did not start a drag
    // instead.
    SendMouse(view, QEvent::MouseButtonPress, centre + QPoint(0, 100), Qt::LeftButton, Qt::LeftButton,
              Qt::ControlModifier | Qt::ShiftModifier);
    SendMouse(view, QEvent::MouseMove, centre + QPoint(50, 100), Qt::NoButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, centre + QPoint(50, 100), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(c.getControlValue(fixture::kAngleSlider), 90);
    EXPECT_EQ(gData->hOffset, offset) << "no drag either";

    // With the graduated effect off a right click changes nothing.
    c.setControlValue(kGradientCheckBoxTag, 0);
    // Above the centre the angle would become 0 if the effect were on.
    SendMouse(view, QEvent::MouseButtonPress, centre + QPoint(0, -100), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(c.getControlValue(fixture::kAngleSlider), 90);
    Click(c, "cancelButton");
  });
}

TEST_F(PreviewTest, PointerTrackingReportsEachCrossingOnceAndFollowsTheViewsSize) {
  document = PatternDocument(plugInModeRGBColor, 200, 100);
  RunDialog([](FixtureController& c) {
    CProxyView* view = c.proxyView();
    view->setReportsMouseMoved(true); // a second time: still one report per event
    NotificationCounter notes;
    const QPoint centre(view->width() / 2, view->height() / 2);
    Hover(view, QPoint(2, 2)); // outside the 200 x 100 image
    Hover(view, centre);
    Hover(view, centre + QPoint(5, 5));
    Hover(view, centre + QPoint(5, 5)); // the same point again
    Hover(view, QPoint(2, 2));
    // Five hovers give three reports: the first is outside and posts nothing, the entry does not
    // count as a move as well, and the repeated point is dropped.
    EXPECT_EQ(notes[CMouseEnteredProxyViewNotification], 1);
    EXPECT_EQ(notes[CMouseMovedInProxyViewNotification], 1);
    EXPECT_EQ(notes[CMouseExitedProxyViewNotification], 1);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    // The position is kept up to date outside the image too.
    EXPECT_EQ(view->currentMousePosition(), QPointF(2, 2));

    // The pointer's image position is relative to the filter rectangle.
    Hover(view, centre);
    // The view is its drawing area plus a frame of 1 on each side, and the image is centred in
    // that area. In a view 402 wide this is (201 - 1) - (400 - 200) / 2 = 100, the middle of the
    // 200 columns.
    EXPECT_EQ(getPreviewCoordX(), (view->width() / 2 - 1) - (view->width() - 2 - 200) / 2);
    EXPECT_EQ(getPreviewCoordY(), (view->height() / 2 - 1) - (view->height() - 2 - 100) / 2);
    Click(c, "cancelButton");
  });
}

TEST_F(PreviewTest, ALiveResizeShowsTheOriginalUntilItEnds) {
  document = PatternDocument(plugInModeRGBColor, 900, 700);
  RunDialog([](FixtureController& c) {
    CProxyView* view = c.proxyView();
    NotificationCounter notes;
    const QSize before = view->size();
    const int transforms = fixture::Log().transforms;
    c.window()->resize(c.window()->size() + QSize(120, 80));
    // Delivers the layout events the resize has queued, so the view has its new size before it is
    // checked.
    QApplication::sendPostedEvents();
    ASSERT_NE(view->size(), before);
    EXPECT_TRUE(view->inLiveResize());
    EXPECT_EQ(gData->proxyWidth, view->width() - 2);
    EXPECT_EQ(fixture::Log().transforms, transforms);
    // Runs the event loop long enough for the resize to be taken as finished, which brings the
    // single filtered refresh.
    QTest::qWait(600);
    EXPECT_FALSE(view->inLiveResize());
    EXPECT_EQ(fixture::Log().transforms, transforms + 1);
    // Tracking covers the new area too.
    Hover(view, QPoint(view->width() - 10, view->height() - 10));
    EXPECT_EQ(notes[CMouseEnteredProxyViewNotification], 1);
    Click(c, "cancelButton");
  });
}

TEST_F(PreviewTest, TheCancelKeyStopsARunningPreviewTransformAndNotTheDialog) {
  document = PatternDocument(plugInModeRGBColor, 600, 400);
  RunDialog([](FixtureController& c) {
    // A copy, so the counts in it stay put while the log moves on.
    const fixture::TransformLog start = fixture::Log();
    // Posted, not sent, so the key waits in the queue until the running transform looks for
    // events. Qt takes ownership of a posted event, hence the `new`.
    QApplication::postEvent(c.window(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    c.updateProxyItem();
    // `transforms` also counts a run that is cut short, `completed` only those that reach the end.
    EXPECT_EQ(fixture::Log().transforms, start.transforms + 1);
    EXPECT_EQ(fixture::Log().completed, start.completed) << "cancelled at its first progress step";
    EXPECT_LT(fixture::Log().rowsLastTransform, 20);
    // Flushes the queue, so a key the transform had left there would reach the dialog now and
    // close it.
    QApplication::sendPostedEvents();
    EXPECT_TRUE(c.window()->isVisible()) << "the key went to the transform, not to the dialog";
    // The cancel holds for one run only: the next refresh completes.
    c.updateProxyItem();
    EXPECT_EQ(fixture::Log().completed, start.completed + 1);
    Click(c, "okButton");
  });
}

} // namespace
