// The dialog controller of plug-ins that scan the whole image before the first preview: the scan
// runs once at start-up and every preview transform gets its statistics.
#pragma once

#include "PluginsCommon/Cocoa/PGUIControllerC.h"
#include "PluginsCommon/MScanSupport.h"
#include "PluginsCommon/ProxyBuffer.h"

// The scanning start-up on any controller base, so that a controller with shared panes of its own
// scans the same way as the plain one below.
template <class Base>
class ScanningController : public Base {
public:
  void startUp(Parameters*, ImageStatistics* statistics) override {
    startingScan();
    DoScan(statistics, true);
    setImageStatistics(statistics);
    endingScan();
    this->updateProxyItem();
  }

  void updateProxyItem(const Parameters* params, bool doTransform) override {
    this->refreshPreview(doTransform, [this, params] { UpdateProxyBufferStatistics(params, imageStatistics()); });
  }
  using Base::updateProxyItem;

  virtual void startingScan() {}
  virtual void endingScan() {}
  // No storage here: a controller that keeps the record declares it and overrides both.
  virtual ImageStatistics* imageStatistics() { return nullptr; }
  virtual void setImageStatistics(ImageStatistics*) {}
};

class PGUIControllerScan : public ScanningController<PGUIControllerC> {};
