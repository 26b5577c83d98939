// The Equalizer record's start: a new live record forgets the last scan, a local one leaves it.
#include <gtest/gtest.h>

#include "Plugins/Equalizer/Source/PEqualization.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

TEST(EqualizerParameters, OnlyTheLiveRecordForgetsTheScan) {
  Parameters live{}, local{};
  Parameters* const previous = gParams;
  gParams = &live;
  gStats.scanDone = true;
  InitParameters(&local);
  EXPECT_TRUE(gStats.scanDone);
  InitParameters(&live);
  EXPECT_FALSE(gStats.scanDone);
  gParams = previous;
}

} // namespace
