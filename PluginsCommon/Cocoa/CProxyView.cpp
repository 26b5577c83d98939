/*
 * Shows the filter preview and lets the user drag it: painting hands the buffer to the host's
 * displayPixels, a drag scrolls it through AdjustProxyImage, and pointer events over the image go
 * out as notifications. The image state lives in the shared gData and gFilterRecord, which must be
 * set when setupProxy runs or no buffers are made. The constructor sets the buffers up, a change
 * of size refreshes them and the destructor gives them back. Painting and hit tests both use
 * centredImageRect, so a click is judged against what is drawn.
 */
#include "PluginsCommon/Cocoa/CProxyView.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "Platform/Toolkit/Colors.h"
#include "Platform/Toolkit/Cursors.h"
#include "Platform/Toolkit/EventLoop.h"
#include "Platform/Toolkit/Notifications.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/BundleResources.h"
#include "PluginsCommon/Data.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/ProxyZoom.h"
#include "PluginsCommon/RectUtils.h"

namespace {

constexpr int kLiveResizeEndMs = 250; // a resize counts as finished after this long without another

// Clamping comes before the cast because a double outside the int16_t range has no defined
// conversion. 40000.7 gives 32767, and -3.9 gives -3.
int16_t Saturate16(double v) { return int16_t(std::clamp<double>(std::trunc(v), INT16_MIN, INT16_MAX)); }

// Point holds v before h, so y goes first.
Point ToPoint(QPointF p) { return Point{Saturate16(p.y()), Saturate16(p.x())}; }

int32_t Height(const Rect& r) { return r.bottom - r.top; }
int32_t Width(const Rect& r) { return r.right - r.left; }

// A moved by B's top-left minus A's top-left plus half of B's size minus half of A's size.
Rect CentredIn(const Rect& a, const Rect& b) {
  Rect r = a;
  // The halves are integer divisions: a 100 wide in a 301 wide rectangle, both from 0, moves by
  // 150 - 50 = 100.
  OffsetRect(r, b.left - a.left + Width(b) / 2 - Width(a) / 2, b.top - a.top + Height(b) / 2 - Height(a) / 2);
  return r;
}

// These keys, held together with Control, keep a press from counting as a right click.
bool HasOtherModifier(Qt::KeyboardModifiers modifiers) {
  return modifiers & (Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

Rect CProxyView::InnerRect(QSize bounds) {
  Rect r{0, 0, bounds.height(), bounds.width()};
  // A 200 by 100 view gives a rectangle 198 wide and 98 high, which the next step moves back to
  // the origin.
  InsetRect(r, 1, 1);
  OffsetRect(r, -r.left, -r.top);
  return r;
}

CProxyView::CProxyView(QWidget* parent) : QWidget(parent), mCurrentCursor(Toolkit::OpenHandCursor()) {
  Toolkit::SetTag(this, kProxyViewTag);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setCursor(mCurrentCursor);
  // Each resize starts the timer again, so it fires once, after the last one.
  mLiveResizeEnd.setSingleShot(true);
  mLiveResizeEnd.setInterval(kLiveResizeEndMs);
  connect(&mLiveResizeEnd, &QTimer::timeout, this, [this] { viewDidEndLiveResize(); });
  setupProxy();
}

CProxyView::~CProxyView() { cleanupProxy(); }

int32_t CProxyView::setupProxy() {
  if (!gData || !gFilterRecord) return errPlugInHostInsufficient;
  // The flag is set before InitProxy runs, so cleanupProxy still calls DeleteProxyBuffer if
  // InitProxy fails. Recording the size keeps a first resize to the same size from refreshing
  // again.
  mProxySetUp = true;
  mProxySize = size();
  return InitProxy(InnerRect(size()));
}

// Once only: the buffers and the suites the preview holds go back exactly once.
void CProxyView::cleanupProxy() {
  if (!mProxySetUp) return;
  mProxySetUp = false;
  DeleteProxyBuffer();
}

Point CProxyView::mouseDownPositionPoint() const { return ToPoint(mWhereLastMouseDown); }

void CProxyView::setReportsMouseMoved(bool on) {
  mReportsMouseMoved = on;
  // One tracking set-up for the life of the view; it covers whatever size the view takes.
  if (on && !mTrackingInstalled) {
    // Turning the reports off leaves tracking on; tracksPointer then drops the moves.
    setMouseTracking(true);
    mTrackingInstalled = true;
  }
}

void CProxyView::setCurrentCursor(const QCursor& cursor) {
  // All bitmap cursors share one shape, so their pixmaps' cache keys have to tell them apart.
  const bool same = cursor.shape() == mCurrentCursor.shape() &&
                    (cursor.shape() != Qt::BitmapCursor ||
                     cursor.pixmap().cacheKey() == mCurrentCursor.pixmap().cacheKey());
  if (!same) mCurrentCursor = cursor;
  // Applied even when the cursor is the same, since a drag or a pointer exit may have put another
  // one on the view.
  setCursor(mCurrentCursor);
}

void CProxyView::setCurrentCursorFileName(const QString& fileName) {
  // If no cursor can be made from the file, the current one stays.
  if (const auto cursor = Toolkit::CursorFromBundleImage(PluginResourcesPath(), fileName)) setCurrentCursor(*cursor);
}

void CProxyView::post(const char* name) { Toolkit::NotificationCenter::Default().Post(name, this); }

void CProxyView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A resize delivered while a transform runs must not free the buffers under it.
  if (Toolkit::IsTransformInProgress()) {
    // setFrame reads the size when it runs, so several postponed calls end in one refresh for the
    // latest size and the rest return early.
    Toolkit::PerformLater(this, [this] { setFrame(); });
  } else {
    setFrame();
  }
}

void CProxyView::followFrame() {
  if (size() != mProxySize) setFrame();
}

void CProxyView::setFrame() {
  if (size() == mProxySize) return;
  mProxySize = size();
  // Only resizes of the window on screen are the user's; the first layout is not.
  if (isVisible()) {
    // Set before RefreshProxy, so that code asking inLiveResize during the refresh already gets
    // true.
    mLiveResize = true;
    mLiveResizeEnd.start();
  }
  if (mProxySetUp) RefreshProxy(InnerRect(size()));
  // Posted after the refresh, so listeners meet buffers made for the new size.
  post(CProxyViewDidResizeNotification);
}

void CProxyView::viewDidEndLiveResize() {
  mLiveResizeEnd.stop();
  mLiveResize = false;
  // The same notification goes out again, now with inLiveResize false, which lets a listener tell
  // the settled size from the steps before it.
  post(CProxyViewDidResizeNotification);
}

QRect CProxyView::centredImageRect() const {
  if (!gData) return {};
  const Rect& r = gData->imageRect;
  // Halves are kept as doubles and the result truncated: a view 101 high and an image 50 high from
  // top 0 give 50.5 - 25 = 25.5, so dy is 25.
  const int dy = int(height() / 2.0 - (r.top + Height(r) / 2.0));
  const int dx = int(width() / 2.0 - (r.left + Width(r) / 2.0));
  return QRect(r.left + dx, r.top + dy, Width(r), Height(r));
}

bool CProxyView::pointIsInImage(QPointF point) const {
  const QRect image = centredImageRect();
  // The far edges are left plus width and top plus height, because QRect::right() is one less. In
  // an image 100 wide from 0, x = 99.5 is inside and 100 is not.
  return point.x() >= image.left() && point.x() < image.left() + image.width() && point.y() >= image.top() &&
         point.y() < image.top() + image.height();
}

void CProxyView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!gData || !gFilterRecord) return;
  const Data& d = *gData;
  const QRect image = centredImageRect();
  const Rect drawn{image.top(), image.left(), image.top() + image.height(), image.left() + image.width()};
  if (d.proxyBuffer1) {
    const Rect atOrigin{0, 0, Height(drawn), Width(drawn)};
    const Rect inner = InnerRect(size());
    // Up to 1:1 the image sits centred in the buffer, where the source rectangle points: the
    // map's bounds cover the whole inner area, so a host that clips to them still draws it all.
    PSPixelMap map;
    PSPixelMask mask;
    SetupPixelMapForDrawing(map, mask, inner);
    Rect source = CentredIn(atOrigin, inner);
    const int32_t m = int32_t(d.magnification);
    if (m > 1) {
      // When magnified, the buffer holds the part of the image given by zoomRect, so the map's
      // bounds and the source rectangle are both in magnified image coordinates.
      map.bounds = VRect{d.zoomRect.top, d.zoomRect.left, d.zoomRect.bottom, d.zoomRect.right};
      int32_t row = 0, col = 0;
      GetColRow(row, col);
      const Rect& filter = gFilterRecord->filterRect;
      // Moving by the difference puts the corner exactly on the target, whatever the centring
      // gave: with m = 2, filter.left = 10 and col = 3, source.left becomes 23.
      OffsetRect(source, col + m * filter.left - source.left, row + m * filter.top - source.top);
    }
    ProxyDrawContext context;
    context.port = &painter;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
      const QRect frame = screen->geometry();
      context.screenTop = frame.top();
      context.screenLeft = frame.left();
      // Bottom and right are exclusive: a screen 1920 wide from 0 gives screenRight 1920.
      context.screenBottom = frame.top() + frame.height();
      context.screenRight = frame.left() + frame.width();
    }
    if (gFilterRecord->displayPixels) {
      const VRect sourceRect{source.top, source.left, source.bottom, source.right};
      gFilterRecord->displayPixels(&map, &sourceRect, drawn.top, drawn.left, &context);
    }
  } else {
    drawErrorString(painter);
  }
  // A 1-pixel black frame just outside the image.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::NoBrush);
  // An outline reaches one pixel beyond its rectangle's size. For an image 100 wide from 10, the
  // sides fall on columns 9 and 110, and the image keeps 10 to 109.
  painter.drawRect(QRect(drawn.left - 1, drawn.top - 1, Width(drawn) + 1, Height(drawn) + 1));
}

