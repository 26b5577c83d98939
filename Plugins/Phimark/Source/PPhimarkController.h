// The Phimark plug-in's dialog: the guide switches and line settings through the rows' tags, and the
// frame-size rules: sliders bounded by the filter size, the golden-ratio buttons, the resets.
#pragma once

#include <QString>

#include <cstdint>

#include "Plugins/Phimark/Source/PhimarkParameters.h"
#include "PluginsCommon/Cocoa/PGUIControllerC.h"

namespace phimark_dialog {

inline constexpr int32_t kFrameHeightSlider = 1003;
inline constexpr int32_t kFrameWidthSlider = 1005;
inline constexpr int32_t kFrameHeightLabel = 4003;
inline constexpr int32_t kFrameWidthLabel = 4005;
inline constexpr int32_t kHeightRatioText = 4006;
inline constexpr int32_t kWidthRatioText = 4007;
inline constexpr int32_t kFieldOffset = 1000;
inline constexpr int32_t kSizeCheckBox = 5015;
inline constexpr int32_t kThinOutlineCheckBox = 5016;
inline constexpr int32_t kHeightGoldenButton = 5017; // height := width x 0.618
inline constexpr int32_t kHeightGoldenLongButton = 5018; // height := width x 1.618
inline constexpr int32_t kWidthGoldenButton = 5019;
inline constexpr int32_t kWidthGoldenLongButton = 5020;
inline constexpr int32_t kResetOriginButton = 5021;
// Its own tag: the thin-outline box keeps 5016.
inline constexpr int32_t kResetSizeButton = 5022;
inline constexpr char kTooLarge[] = "Too large";

// A frame side from the other one, in integer thousandths, as a click sets it.
constexpr int32_t GoldenSide(int32_t side, int32_t thousandths) { return int32_t(int64_t(side) * thousandths / 1000); }

} // namespace phimark_dialog

class PPhimarkController : public PGUIControllerC {
public:
  QString nibName() override { return "Phimark"; }
  QString pluginAboutName() override { return "QL Phimark Plug-in 1.5"; }
  int32_t flags() override { return kFlagInitBuffers; }
  void setParameters(Parameters* params) override;
  void getParameters(Parameters* params) override;
  void controlChanged(QObject* sender) override;

  void doSize();
  void doResetSize();
  void adjustSizeButtons();

  void setSliderRange(int32_t tag, double min, double max);
  void setButtonTitle(int32_t tag, const QString& title);
  QString buttonTitle(int32_t tag);

private:
  // One golden-ratio button: its title is the side it would set, or "Too large" (and it is disabled)
  // when that side passes the filter's.
  void setRatioButton(int32_t tag, int32_t side, int32_t limit);

  int32_t mFilterRectWidth = 0;
  int32_t mFilterRectHeight = 0;
  int32_t mTopLeftX = 0;
  int32_t mTopLeftY = 0;
};
