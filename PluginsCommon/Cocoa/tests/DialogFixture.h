// The dialog's test plug-in, built on the framework: a copying filter that adds an amount to every
// colour sample (and inverts on request), and a controller with one control of each kind the base
// serves: a slider with its field, a check box, a pop-up menu, a colour swatch, a tab view, the
// graduated-effect group, the preview options and the settings and about buttons.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/Cocoa/PGUIControllerC.h"
#include "PluginsCommon/Cocoa/PGUIControllerScan.h"
#include "PluginsCommon/MScanSupport.h"
#include "PluginsCommon/MTileTransformer.h"

struct ImageStatistics {
  int scannedRows = 0;
};

struct Parameters {
  // Dialog state.
  int32_t previewMode; // 0 original, 1 filtered
  uint8_t estimateTime;
  int32_t tabIndex;
  uint8_t liveUpdate; // stored nowhere
  // Filter values.
  int32_t amount;        // 0..100, slider 1001, field 2001
  uint8_t invert;        // check box 3001
  int32_t method;        // pop-up 3002, 0..2 (shown only)
  RGBColor tint;         // swatch 3003 (shown only)
  uint8_t useGradient;   // check box 3101
  int32_t gradDirection; // -180..180, slider 1101, field 2101
};

namespace fixture {

inline constexpr int kAmountSlider = 1001;
inline constexpr int kAmountField = 2001;
inline constexpr int kInvertCheckBox = 3001;
inline constexpr int kMethodPopUp = 3002;
inline constexpr int kTintSwatch = 3003;
inline constexpr int kAngleSlider = 1101;
inline constexpr int kAngleField = 2101;

Parameters Defaults();

// What the preview transforms did, for tests.
struct TransformLog {
  int transforms = 0;      // preview TransformTile calls that began
  int completed = 0;       // of those, the ones that ran to their last row
  int rowsLastTransform = 0;
  bool inputWaited = false; // some input came during a preview and waited for its end
  std::vector<std::string> scanSteps; // the scanning form's start-up, in order
};
TransformLog& Log();

// A preview as slow as a heavy filter's: every preview row takes at least this long.
std::chrono::microseconds& PreviewRowDelay();

// The scanning form of the plug-in (MScanTilesManager, PGUIControllerScan) instead of the plain one.
bool& Scanning();

// Adds the amount to every colour sample (then inverts when asked), row by row with the
// transformer's progress and cancel step.
void FilterRows(MTileTransformer& transformer, int planes, int left, int right, int top, int bottom,
                const uint8_t* src, uint8_t* dst, int srcRowBytes, int dstRowBytes);
// Per pass, class-wide: only the first transformer of a pass is set up, every band reads it.
void SetupFilter(int imageMode, const Parameters* params, int planes);

class FixtureTransformer : public MTileTransformer {
public:
  explicit FixtureTransformer(bool isPreview) : MTileTransformer(isPreview, 0, 0) {}
  void SetupTileData(int imageMode, const Parameters* params, int planes) override {
    SetupFilter(imageMode, params, planes);
  }
  void TransformTile(int, int, int planes, int left, int right, int top, int bottom, uint8_t* src, uint8_t* dst,
                     int srcRowBytes, int dstRowBytes) override {
    FilterRows(*this, planes, left, right, top, bottom, src, dst, srcRowBytes, dstRowBytes);
  }
};

class FixtureScanTransformer : public MScanTileTransformer {
public:
  explicit FixtureScanTransformer(bool isPreview) : MScanTileTransformer(isPreview, 0, 0) {}
  void SetupTileData(int imageMode, const Parameters* params, int planes) override {
    SetupFilter(imageMode, params, planes);
  }
  void TransformTile(int, int, int planes, int left, int right, int top, int bottom, uint8_t* src, uint8_t* dst,
                     int srcRowBytes, int dstRowBytes) override;
  void ScanImage(int width, int height, int planes, void* data, int rowBytes, int imageMode,
                 ImageStatistics* statistics) override;
};

class FixtureController : public PGUIControllerC {
public:
  bool init() override;
  QString nibName() override;
  QString pluginAboutName() override;
  int32_t flags() override;
  void setParameters(Parameters* params) override;
  void getParameters(Parameters* params) override;
};

// Records its start-up steps; keeps no statistics, as a controller that needs none.
class FixtureScanController : public PGUIControllerScan {
public:
  QString nibName() override { return QStringLiteral("DialogFixture"); }
  void startingScan() override { Log().scanSteps.push_back("startingScan"); }
  void endingScan() override { Log().scanSteps.push_back("endingScan"); }
  void setImageStatistics(ImageStatistics*) override { Log().scanSteps.push_back("setImageStatistics"); }
};

} // namespace fixture
