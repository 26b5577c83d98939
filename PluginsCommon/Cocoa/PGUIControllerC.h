// The base of every plug-in's dialog controller: opens the plug-in's layout as a modal dialog,
// moves values between its controls (addressed by tag only) and the run's Parameters, refreshes
// the live preview, and serves progress, settings files, the about box and the magnification.
// Plug-in controllers derive from it and override the extension points only.
//
// A plug-in's hook builds its controller with Create:
//   PGUIControllerC* BuildCocoaGUIController() { return PGUIControllerC::Create<MyController>(); }
// An override of init() calls the base's first and answers false when that does.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>
#include <QString>
#include <QTabWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>

#include "Platform/HostAPI/HostAPI.h"
#include "Platform/Toolkit/Bitmap.h"
#include "Platform/Toolkit/Layout.h"
#include "Platform/Toolkit/Notifications.h"
#include "PluginsCommon/Cocoa/CAboutWindow.h"
#include "PluginsCommon/Cocoa/CProxyView.h"

struct Parameters;
struct ImageStatistics;
class CColorSwatch;

// Bits of flags().
inline constexpr int32_t kFlagInitBuffers = 1;     // hand the preview transformer its buffer geometry
inline constexpr int32_t kFlagTemporaryBuffers = 2; // with bit 0: temporary buffers as large as the preview's

inline constexpr int kMagSliderTag = 3000;
inline constexpr int kGradientCheckBoxTag = 3101;
inline constexpr int kHistogramViewTag = 3403;
inline constexpr int32_t kCrossCursor = 2;

// Every dialog is this frame (preview, zoom row, preview options, buttons) around a plug-in's own
// layout, whose root widget is named like the frame's stand-in for it.
inline constexpr char kDialogFrameLayout[] = "DialogFrame";
inline constexpr char kControlsOutlet[] = "controls";

// Loads `<name>.ui` into the frame `<kDialogFrameLayout>.ui`, both from `resourcesDir`, and answers
// the frame's dialog with the layout's window title; null when either is missing or they do not fit.
QWidget* LoadFramedLayout(const QString& resourcesDir, const QString& name, const Toolkit::LayoutOwner& owner);

// A position over the preview view as an image position (the inner-area mapping of the core).
int PreviewCoordinate(int32_t (*toImage)(int32_t, int32_t*), double viewCoordinate);

class PGUIControllerC : public CAboutWindowDelegate {
public:
  PGUIControllerC();
  ~PGUIControllerC() override;
  PGUIControllerC(const PGUIControllerC&) = delete;
  PGUIControllerC& operator=(const PGUIControllerC&) = delete;

  template <class Controller>
  static PGUIControllerC* Create() {
    auto controller = std::make_unique<Controller>();
    return controller->init() ? controller.release() : nullptr;
  }
  static PGUIControllerC* instance();

  // ---- Lifecycle
  virtual bool init();
  bool run();
  void ok(QObject* sender);
  void cancel(QObject* sender);
  bool windowShouldClose(QWidget* window) override;

  // ---- Extension points
  virtual QString nibName();
  virtual QString pluginAboutName();
  virtual int32_t flags();
  virtual void setParameters(Parameters* params);
  virtual void getParameters(Parameters* params);
  virtual void startUp(Parameters* params, ImageStatistics* statistics);
  virtual void updateProxyItem(const Parameters* params, bool doTransform);
  virtual void controlChanged(QObject* sender);
  virtual void doUseColorRange(QObject* sender);
  virtual void doInvertColorRange(QObject* sender);
  virtual void tabView(QTabWidget* tabView, int selectedIndex);
  virtual void doRightClickInProxy(const Toolkit::Notification& notification);
  virtual void setUpMagnification();
  virtual void getMagnificationRange(int32_t& min, int32_t& max);
  virtual void windowWillLoad() {}
  virtual void windowDidLoad() {}
  virtual void proxyViewWasClicked(const Toolkit::Notification& notification);
  virtual void awakeFromNib() {}
  // The layout's actions, by the names the layout gives them; plug-ins add their own to the base's.
  virtual void addLayoutActions(Toolkit::LayoutOwner& owner);