void CProxyView::drawErrorString(QPainter& painter) {
  painter.save();
  painter.setFont(QFont(QStringLiteral("Helvetica"), 48));
  painter.setPen(Toolkit::DisabledControlTextColor());
  painter.drawText(rect().translated(0, height() / 3), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("Out Of Memory"));
  painter.restore();
}

void CProxyView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    mouseDown(event);
  } else if (event->button() == Qt::RightButton) {
    rightMouseDown(event);
  }
  event->accept();
}

void CProxyView::mouseDown(QMouseEvent* event) {
  // Recorded before the hit test, so mouseDownPosition also tells of presses beside the image.
  mWhereLastMouseDown = event->position();
  if (!pointIsInImage(mWhereLastMouseDown)) return;
  // Control alone makes the press a right click. With a further modifier the press is dropped, and
  // in neither case does a drag start.
  if (event->modifiers() & Qt::ControlModifier) {
    if (!HasOtherModifier(event->modifiers())) rightMouseDown(event);
    return;
  }
  if (mReportsLeftClicks) {
    // The report is good for one click. It is cleared before posting, so a handler can ask for the
    // next click without losing its request.
    mReportsLeftClicks = false;
    post(CClickInProxyViewNotification);
    return;
  }
  StartDrag();
  setCursor(Toolkit::OpenHandCursor());
  // A fresh state drops the last drag's edge latches and its imageDragged mark; mouseUp would
  // otherwise report a drag that never moved.
  state = PTrackingState{};
  state.startImagePoint = GetProxyXY(ToPoint(mWhereLastMouseDown), &state.startxoffset, &state.startyoffset);
  state.magfactor = GetMagnification();
  state.isMaximizing = state.magfactor > 1;
  mDragging = true;
}

