// The dialog controller of plug-ins that scan the whole image before the first preview: the scan
// runs once at start-up and every preview transform gets its statistics.
#pragma once

#include "PluginsCommon/Cocoa/PGUIControllerC.h"

class PGUIControllerScan : public PGUIControllerC {
public:
  void startUp(Parameters* params, ImageStatistics* statistics) override;
  void updateProxyItem(const Parameters* params, bool doTransform) override;
  using PGUIControllerC::updateProxyItem;

  virtual void startingScan() {}
  virtual void endingScan() {}
  // No storage here: a controller that keeps the record declares it and overrides both.
  virtual ImageStatistics* imageStatistics() { return nullptr; }
  virtual void setImageStatistics(ImageStatistics*) {}
};