  ColorServicesProc colorServices() const;

  // ---- Preview refresh
  void updateProxyItem();
  bool isUpdating();

  // ---- Notification handlers
  void proxyViewDidResize(const Toolkit::Notification& notification);
  void proxyViewWasDragged(const Toolkit::Notification& notification);
  void mouseEnteredProxy(const Toolkit::Notification& notification);
  void mouseExitedProxy(const Toolkit::Notification& notification);
  void mouseMovedInProxy(const Toolkit::Notification& notification);

  // ---- Controls by tag
  QObject* viewWithTag(long tag);
  static QObject* subviewWithTag(QWidget* view, long tag);

  int32_t getControlValue(int32_t tag);
  void setControlValue(int32_t tag, int32_t value);
  void setControlStringValue(int32_t tag, const QString& value);
  double getControlFloatValue(int32_t tag);
  void setControlFloatValue(int32_t tag, double value);
  void setSlider(int32_t sliderTag, int32_t textTag, int32_t value);
  void setSliderAndText(int32_t sliderTag, int32_t value);
  void setSlider(int32_t sliderTag, int32_t textTag, double value);
  void setSliderAndFloatText(int32_t sliderTag, double value);
  void setFloatText(int32_t tag, double value);
  void getSlider(int32_t tag, int32_t& min, int32_t& max);
  void setSliderMinMax(int32_t tag, int32_t min, int32_t max);

  void enableControl(int32_t tag, bool enable);
  void enableStaticTextControl(int32_t tag, bool enable);
  void enableSlider(int32_t sliderTag, int32_t textTag, int32_t labelTag);
  void disableSlider(int32_t sliderTag, int32_t textTag, int32_t labelTag);
  void enableDisableSlider(int32_t sliderTag, int32_t labelTag, bool enable);
  void enableDisableColorSwatch(int32_t checkBoxTag, int32_t swatchTag);
  void showView(int32_t tag);
  void hideView(int32_t tag);
  void hideShowView(int32_t tag, bool hide);
  bool controlIsHidden(int32_t tag);

  void setSwatchColorPS(int32_t tag, RGBColor color);
  RGBColor getSwatchColorPS(int32_t tag);
  void setColorWellColorPS(int32_t tag, RGBColor color);
  RGBColor getColorWellColorPS(int32_t tag);
  RGBColor getTextFieldSwatchColorPS(int32_t tag);
  void setTextFieldSwatchColorAndTextPS(int32_t tag, RGBColor color, const QString& text);
  void setTextFieldSwatchColorAndText(int32_t tag, RGBColor color, const QString& text); // 0..255

  void radioButtonChanged(QObject* sender);
  void controlTextDidChange(QLineEdit* field);
  void controlTextWillEndEditing(QLineEdit* field);
  void doUseGraduatedEffect(QObject* sender);

  // ---- Progress, estimate, read-out, histogram, pointer
  void reportProgress(int32_t part, int32_t whole);
  bool estimatingProcessingTime();
  void startingProxyTransform();
  void endingProxyTransform(int32_t seconds);
  int32_t findPaneForFMControlID(int32_t controlID);
  void setControlText(int32_t controlID, const QString& text);
  Toolkit::RgbBitmap* bitmap();
  static std::unique_ptr<Toolkit::RgbBitmap> eightBitImageRep(int width, int height);
  void eraseBitmap();
  void startSetPixel(int32_t pane);
  void setPixel(int32_t x, int32_t y, const RGBColor& color);
  void endSetPixel(int32_t pane);
  int VDBUsToPixels(int32_t pane);
  int HDBUsToPixels(int32_t pane);
  void setPreviewCursor(int cursorID);
  int getPreviewCoordX();
  int getPreviewCoordY();