void CProxyView::mouseDragged(QMouseEvent* event) {
  int32_t rh = 0, rv = 0;
  const Point cur = GetProxyXY(ToPoint(event->position()), &rh, &rv);
  const Point start = state.startImagePoint;
  int32_t dh = int32_t((cur.h - start.h) * state.magfactor);
  int32_t dv = int32_t((cur.v - start.v) * state.magfactor);
  // The remainders add the movement inside a magnified pixel. At factor 4, from image point 10
  // with remainder 1 to point 12 with remainder 3, dh is 2 * 4 - 1 + 3 = 10.
  if (state.isMaximizing) {
    dh = dh - state.startxoffset + rh;
    dv = dv - state.startyoffset + rv;
  }
  // A latched direction gives no movement while the pointer's image point lies beyond the grabbed
  // one on that side. Coming back to it or past it clears the latch. Each axis is handled alone,
  // so a drag stopped sideways can still go up or down.
  if (state.outsideImageRight) {
    if (cur.h > start.h) dh = 0; else state.outsideImageRight = 0;
  } else if (state.outsideImageLeft) {
    if (cur.h < start.h) dh = 0; else state.outsideImageLeft = 0;
  }
  if (state.outsideImageTop) {
    if (cur.v < start.v) dv = 0; else state.outsideImageTop = 0;
  } else if (state.outsideImageBottom) {
    if (cur.v > start.v) dv = 0; else state.outsideImageBottom = 0;
  }
  if (dh == 0 && dv == 0) return;
  if (AdjustProxyImage(dh, dv)) {
    repaint();
    state.imageDragged = 1;
    return;
  }
  // AdjustProxyImage refused the move, so each axis that asked for movement is latched: dh = 5
  // with dv = 0 sets only outsideImageRight.
  if (dh < 0) state.outsideImageLeft = 1; else if (dh > 0) state.outsideImageRight = 1;
  if (dv < 0) state.outsideImageTop = 1; else if (dv > 0) state.outsideImageBottom = 1;
}

