// What only the dialog build of the plug-in holds besides its controller: the controller's
// constructor for the framework's dialog glue, and the colour its hue swatches show.
#include "Plugins/Exposure/Source/PExposureController.h"

#include "PluginsCommon/Tonal/HueColor.h"

PGUIControllerC* BuildCocoaGUIController() { return PGUIControllerC::Create<PExposureController>(); }

// The swatches' HSL form with its factor computed in single precision.
RGBColor CalculateColor(int32_t v, int32_t lo, int32_t hi) {
  return tonal::HslSwatchColor(v, lo, hi, tonal::SwatchLift::Computed);
}
void CalculateColor(int32_t v, RGBColor& color, int32_t lo, int32_t hi) { color = CalculateColor(v, lo, hi); }