  // ---- Settings panels, about box, magnification
  void openSettingsFile(QObject* sender);
  void openPanelDidEnd(int returnCode, const QString& path);
  void saveSettingsFile(QObject* sender);
  void savePanelDidEnd(int returnCode, const QString& path);
  void about(QObject* sender);
  QString aboutText();
  void updateMagnification();
  void doMagnification(QObject* sender);

  // ---- Outlets
  QDialog* window() const { return mWindow; }
  void setWindow(QDialog* window) { mWindow = window; }
  CProxyView* proxyView() const { return mProxyView; }
  void setProxyView(CProxyView* view) { mProxyView = view; }
  QProgressBar* progressBar() const { return mProgressBar; }
  void setProgressBar(QProgressBar* bar) { mProgressBar = bar; }
  QCheckBox* estimateCB() const { return mEstimateCB; }
  void setEstimateCB(QCheckBox* box) { mEstimateCB = box; }
  QCheckBox* updatingCB() const { return mUpdatingCB; }
  void setUpdatingCB(QCheckBox* box) { mUpdatingCB = box; }
  QComboBox* previewPopup() const { return mPreviewPopup; }
  void setPreviewPopup(QComboBox* popup) { mPreviewPopup = popup; }
  QLabel* magText() const { return mMagText; }
  void setMagText(QLabel* label) { mMagText = label; }
  QLabel* scanText() const { return mScanText; }
  void setScanText(QLabel* label) { mScanText = label; }
  QSlider* magSlider() const { return mMagSlider; }
  void setMagSlider(QSlider* slider) { mMagSlider = slider; }
  QTabWidget* tabView1() const { return mTabView1; }
  void setTabView1(QTabWidget* tabs) { mTabView1 = tabs; }
  QTabWidget* tabView2() const { return mTabView2; }
  void setTabView2(QTabWidget* tabs) { mTabView2 = tabs; }
  CAboutWindow* aboutWindow() const { return mAboutWindow; }
  void setAboutWindow(CAboutWindow* window) { mAboutWindow = window; }
  QLabel* aboutLabel() const { return mAboutLabel; }
  void setAboutLabel(QLabel* label) { mAboutLabel = label; }
  void setBitmap(std::unique_ptr<Toolkit::RgbBitmap> bitmap) { mBitmap = std::move(bitmap); }
  bool isDrawing() const { return mDrawing; }
  void setDrawing(bool drawing) { mDrawing = drawing; }

protected:
  // The direction in degrees from the centre of the visible image to the last right click in the
  // preview; none without a preview.
  std::optional<int> rightClickDirection();
  // Runs one refresh between StartDrag and EndDrag; `transform` fills the preview with the filter.
  void refreshPreview(bool doTransform, const std::function<void()>& transform);

private:
  void loadNib();
  void fillEmptySliderFields();
  void connectOutlets(QWidget* root);
  void registerObservers();
  template <class T>
  T* lookUp(int32_t tag, const char* method, const char* description);
  void magnificationRange(int32_t current, bool keepCurrent);
  void runAboutBox();

  QDialog* mWindow = nullptr;
  CProxyView* mProxyView = nullptr;
  QProgressBar* mProgressBar = nullptr;
  QCheckBox* mEstimateCB = nullptr;
  QCheckBox* mUpdatingCB = nullptr;
  QComboBox* mPreviewPopup = nullptr;
  QLabel* mMagText = nullptr;
  QLabel* mScanText = nullptr;
  QSlider* mMagSlider = nullptr;
  QTabWidget* mTabView1 = nullptr;
  QTabWidget* mTabView2 = nullptr;
  std::unique_ptr<Toolkit::RgbBitmap> mBitmap;
  CAboutWindow* mAboutWindow = nullptr;
  QLabel* mAboutLabel = nullptr;
  bool mDrawing = false;
  int32_t mWholePercent = 0;
  int32_t mPart = 0;
  int32_t mPartPercent = 0;

  static PGUIControllerC* sInstance;
};
