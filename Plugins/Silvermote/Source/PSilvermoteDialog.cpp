// What only the dialog build of the plug-in holds besides its controller: the controller's
// constructor for the framework's dialog glue.
#include "Plugins/Silvermote/Source/PSilvermoteController.h"

PGUIControllerC* BuildCocoaGUIController() { return PGUIControllerC::Create<PSilvermoteController>(); }
