// What only the dialog build of the plug-in holds besides its controller: the controller's
// constructor for the framework's dialog glue.
#include "Plugins/Quietpix/Source/PQuietpixController.h"

PGUIControllerC* BuildCocoaGUIController() { return PGUIControllerC::Create<PQuietpixController>(); }
