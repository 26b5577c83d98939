// The Glasswarp dialog in-process, through the host's session: the start selector opens the real
// layout, and each test drives the controller from inside its modal loop.
#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/Tags.h"
#include "Plugins/Glasswarp/Source/PGlasswarpController.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/Data.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyBuffer.h"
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

// A patterned image with edges everywhere, so that any pixel taken from the wrong place shows.
qlhost::Document Pattern(int16_t mode, int32_t width, int32_t height) {
  qlhost::Document d = qlhost::MakeDocument(mode, width, height);
  for (size_t ch = 0; ch < d.channels.size(); ++ch)
    d.channels[ch].plane.Generate(
        [ch](int32_t x, int32_t y) { return uint16_t((x * 7 + y * 13 + int32_t(ch) * 50 + (x / 9 + y / 5) * 40) % 256); });
  return d;
}

// The host's reduction: each pixel the rounded mean of its r x r block from the top-left corner.
qlhost::Document Reduced(const qlhost::Document& full, int32_t r) {
  qlhost::Document d = qlhost::MakeDocument(full.imageMode, full.width / r, full.height / r);
  for (size_t ch = 0; ch < d.channels.size(); ++ch)
    d.channels[ch].plane.Generate([&, ch](int32_t x, int32_t y) {
      uint32_t sum = 0;
      for (int32_t v = 0; v < r; ++v)
        for (int32_t h = 0; h < r; ++h) sum += full.Get(ch, x * r + h, y * r + v);
      return uint16_t((sum + uint32_t(r * r) / 2) / uint32_t(r * r));
    });
  return d;
}

// The visible area of the preview result, at the preview scale and relative to the filter rectangle.
struct PreviewWindow {
  int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0, planes = 0, pixelBytes = 0;
  std::vector<uint8_t> pixels;

  uint16_t Sample(size_t i) const {
    if (pixelBytes == planes) return pixels[i];
    uint16_t v;
    std::memcpy(&v, pixels.data() + 2 * i, sizeof v);
    return v;
  }

  void Capture() {
    uint8_t *src = nullptr, *dst = nullptr;
    int32_t width, height;
    GetProxySrcDestMag(src, dst, width, height, planes, x0, x1, y0, y1);
    ASSERT_NE(dst, nullptr);
    // Below 1:1 the area may be one column wider than a buffer row holds: that column is never shown.
    pixelBytes = gData->bytesPerPixel;
    x1 = std::min(x1, x0 + gData->proxyRowBytes / pixelBytes);
    pixels.clear();
    for (int32_t y = y0; y < y1; ++y)
      pixels.insert(pixels.end(), dst + ptrdiff_t(y - y0) * gData->proxyRowBytes,
                    dst + ptrdiff_t(y - y0) * gData->proxyRowBytes + ptrdiff_t(x1 - x0) * pixelBytes);
  }
};

// Pixels pulled in from outside the view come from the image beyond it: at every magnification,
// scrolled or not, and after a resize, the preview shows exactly the apply pass's result of the
// image at the preview scale.
TEST_F(GlasswarpDialog, PreviewShowsTheWholeImageResult) {
  enum class Scroll { centre, corner, resized };
  struct Case {
    int32_t magIndex;
    Scroll scroll;
    int16_t mode = plugInModeRGBColor;
  };
  const Case cases[] = {{2, Scroll::centre}, {3, Scroll::corner},  {4, Scroll::centre},
                        {4, Scroll::corner}, {4, Scroll::resized}, {6, Scroll::corner},
                        {3, Scroll::corner, plugInModeRGB48}, {5, Scroll::corner, plugInModeRGB48}};
  Parameters settings{};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "magnification " << k.magIndex << " scroll " << int(k.scroll) << " mode "
                                    << k.mode);
    const qlhost::Document image = Pattern(k.mode, 1100, 820);
    document = image;
    PreviewWindow shown;
    int32_t scale = 1;
    Run([&](PGlasswarpController& c) {
      Parameters p = *gParams;
      p.verticalBarrel = 60, p.horizontalBarrel = 45, p.upDown = 20, p.previewGrid = 0, p.liveUpdate = 1;
      settings = p;
      if (k.scroll == Scroll::resized) {
        const int32_t viewWidth = gData->viewRect.right;
        c.window()->resize(c.window()->size() + QSize(120, 80));
        QApplication::sendPostedEvents();
        ASSERT_GT(gData->viewRect.right, viewWidth) << "the buffers follow the view";
      }
      c.setParameters(&p);
      SetMagnification(k.magIndex);
      MagnificationChanged();
      if (k.scroll == Scroll::corner) {
        gData->hOffset = gData->hOffsetMax;
        gData->vOffset = gData->vOffsetMin;
      }
      c.updateProxyItem();
      scale = GetScaleFactor();
      shown.Capture();
      Cancel(c);
    });
    ASSERT_GT(shown.x1, shown.x0);
    ASSERT_GT(shown.y1, shown.y0);
    document = scale > 1 ? Reduced(image, scale) : image;
    EXPECT_EQ(Run([&](PGlasswarpController& c) {
      c.setParameters(&settings);
      c.getParameters(gParams);
      c.ok(nullptr);
    }), noErr);
    int32_t wrong = 0;
    size_t i = 0;
    for (int32_t y = shown.y0; y < shown.y1; ++y)
      for (int32_t x = shown.x0; x < shown.x1; ++x)
        for (int32_t ch = 0; ch < shown.planes; ++ch, ++i) wrong += shown.Sample(i) != document.Get(size_t(ch), x, y);
    EXPECT_EQ(wrong, 0) << "of the window " << shown.x0 << ".." << shown.x1 << " x " << shown.y0 << ".." << shown.y1;
  }
}

} // namespace
