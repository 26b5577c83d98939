// The dialog's live preview: owns the life of the preview buffers, draws them through the host's
// displayPixels, drags the image, and reports clicks and pointer movement over the image to the
// controller by notifications (object: the view). It holds no image data of its own.
#pragma once

#include <QCursor>
#include <QPointF>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

inline constexpr char CProxyViewDidResizeNotification[] = "CProxyViewDidResizeNotification";
inline constexpr char CProxyViewWasDraggedNotification[] = "CProxyViewWasDraggedNotification";
inline constexpr char CClickInProxyViewNotification[] = "CClickInProxyViewNotification";
inline constexpr char CRightClickInProxyViewNotification[] = "CRightClickInProxyViewNotification";
inline constexpr char CMouseEnteredProxyViewNotification[] = "CMouseEnteredProxyViewNotification";
inline constexpr char CMouseMovedInProxyViewNotification[] = "CMouseMovedInProxyViewNotification";
inline constexpr char CMouseExitedProxyViewNotification[] = "CMouseExitedProxyViewNotification";

inline constexpr int kProxyViewTag = 10000;

// The drag in progress.
struct PTrackingState {
  Point startImagePoint;  // the image point grabbed at mouse-down
  int32_t startxoffset;   // remainders within the magnified pixel at mouse-down
  int32_t startyoffset;
  float magfactor;
  uint8_t isMaximizing;
  uint8_t imageDragged;   // the drag moved the preview at least once
  uint8_t outsideImageLeft; // edge latches: the preview hit its scroll limit that way
  uint8_t outsideImageRight;
  uint8_t outsideImageTop;
  uint8_t outsideImageBottom;
};

class CProxyView : public QWidget {
  Q_OBJECT

public:
  explicit CProxyView(QWidget* parent = nullptr);
  ~CProxyView() override;

  int32_t setupProxy();
  void cleanupProxy();

  // Whether a point in view coordinates lies on the drawn image.
  bool pointIsInImage(QPointF point) const;

  bool reportsLeftClicks() const { return mReportsLeftClicks; }
  void setReportsLeftClicks(bool on) { mReportsLeftClicks = on; }
  bool reportsRightClicks() const { return mReportsRightClicks; }
  void setReportsRightClicks(bool on) { mReportsRightClicks = on; }
  bool reportsMouseMoved() const { return mReportsMouseMoved; }
  void setReportsMouseMoved(bool on);

  QPointF mouseDownPosition() const { return mWhereLastMouseDown; }
  QPointF currentMousePosition() const { return mCurrentMouse; }
  Point mouseDownPositionPoint() const;

  QCursor currentCursor() const { return mCurrentCursor; }
  void setCurrentCursor(const QCursor& cursor);
  // An image file of the plug-in bundle's resources, hot spot at its top-left corner.
  void setCurrentCursorFileName(const QString& fileName);

  // A resize the user is still making; refreshes then show the unfiltered image.
  bool inLiveResize() const { return mLiveResize; }
  void viewDidEndLiveResize();
  // Takes the frame a layout gave while the window was hidden (Qt reports it only at show).
  void followFrame();

  const PTrackingState& trackingState() const { return state; }

  // The inner rectangle the preview uses: the bounds less a 1-pixel frame, at the origin.
  static Rect InnerRect(QSize bounds);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  void setFrame();
  void mouseDown(QMouseEvent* event);
  void mouseDragged(QMouseEvent* event);
  void mouseUp();
  void rightMouseDown(QMouseEvent* event);
  void mouseEntered(QPointF point);
  void mouseExited();
  void mouseMoved(QPointF point);
  void cursorUpdate();
  void drawErrorString(class QPainter& painter);
  // imageRect centred in the bounds, as drawn.
  QRect centredImageRect() const;
  bool tracksPointer() const;
  void post(const char* name);

  QPointF mWhereLastMouseDown;
  QPointF mCurrentMouse;
  QCursor mCurrentCursor;
  PTrackingState state{};
  bool mReportsLeftClicks = false;
  bool mReportsRightClicks = false;
  bool mReportsMouseMoved = false;
  bool mMouseIsInImage = false;
  bool mTrackingInstalled = false;
  bool mDragging = false; // a drag began inside the image and has not ended
  bool mProxySetUp = false;
  bool mLiveResize = false;
  QSize mProxySize; // the size the buffers were last made for
  QTimer mLiveResizeEnd;
};
