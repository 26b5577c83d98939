// The Illumination bundle run by the real host library on the offset tiles manager. What every
// filter shows is the contract suites' part.
#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/Illumination/Source/IlluminationParameters.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Document;

class IlluminationPlugin : public testkit::PluginFixture {
 protected:
  IlluminationPlugin() : PluginFixture("Illumination") { fixedSeed = 7; }
};

// A filter rectangle 32767 rows tall in 256-row tiles: the last tile starts at row 32512, and its
// bottom (32768) is past the 16-bit range the tile arithmetic must not wrap in. Every row is relit,
// the last ones included.
TEST_F(IlluminationPlugin, TheTallestDocumentIsRelitToItsLastRow) {
  Document doc = qlhost::MakeDocument(plugInModeGrayScale, 2, 32767, 100);
  const Document original = doc;
  qlhost::RunOptions options = Options();
  options.tileWidth = options.tileHeight = 256;
  ASSERT_EQ(Run(doc, options), noErr);
  for (const int32_t y : {0, 255, 32511, 32512, 32600, 32766})
    EXPECT_NE(doc.Get(0, 0, y), original.Get(0, 0, y)) << "row " << y;
  // The far (bottom) edge loses what the defaults take there, about a quarter of mid-grey 100.
  EXPECT_LT(doc.Get(0, 0, 32766), 80);
}

} // namespace
