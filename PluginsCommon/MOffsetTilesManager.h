// The tiles manager of filters whose effect is laid out across the filter rectangle (a lighting
// direction, a gradient, a centre): its apply pass hands the transformers tile coordinates measured
// from the filter rectangle's top-left corner, with the whole rectangle's width and height, the
// frame the preview already gives them. Everything else is the plain manager's.
#pragma once

#include "PluginsCommon/MTilesManager.h"

class MOffsetTilesManager : public MTilesManager {
public:
  explicit MOffsetTilesManager(bool isPreview) : MTilesManager(isPreview) {}

  void DoTransformImage(const Parameters* p) override { RunApplyPass(p, TileFrame::filterRelative); }
};
