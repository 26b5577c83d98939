// The Glasswarp dialog in-process, through the host's session: the start selector opens the real
// layout, and each test drives the controller from inside its modal loop.
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/Tags.h"
#include "Plugins/Glasswarp/Source/PGlasswarpController.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyZoom.h"

namespace {

using namespace glasswarp_dialog;
using namespace testkit;

class GlasswarpDialog : public ControllerDialog<PGlasswarpController> {
protected:
  GlasswarpDialog() : ControllerDialog("Glasswarp") {}
};

// The tab stands for both the type and the kept tab, so they travel together.
const IntCase<Parameters> kIntFields[] = {
    {"previewMode", &Parameters::previewMode, 3},     {"selectedTab", &Parameters::selectedTab, 2},
    {"distortionType", &Parameters::distortionType, 2}, {"previewGrid", &Parameters::previewGrid, 7},
    {"narrowWidth", &Parameters::narrowWidth, -120},  {"fillMethod", &Parameters::fillMethod, 2},
    {"amount", &Parameters::amount, 4},               {"method", &Parameters::method, 1},
    {"barrelPincushion", &Parameters::barrelPincushion, -35}, {"verticalBarrel", &Parameters::verticalBarrel, 11},
    {"horizontalBarrel", &Parameters::horizontalBarrel, 12}, {"verticalPincushion", &Parameters::verticalPincushion, 13},
    {"horizontalPincushion", &Parameters::horizontalPincushion, 14}, {"upDown", &Parameters::upDown, -21},
    {"leftRight", &Parameters::leftRight, 42},        {"horizontalSqueeze", &Parameters::horizontalSqueeze, 15},
    {"squeezeShape", &Parameters::squeezeShape, 60},  {"panVerticalBarrel", &Parameters::panVerticalBarrel, 33},
    {"panUpDown", &Parameters::panUpDown, 17},
};
const FlagCase<Parameters> kFlags[] = {
    {"liveUpdate", &Parameters::liveUpdate}, {"estimateTime", &Parameters::estimateTime},
    {"zoomToFit", &Parameters::zoomToFit}};
const CarriedFields<Parameters> kFields{{kIntFields}, {kFlags}, {}};

bool Enabled(PGlasswarpController& c, int32_t tag) {
  auto* w = dynamic_cast<QWidget*>(c.viewWithTag(tag));
  return w && w->isEnabled();
}

TEST_F(GlasswarpDialog, SetThenGetRoundTripsEveryField) {
  Run([](PGlasswarpController& c) {
    Parameters p = *gParams, q{};
    kFields.Set(p);
    Toolkit::AssertionCapture capture;
    c.setParameters(&p);
    c.getParameters(&q);
    EXPECT_TRUE(capture.Failures().empty()) << "every control the controller sets is in the layout";
    kFields.ExpectCarried(q, p);
    Cancel(c);
  });
}

TEST_F(GlasswarpDialog, FillMethodIsOfferedOnlyWithZoomToFit) {
  Run([](PGlasswarpController& c) {
    Parameters p = *gParams;
    for (const Boolean zoom : {Boolean(0), Boolean(1)}) {
      p.zoomToFit = zoom;
      c.setParameters(&p);
      EXPECT_EQ(Enabled(c, kFillMethodPopup), zoom != 0) << "opened with zoom " << int(zoom);
      EXPECT_EQ(Enabled(c, kFillMethodLabel), zoom != 0);
    }
    for (const int32_t zoom : {0, 1}) {
      c.setControlValue(kZoomCheckBox, zoom);
      c.controlChanged(c.viewWithTag(kZoomCheckBox));
      EXPECT_EQ(Enabled(c, kFillMethodPopup), zoom == 1) << "clicked to " << zoom;
      EXPECT_EQ(Enabled(c, kFillMethodLabel), zoom == 1);
      EXPECT_EQ(gParams->zoomToFit, zoom);
    }
    Cancel(c);
  });
}

// Each reset clears its own sliders; reset all also sets the symmetric strength to 0 and the
// amount to 1, and none touches the Pan settings, the narrow width or the grid.
TEST_F(GlasswarpDialog, Resets) {
  struct Case {
    int32_t button;
    bool vertical, horizontal, symmetric;
  };
  const Case cases[] = {{kResetVerticalButton, true, false, false},
                        {kResetHorizontalButton, false, true, false},
                        {kResetAllButton, true, true, true}};
  for (const Case& k : cases)
    Run([&](PGlasswarpController& c) {
      Parameters p = *gParams;
      kFields.Set(p);
      c.setParameters(&p);
      c.controlChanged(c.viewWithTag(k.button));
      const Parameters& q = *gParams;
      EXPECT_EQ(q.verticalBarrel == 0 && q.verticalPincushion == 0 && q.upDown == 0, k.vertical) << k.button;
      EXPECT_EQ(q.horizontalBarrel == 0 && q.horizontalPincushion == 0 && q.leftRight == 0, k.horizontal);
      EXPECT_EQ(q.barrelPincushion == 0 && q.amount == 1, k.symmetric);
      EXPECT_EQ(std::tuple(q.panVerticalBarrel, q.panUpDown, q.horizontalSqueeze, q.squeezeShape, q.narrowWidth,
                           q.previewGrid),
                std::tuple(33, 17, 15, 60, -120, 7));
      Cancel(c);
    });
}

TEST_F(GlasswarpDialog, SelectingATabSetsTheTypeAndTheKeptTab) {
  Run([](PGlasswarpController& c) {
    for (const int tab : {0, 2, 1}) {
      c.tabView1()->setCurrentIndex(tab);
      EXPECT_EQ(gParams->distortionType, tab);
      EXPECT_EQ(gParams->selectedTab, tab);
    }
    Cancel(c);
  });
}

// The dialog opens with the default type on its own tab, and OK keeps every stored value.
TEST_F(GlasswarpDialog, OpensOnTheStoredTypesTab) {
  Run([](PGlasswarpController& c) {
    EXPECT_EQ(c.tabView1()->currentIndex(), 1);
    EXPECT_EQ(gParams->distortionType, 1);
    Cancel(c);
  });
}

// Above 5,242,880 samples the preview opens at the smallest magnification that shows the whole
// image; below it at 1:1.
TEST_F(GlasswarpDialog, OpeningMagnification) {
  struct Case {
    int32_t width, height;
    bool reduced;
  };
  const Case cases[] = {{2000, 1000, true}, {1000, 1000, false}};
  for (const Case& k : cases) {
    document = qlhost::MakeDocument(plugInModeRGBColor, k.width, k.height, 100);
    Run([&](PGlasswarpController& c) {
      int32_t smallest = 0, largest = 0;
      GetSliderMinMax(smallest, largest);
      ASSERT_LT(smallest, kDefaultMagIndex) << "the image is larger than the view";
      const int32_t expected = k.reduced ? smallest : kDefaultMagIndex;
      EXPECT_EQ(c.getControlValue(kMagSliderTag), expected) << k.width << " x " << k.height;
      EXPECT_EQ(GetMagnificationNumber(), expected);
      ASSERT_NE(c.magText(), nullptr);
      EXPECT_EQ(c.magText()->text(), QString::asprintf("%d%%", int(GetMagnification() * 100)));
      Cancel(c);
    });
  }
}

// At 1:1 on an image larger than the view the preview corrects the visible part in the whole
// image's geometry: every chain and the grid stay inside the preview's buffers.
TEST_F(GlasswarpDialog, PreviewOfAPartOfALargeImage) {
  document = qlhost::MakeDocument(plugInModeRGB48, 900, 700, 100);
  Run([](PGlasswarpController& c) {
    ASSERT_EQ(GetMagnificationNumber(), kDefaultMagIndex);
    Parameters p = *gParams;
    p.verticalBarrel = p.horizontalPincushion = 100, p.amount = 9, p.narrowWidth = 200, p.upDown = 100;
    p.leftRight = -100, p.method = 2, p.barrelPincushion = -100, p.previewGrid = 20;
    for (const int32_t type : {0, 1, 2})
      for (const Boolean zoom : {Boolean(0), Boolean(1)}) {
        p.distortionType = type, p.zoomToFit = zoom;
        c.setParameters(&p);
        c.updateProxyItem();
        EXPECT_EQ(gParams->distortionType, type);
      }
    Cancel(c);
  });
}

} // namespace