void CProxyView::mouseMoveEvent(QMouseEvent* event) {
  if (mDragging && (event->buttons() & Qt::LeftButton)) {
    mouseDragged(event);
  } else if (event->buttons() == Qt::NoButton) {
    // Only moves with no button held are reported; a move with a button down that is not a drag
    // does nothing.
    mouseMoved(event->position());
  }
  event->accept();
}

void CProxyView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && mDragging) mouseUp();
  event->accept();
}

// Only a drag that began on the image ends here: a click elsewhere leaves no stale state to post.
void CProxyView::mouseUp() {
  mDragging = false;
  // Closes the StartDrag of mouseDown, then gives back the chosen cursor in place of the hand. A
  // press that never moved the preview posts nothing.
  EndDrag();
  setCursor(mCurrentCursor);
  if (state.imageDragged) post(CProxyViewWasDraggedNotification);
}

void CProxyView::rightMouseDown(QMouseEvent* event) {
  mWhereLastMouseDown = event->position();
  if (pointIsInImage(mWhereLastMouseDown) && mReportsRightClicks) post(CRightClickInProxyViewNotification);
}

// Needs a buffer as well as the setting, so nothing is reported while the view shows its error
// text.
bool CProxyView::tracksPointer() const { return mReportsMouseMoved && gData && gData->proxyBuffer1; }

void CProxyView::enterEvent(QEnterEvent* event) {
  cursorUpdate();
  mouseEntered(event->position());
}

void CProxyView::leaveEvent(QEvent*) { mouseExited(); }

// Accepting the event keeps the wheel from scrolling a parent widget.
void CProxyView::wheelEvent(QWheelEvent* event) { event->accept(); }

void CProxyView::cursorUpdate() { setCursor(mCurrentCursor); }

void CProxyView::mouseEntered(QPointF point) {
  if (!tracksPointer()) return;
  if (pointIsInImage(point) && !mMouseIsInImage) {
    mMouseIsInImage = true;
    post(CMouseEnteredProxyViewNotification);
  }
}

void CProxyView::mouseMoved(QPointF point) {
  if (!tracksPointer() || point == mCurrentMouse) return;
  mCurrentMouse = point;
  // The position now and mMouseIsInImage from before decide the report: in and in is a move, in to
  // out an exit, out to in an entry, and out and out nothing.
  const bool inside = pointIsInImage(point);
  if (inside && mMouseIsInImage) {
    post(CMouseMovedInProxyViewNotification);
  } else if (!inside && mMouseIsInImage) {
    mMouseIsInImage = false;
    post(CMouseExitedProxyViewNotification);
    setCursor(Toolkit::ArrowCursor());
  } else if (inside) {
    mMouseIsInImage = true;
    post(CMouseEnteredProxyViewNotification);
  }
}

void CProxyView::mouseExited() {
  if (!tracksPointer()) return;
  // If the pointer had already left the image inside the view, mouseMoved posted the exit, so only
  // the cursor changes here.
  if (mMouseIsInImage) {
    mMouseIsInImage = false;
    post(CMouseExitedProxyViewNotification);
  }
  setCursor(Toolkit::ArrowCursor());
}
