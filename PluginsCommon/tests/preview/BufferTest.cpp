// The preview buffers through the real host library: its documents, channel ports, buffer and
// colour-space suites and properties, in process. No selector runs; the test plays the dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Host/Document.h"
#include "Host/HostContext.h"
#include "Host/PluginSession.h"
#include "Host/Suites.h"
#include "PluginsCommon/Data.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/ProxyZoom.h"
#include "PluginsCommon/tests/support/TestPlugin.h"

namespace {

using qlhost::Document;

// Handed to PluginSession where it wants an entry point. It ignores its arguments and does
// nothing.
void NoEntry(int16_t, void*, intptr_t*, int16_t*) {}

// A sample that differs between neighbours, rows and channels.
uint16_t Sample(size_t channel, int32_t x, int32_t y, int32_t depth) {
  // The remainder lies between 0 and 250, so 16-bit samples reach at most 250 * 130 = 32500. For
  // channel 1 at (2, 3) it is 14 + 39 + 50 = 103, or 13390 in 16 bits.
  const int32_t v = (x * 7 + y * 13 + int32_t(channel) * 50) % 251;
  return uint16_t(depth == 16 ? v * 130 : v);
}

void Paint(Document& doc) {
  // Covers the channels present at this moment, so the tests add transparency and alpha channels
  // before they paint. The index c is the position in AllChannels, the same one the tests use to
  // look up expected values.
  std::vector<qlhost::Channel*> channels = doc.AllChannels();
  for (size_t c = 0; c < channels.size(); ++c)
    channels[c]->plane.Generate([c, &doc](int32_t x, int32_t y) { return Sample(c, x, y, doc.depth); });
}

Document Painted(int16_t mode, int32_t width, int32_t height) {
  Document doc = qlhost::MakeDocument(mode, width, height);
  Paint(doc);
  return doc;
}

uint16_t ValueAt(const uint8_t* p, int32_t bytesPerChannel) {
  if (bytesPerChannel == 1) return *p;
  uint16_t v;
  // Copies the two bytes instead of reading through a uint16_t pointer into a byte buffer.
  std::memcpy(&v, p, 2);
  return v;
}

class PreviewBuffers : public ::testing::Test {
protected:
  // A fresh host session on `doc`, the preview state reset as a parameters selector leaves it.
  void Open(Document doc, qlhost::FaultInjection faults = {}) {
    // Tests call Open repeatedly, and the previous session must get its buffers and suites back
    // before the new one replaces it.
    Close();
    document = std::move(doc);
    qlhost::RunOptions options;
    options.faults = std::move(faults);
    host = std::make_unique<qlhost::PluginSession>(NoEntry, "preview-test");
    host->Begin(document, options);
    scope = std::make_unique<qlhost::ActiveHostScope>(&host->Host());
    gFilterRecord = &session().Record();
    gResult = &result;
    // Data is a member used again by each Open, so it is zeroed to keep pointers and offsets of
    // the last session out of the new one. InitData then sets the starting values on top.
    std::memset(static_cast<void*>(&data), 0, sizeof data);
    InitData(&data);
    gData = &data;
  }

  void TearDown() override { Close(); }

  void Close() {
    // Without a host only the globals are cleared, so Close may run before the first Open or twice
    // in a row.
    if (host) {
      // The order matters: the buffers go back through the host's suites, which needs the active
      // scope, the record and gData. Only then is the scope dropped and the session ended.
      DeleteProxyBuffer();
      scope.reset();
      host->End(false);
      host.reset();
    }
    gData = nullptr;
    gFilterRecord = nullptr;
    gResult = nullptr;
  }

  qlhost::PluginSession& session() { return *host; }
  // Answers 0 for a pointer the host does not know, such as a freed or null block.
  size_t BlockSize(void* block) { return session().Host().buffers.SizeOf(block).value_or(0); }
  int Outstanding(const char* suite) { return session().SuiteCounts(suite).Outstanding(); }

  // Scroll to (h, v) clamped to the limits and refill without filtering, as a drag does.
  void ShowAt(int32_t mag, int32_t h, int32_t v) {
    SetMagnification(mag);
    // Must come before the clamping, which needs the offset limits for the new magnification and
    // not those of the old one.
    MagnificationChanged();
    data.hOffset = std::clamp(h, data.hOffsetMin, data.hOffsetMax);
    data.vOffset = std::clamp(v, data.vOffsetMin, data.vOffsetMax);
    UpdateProxyBufferNoTransform();
  }

  std::unique_ptr<qlhost::PluginSession> host;
  Document document;
  std::unique_ptr<qlhost::ActiveHostScope> scope;
  Data data;
  int16_t result = 0;
};

TEST_F(PreviewBuffers, BuffersHaveAMarginAnd16ByteRows) {
  struct Row {
    int16_t mode;
    int32_t bytesPerChannel, bytesPerPixel, displayMode, displayColBytes, rowBytes, reducedRowBytes;
  };
  // At 1:1 a row holds 300 + 64 pixels rounded up to 16 bytes: 3 * 364 = 1092 becomes 1104. The
  // reduced row holds only the 300 pixels: 900 becomes 912. The blocks have 200 + 64 = 264 rows.
  const Row rows[] = {
      {plugInModeRGBColor, 1, 3, plugInModeRGBColor, 3, 1104, 912},
      {plugInModeRGB48, 2, 6, plugInModeRGBColor, 3, 2192, 1808},
      {plugInModeGray16, 2, 2, plugInModeGrayScale, 1, 736, 608},
      {plugInModeCMYK64, 2, 8, plugInModeCMYKColor, 4, 2912, 2400},
      {plugInModeLab48, 2, 6, plugInModeLabColor, 3, 2192, 1808},
      {plugInModeDuotone16, 2, 2, plugInModeDuotone, 1, 736, 608},
      {plugInModeGrayScale, 1, 1, plugInModeGrayScale, 1, 368, 304},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    Open(Painted(row.mode, 400, 300));
    // Rect lists top, left, bottom and right, so this view is 300 wide and 200 high.
    ASSERT_EQ(InitProxy(Rect{0, 0, 200, 300}), 0);
    EXPECT_EQ(data.bytesPerChannel, row.bytesPerChannel);
    EXPECT_EQ(data.bytesPerPixel, row.bytesPerPixel);
    EXPECT_EQ(data.is16Bit, row.bytesPerChannel == 2);
    EXPECT_EQ(data.displayMode, row.displayMode);
    EXPECT_EQ(data.displayColBytes, row.displayColBytes);
    EXPECT_EQ(data.proxyRowBytes, row.rowBytes);
    // The display takes 8 bits per channel, so its rows need half the bytes of a 16-bit row.
    EXPECT_EQ(data.displayRowBytes, row.bytesPerChannel == 2 ? row.rowBytes / 2 : row.rowBytes);
    EXPECT_EQ(data.proxyWidth, 300);
    EXPECT_EQ(data.proxyHeight, 200);
    for (uint8_t* block : {data.proxyBuffer1, data.proxyBuffer2, data.displayBuffer})
      EXPECT_EQ(BlockSize(block), size_t(row.rowBytes) * 264);

    ShowAt(3, 0, 0); // below 1:1 the row step has no margin; the blocks stay
    EXPECT_EQ(data.proxyRowBytes, row.reducedRowBytes);
    EXPECT_EQ(data.proxyRowBytes % 16, 0);
    EXPECT_EQ(BlockSize(data.proxyBuffer1), size_t(row.rowBytes) * 264);
    int32_t rows = 0, cols = 0, planes = 0;
    // The maximum still includes the margin of 64 in both directions, although the current row
    // step no longer does.
    GetProxyMaxSize(rows, cols, planes);
    EXPECT_EQ(rows, 264);
    EXPECT_EQ(cols, 364);
    EXPECT_EQ(planes, row.bytesPerPixel / row.bytesPerChannel);
    EXPECT_EQ(ProxyBitDepth(), 8 * row.bytesPerChannel);
    // The factor from an 8-bit value to the 16-bit range that ends at 32768, about 128.5 per step.
    // It is 1 for 8-bit images.
    EXPECT_EQ(ProxyBit16(), row.bytesPerChannel == 2 ? 32768.0 / 255.0 : 1.0);
  }
}

// Each channel at its own plane whether targeted or not, the targeted transparency last: the
// planes of the apply pass.
TEST_F(PreviewBuffers, PlanesAreTheApplyPassPlanes) {
  struct Case {
    std::string name;
    std::function<Document()> make;
    int32_t planes;
    uint8_t transparency;
    std::vector<size_t> channels; // document channel (AllChannels order) of each plane
  };
  // The untargeted indexes follow AllChannels, where the transparency comes after the colour
  // channels: 3 for RGB and 4 for CMYK.
  auto layer = [](int16_t mode, std::vector<size_t> untargeted) {
    Document d = qlhost::MakeDocument(mode, 60, 40);
    d.AddTransparency(0);
    Paint(d);
    for (size_t c : untargeted) d.AllChannels()[c]->target = false;
    return d;
  };
  // Switching off a colour channel does not remove its plane, but an untargeted transparency gets
  // none: the CMYK case turns off channel 4 and keeps four planes. When the only target is an
  // alpha channel, as in the grey case, that channel is the single plane.
  const Case cases[] = {
      {"RGB layer", [&] { return layer(plugInModeRGBColor, {}); }, 4, 1, {0, 1, 2, 3}},
      {"green only", [] { Document d = Painted(plugInModeRGBColor, 60, 40); d.channels[0].target = d.channels[2].target = false; return d; },
       3, 0, {0, 1, 2}},
      {"green and transparency", [&] { return layer(plugInModeRGBColor, {0, 2}); }, 4, 1, {0, 1, 2, 3}},
      {"transparency only", [&] { return layer(plugInModeRGBColor, {0, 1, 2}); }, 4, 1, {0, 1, 2, 3}},
      {"16-bit layer without red", [&] { return layer(plugInModeRGB48, {0}); }, 4, 1, {0, 1, 2, 3}},
      {"CMYK, magenta and black", [&] { return layer(plugInModeCMYKColor, {0, 2, 4}); }, 4, 0, {0, 1, 2, 3}},
      {"multichannel", [] { Document d = qlhost::MakeMultichannelDocument(8, 60, 40, 5); Paint(d); return d; },
       5, 0, {0, 1, 2, 3, 4}},
      {"multichannel, two untargeted", [] { Document d = qlhost::MakeMultichannelDocument(8, 60, 40, 5); Paint(d); d.alphaChannels[1].target = d.alphaChannels[3].target = false; return d; },
       5, 0, {0, 1, 2, 3, 4}},
      {"alpha of a grey image", [] { Document d = qlhost::MakeDocument(plugInModeGrayScale, 60, 40); d.AddAlphaChannel(0); Paint(d); d.channels[0].target = false; return d; },
       1, 0, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.make());
    ASSERT_EQ(InitProxy(Rect{0, 0, 40, 60}), 0);
    EXPECT_EQ(data.proxyPlanes, c.planes);
    EXPECT_EQ(data.bytesPerPixel, c.planes * data.bytesPerChannel);
    EXPECT_EQ(data.hasTransparency, c.transparency);
    const std::vector<const qlhost::Channel*> all = std::as_const(document).AllChannels();
    // The whole image is in the result buffer at 1:1, at sourceRect.
    for (int32_t y : {0, 17, 39})
      for (int32_t x : {0, 33, 59})
        for (int32_t k = 0; k < c.planes; ++k) {
          const uint8_t* pixel = data.proxyBuffer2 + ptrdiff_t(y + data.sourceRect.top) * data.proxyRowBytes +
                                 ptrdiff_t(x + data.sourceRect.left) * data.bytesPerPixel;
          // Planes are interleaved, so plane k of a pixel lies k channels after its start. The
          // table gives the document channel expected there.
          EXPECT_EQ(ValueAt(pixel + k * data.bytesPerChannel, data.bytesPerChannel),
                    all[c.channels[size_t(k)]]->plane.Get(x, y))
              << "plane " << k << " at " << x << "," << y;
          EXPECT_EQ(ProxySrc(x, y, k), all[c.channels[size_t(k)]]->plane.Get(x, y));
        }
  }
}

// What the view draws, pixel by pixel, is the document at the preview's scale.
TEST_F(PreviewBuffers, VisiblePixelsShowTheDocumentAtEveryMagnification) {
  Open(Painted(plugInModeRGBColor, 700, 500));
  // Top 31 and left 17 differ from zero and from each other, so a lost origin or swapped axes
  // would read the wrong pixels.
  const Rect filter{31, 17, 481, 677};
  session().Record().filterRect = filter;
  const int32_t vw = 240, vh = 160;
  ASSERT_EQ(InitProxy(Rect{0, 0, vh, vw}), 0);
  auto doc = [&](int32_t c, int32_t x, int32_t y) { return document.Get(size_t(c), x, y); };

  for (int32_t mag = 0; mag < kPresetCount; ++mag) {
    // The huge values are clamped to the limits and so test both ends of the scroll range. The
    // vertical offset gets the opposite sign, which visits opposite corners.
    for (int32_t offset : {-1000000, -7, 0, 5, 1000000}) {
      ShowAt(mag, offset, -offset);
      const std::string where = "mag " + std::to_string(mag) + " offsets " + std::to_string(data.hOffset) +
                                "," + std::to_string(data.vOffset);
      // Truncation turns a magnification below 1 into 0, which leads to the last branch.
      const int32_t m = int32_t(data.magnification);
      int failures = 0;
      auto expect = [&](int32_t got, int32_t want, int32_t x, int32_t y) {
        // Reports at most three mismatches for each position, so one wrong offset does not flood
        // the log with every pixel of the view.
        if (got != want && ++failures <= 3) ADD_FAILURE() << where << " at " << x << "," << y << ": " << got << " != " << want;
      };
      if (m > 1) {
        int32_t row0, col0;
        GetColRow(row0, col0);
        const Rect& z = data.zoomRect;
        // X and Y count magnified pixels of the whole image, while row0 and col0 are relative to
        // the filter rectangle, hence the added m * filter.top and m * filter.left. At m = 2 and
        // col0 = 5, X starts at 5 + 34 = 39, which is the second half of document column 19.
        for (int32_t Y = row0 + m * filter.top; Y < row0 + m * filter.top + data.imageRect.bottom; ++Y)
          for (int32_t X = col0 + m * filter.left; X < col0 + m * filter.left + data.imageRect.right; ++X) {
            const uint8_t* p = data.displayBuffer + ptrdiff_t(Y - z.top) * data.proxyRowBytes + ptrdiff_t(X - z.left) * 3;
            for (int32_t c = 0; c < 3; ++c) expect(p[c], doc(c, X / m, Y / m), X, Y);
          }
      } else if (m == 1) {
        // At 1:1 sourceRect is in buffer coordinates, and colShift and rowShift lead from there to
        // the document.
        const Rect& s = data.sourceRect;
        for (int32_t y = s.top; y < s.bottom; ++y)
          for (int32_t x = s.left; x < s.right; ++x) {
            const uint8_t* p = data.displayBuffer + ptrdiff_t(y) * data.proxyRowBytes + ptrdiff_t(x) * 3;
            for (int32_t c = 0; c < 3; ++c) expect(p[c], doc(c, x + data.colShift, y + data.rowShift), x, y);
          }
      } else {
        const int32_t r = GetScaleFactor();
        Rect src, dst;
        CalcScalingRectsMinimize(src, dst);
        for (int32_t i = 0; i < dst.bottom - dst.top; ++i)
          for (int32_t j = 0; j < dst.right - dst.left; ++j) {
            const int32_t x0 = src.left + j * r, y0 = src.top + i * r;
            // A block that crosses the right or bottom edge has no full set of r * r document
            // pixels to average, so it is not compared.
            if (x0 + r > document.width || y0 + r > document.height) continue;
            // Below 1:1 the view draws from proxyBuffer1, so the averaged pixels are looked for
            // there and not in displayBuffer.
            const uint8_t* p = data.proxyBuffer1 + ptrdiff_t(dst.top + i) * data.proxyRowBytes + ptrdiff_t(dst.left + j) * 3;
            for (int32_t c = 0; c < 3; ++c) {
              int32_t sum = 0;
              for (int32_t y = y0; y < y0 + r; ++y)
                for (int32_t x = x0; x < x0 + r; ++x) sum += doc(c, x, y);
              // Adding half the divisor rounds to the nearest value. For r = 2, a sum of 47 gives
              // (47 + 2) / 4 = 12 for a mean of 11.75.
              expect(p[c], (sum + r * r / 2) / (r * r), j, i);
            }
          }
      }
    }
  }
}

// The transformer's area lies inside the buffers, holds the document's pixels and covers what is
// visible; among the cases a whole-image filter and one cut on every side.
TEST_F(PreviewBuffers, TransformAreaIsTheVisiblePartInsideTheBuffers) {
  Open(Painted(plugInModeRGBColor, 1000, 800));
  ASSERT_EQ(InitProxy(Rect{0, 0, 200, 300}), 0);
  // The last rectangle is 994 wide and only 60 high, so it exceeds the 300 x 200 view in one
  // direction and fits in the other.
  const Rect filters[] = {{0, 0, 800, 1000}, {13, 29, 413, 429}, {100, 3, 160, 997}};
  for (const Rect& filter : filters) {
    session().Record().filterRect = filter;
    const int32_t fw = filter.right - filter.left, fh = filter.bottom - filter.top;
    ASSERT_EQ(RefreshProxy(Rect{0, 0, 200, 300}), 0);
    for (int32_t mag = 0; mag < kPresetCount; ++mag)
      for (int32_t offset : {-1000000, -3, 0, 1, 1000000}) {
        SetMagnification(mag);
        MagnificationChanged();
        data.hOffset = std::clamp(offset, data.hOffsetMin, data.hOffsetMax);
        data.vOffset = std::clamp(-offset, data.vOffsetMin, data.vOffsetMax);
        UpdateProxyBuffer(nullptr); // no preview manager: fills the source buffer only
        const std::string where = "filter left " + std::to_string(filter.left) + " mag " + std::to_string(mag) +
                                  " offsets " + std::to_string(data.hOffset) + "," + std::to_string(data.vOffset);
        uint8_t *src = nullptr, *dst = nullptr;
        int32_t width, height, planes, x0, x1, y0, y1;
        GetProxySrcDestMag(src, dst, width, height, planes, x0, x1, y0, y1);
        // Presets above 3 include 1:1. There proxyBuffer1 is the source and proxyBuffer2 the
        // result, and below 1:1 the two change places.
        const bool magnified = mag > 3;
        uint8_t* from = magnified ? data.proxyBuffer1 : data.proxyBuffer2;
        const ptrdiff_t start = src - from;
        // Source and result start at the same byte offset, so a pixel keeps its place in both
        // buffers.
        EXPECT_EQ(dst - (magnified ? data.proxyBuffer2 : data.proxyBuffer1), start) << where;
        EXPECT_EQ(planes, 3);
        ASSERT_LT(x0, x1) << where;
        ASSERT_LT(y0, y1) << where;
        EXPECT_GE(start, 0) << where;
        // Counts the last row by its pixels only and not by the full row step, which gives the
        // exact end of the area.
        EXPECT_LE(start + ptrdiff_t(y1 - y0 - 1) * data.proxyRowBytes + ptrdiff_t(x1 - x0) * 3,
                  ptrdiff_t(BlockSize(from)))
            << where;
        const int32_t r = GetScaleFactor();
        EXPECT_EQ(width, magnified ? fw : fw / r) << where;
        EXPECT_EQ(height, magnified ? fh : fh / r) << where;
        if (!magnified) {
          EXPECT_LE(x1, fw / r) << where;
          EXPECT_LE(y1, fh / r) << where;
          continue;
        }
        for (int32_t c = 0; c < 3; ++c) {
          // x0 and y0 are relative to the filter rectangle, so its origin is added to reach the
          // document. Checking the first and the last pixel covers both corners of the area.
          EXPECT_EQ(src[c], document.Get(size_t(c), filter.left + x0, filter.top + y0)) << where;
          const uint8_t* last = src + ptrdiff_t(y1 - y0 - 1) * data.proxyRowBytes + ptrdiff_t(x1 - x0 - 1) * 3;
          EXPECT_EQ(last[c], document.Get(size_t(c), filter.left + x1 - 1, filter.top + y1 - 1)) << where;
        }
        const int32_t m = int32_t(data.magnification);
        if (m > 1) { // the visible image pixels, relative to the filter rectangle
          int32_t row0, col0;
          GetColRow(row0, col0);
          // The near edge rounds down and the far edge rounds up, so pixels that are only partly
          // visible are included. At m = 2, col0 = 5 and a width of 300, the area must cover
          // columns 2 to 153, the end excluded.
          EXPECT_LE(x0, col0 / m) << where;
          EXPECT_GE(x1, (col0 + data.imageRect.right + m - 1) / m) << where;
          EXPECT_LE(y0, row0 / m) << where;
          EXPECT_GE(y1, (row0 + data.imageRect.bottom + m - 1) / m) << where;
        }
      }
  }

  // At a reduction that shows the whole rectangle: 0..fw/r x 0..fh/r.
  session().Record().filterRect = Rect{0, 0, 300, 400};
  ASSERT_EQ(RefreshProxy(Rect{0, 0, 200, 300}), 0);
  ShowAt(3, 0, 0);
  uint8_t *src, *dst;
  int32_t width, height, planes, x0, x1, y0, y1;
  GetProxySrcDestMag(src, dst, width, height, planes, x0, x1, y0, y1);
  EXPECT_EQ(x0, 0);
  // Preset 3 halves the image here: 400 becomes 200 and 300 becomes 150.
  EXPECT_EQ(x1, 200);
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(y1, 150);
  // The reduced image is centred in the view: (200 - 150) / 2 = 25 rows down and (300 - 200) / 2 =
  // 50 pixels in, at 3 bytes each.
  EXPECT_EQ(src, data.proxyBuffer2 + 25 * data.proxyRowBytes + 50 * 3);

  // At 1:1 with a rectangle larger than the view: the visible part.
  session().Record().filterRect = Rect{0, 0, 800, 1000};
  ShowAt(4, 0, 0);
  GetProxySrcDestMag(src, dst, width, height, planes, x0, x1, y0, y1);
  // Offset 0 shows the middle of the rectangle: (1000 - 300) / 2 = 350 across and (800 - 200) / 2
  // = 300 down.
  EXPECT_EQ(x0, 350);
  EXPECT_EQ(x1, 650);
  EXPECT_EQ(y0, 300);
  EXPECT_EQ(y1, 500);
  EXPECT_EQ(src, data.proxyBuffer1);
}

TEST_F(PreviewBuffers, ProxySrcReadsTwoPixelsOfAnyPlaneCount) {
  struct Row {
    int32_t depth, channels;
  };
  for (const Row& row : {Row{8, 3}, Row{8, 80}, Row{16, 3}, Row{16, 40}}) {
    SCOPED_TRACE(std::to_string(row.depth) + "-bit, " + std::to_string(row.channels) + " planes");
    Document doc = qlhost::MakeMultichannelDocument(row.depth, 50, 30, row.channels);
    Paint(doc);
    Open(std::move(doc));
    // Leaves an area 30 wide and 20 high that ends at the document's right and bottom edges, so x
    // = 29 is document column 49, the last one.
    session().Record().filterRect = Rect{10, 20, 30, 50};
    ASSERT_EQ(InitProxy(Rect{0, 0, 20, 30}), 0);
    ASSERT_EQ(data.proxyPlanes, row.channels);
    // ProxySrc takes coordinates relative to the filter rectangle, so its left 20 and top 10 are
    // added for the document.
    auto at = [&](int32_t k, int32_t x, int32_t y) { return int32_t(document.alphaChannels[size_t(k)].plane.Get(x + 20, y + 10)); };
    for (int32_t k = 0; k < row.channels; ++k) {
      EXPECT_EQ(ProxySrc(4, 7, k), at(k, 4, 7)) << k;
      // A plane index past the last plane continues into the pixel to the right. With three
      // planes, index 4 is plane 1 at x = 5.
      EXPECT_EQ(ProxySrc(4, 7, row.channels + k), at(k, 5, 7)) << k;
    }
    // A negative index is raised to 0.
    EXPECT_EQ(ProxySrc(4, 7, -5), at(0, 4, 7));
    // The two rows with many planes take 2 * 80 = 160 bytes for two pixels and enter here, where
    // an index far too large ends at the last plane of the second pixel. Three planes take only 6
    // or 12 bytes and skip this check.
    if (2 * data.bytesPerPixel >= 128) {
      EXPECT_EQ(ProxySrc(4, 7, 100000), at(row.channels - 1, 5, 7));
    }
    // At the document's right edge the pixel beyond is not there; the one inside still reads.
    EXPECT_EQ(ProxySrc(29, 0, 1), at(1, 29, 0));
  }
}

TEST_F(PreviewBuffers, CopySourceToDestFollowsTheMagnification) {
  Open(Painted(plugInModeRGBColor, 500, 400));
  ASSERT_EQ(InitProxy(Rect{0, 0, 100, 120}), 0);
  // Preset 4 is 1:1, where proxyBuffer1 is the source and its 0x11 must end up in both buffers.
  // Preset 3 is a reduction, where proxyBuffer2 is the source and 0x22 must win.
  for (int32_t mag : {4, 3}) {
    SetMagnification(mag);
    const size_t bytes = size_t(data.proxyHeight) * size_t(data.proxyRowBytes);
    std::memset(data.proxyBuffer1, 0x11, bytes);
    std::memset(data.proxyBuffer2, 0x22, bytes);
    CopyProxySrcToDest();
    const uint8_t expected = mag == 4 ? 0x11 : 0x22;
    EXPECT_TRUE(std::all_of(data.proxyBuffer1, data.proxyBuffer1 + bytes, [&](uint8_t b) { return b == expected; })) << mag;
    EXPECT_TRUE(std::all_of(data.proxyBuffer2, data.proxyBuffer2 + bytes, [&](uint8_t b) { return b == expected; })) << mag;
  }
}

TEST_F(PreviewBuffers, FailedAllocationLeavesNoBuffersAndUpdatesDoNothing) {
  qlhost::FaultInjection faults;
  faults.failBufferAfter = 3; // the first set-up gets its three buffers, the refresh none
  Open(Painted(plugInModeRGBColor, 500, 400), faults);
  ASSERT_EQ(InitProxy(Rect{0, 0, 100, 120}), 0);
  EXPECT_EQ(RefreshProxy(Rect{0, 0, 150, 180}), memFullErr);
  EXPECT_EQ(result, 0); // not written to the host's result word
  EXPECT_EQ(data.proxyBuffer1, nullptr);
  EXPECT_EQ(data.proxyBuffer2, nullptr);
  EXPECT_EQ(data.displayBuffer, nullptr);
  EXPECT_EQ(session().Host().buffers.LiveCount(), 0u);
  EXPECT_EQ(data.proxyWidth, 180); // the scaling was recomputed for the new view

  // A snapshot of the whole state. With null buffers the three calls below must return before they
  // change any field.
  const Data before = data;
  UpdateProxyBuffer(nullptr);
  UpdateProxyBufferNoTransform();
  CopyProxySrcToDest();
  EXPECT_EQ(std::memcmp(&before, &data, sizeof data), 0);
  uint8_t *src = nullptr, *dst = nullptr;
  int32_t width, height, planes, x0, x1, y0, y1;
  GetProxySrcDestMag(src, dst, width, height, planes, x0, x1, y0, y1);
  EXPECT_EQ(src, nullptr);
  // An empty range in both directions means that a loop over the area does nothing with the null
  // pointers.
  EXPECT_EQ(x0, x1);
  EXPECT_EQ(y0, y1);
}

TEST_F(PreviewBuffers, FailedFirstAllocationAnswersOutOfMemory) {
  qlhost::FaultInjection faults;
  // The third buffer is refused, so the two already granted have to be given back before the error
  // is returned.
  faults.failBufferAfter = 2;
  Open(Painted(plugInModeRGBColor, 500, 400), faults);
  EXPECT_EQ(InitProxy(Rect{0, 0, 100, 120}), memFullErr);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(data.proxyBuffer1, nullptr);
  EXPECT_EQ(session().Host().buffers.LiveCount(), 0u);
}

TEST_F(PreviewBuffers, SuitesAreReturnedExactlyAsTaken) {
  for (const char* missing : {"", kPSBufferSuite, kPSChannelPortsSuite, kPSColorSpaceSuite}) {
    SCOPED_TRACE(missing);
    qlhost::FaultInjection faults;
    faults.missingSuite = missing;
    Open(Painted(plugInModeRGBColor, 50, 40), faults);
    const int32_t expected = *missing ? errPlugInHostInsufficient : 0;
    // Acts as a second holder of the channel ports suite, taken before InitProxy. It fails when
    // that suite is the missing one, and then there is no reference to check or to release below.
    const bool othersHold = AcquireChannelPortProcs() == 0; // as the preview's tiles manager does
    EXPECT_EQ(InitProxy(Rect{0, 0, 20, 30}), expected);
    EXPECT_EQ(result, expected);
    DeleteProxyBuffer();
    DeleteProxyBuffer(); // a second close takes nothing more
    if (othersHold) {
      EXPECT_EQ(channelRefCount, 1); // the other holder's reference is untouched
      EXPECT_NE(channelPortsProcs, nullptr);
      ReleaseChannelPortProcs();
    }
    // Compares the host's own tallies, so a reference that the plug-in's counters have lost track
    // of would still show up here.
    for (const char* suite : {kPSBufferSuite, kPSChannelPortsSuite, kPSColorSpaceSuite})
      EXPECT_EQ(Outstanding(suite), 0) << suite;
    EXPECT_EQ(bufferRefCount + channelRefCount + colorSpaceRefCount, 0);
    EXPECT_EQ(session().Host().buffers.LiveCount(), 0u);
  }
}

TEST_F(PreviewBuffers, RefreshKeepsOffsetsWithinTheNewLimits) {
  Open(Painted(plugInModeRGBColor, 1000, 300));
  ASSERT_EQ(InitProxy(Rect{0, 0, 200, 400}), 0);
  // Moves to the end of the range: a view of 400 on a width of 1000 leaves (1000 - 400) / 2 = 300
  // on each side.
  EXPECT_TRUE(AdjustProxyImage(300, 0));
  EXPECT_EQ(data.hOffset, 300);
  // The wider view leaves only (1000 - 800) / 2 = 100, so the old offset of 300 is out of range
  // and must be brought back.
  ASSERT_EQ(RefreshProxy(Rect{0, 0, 200, 800}), 0);
  EXPECT_EQ(data.hOffsetMax, 100);
  EXPECT_GT(data.hOffset, 0); // still showing the right part, within the new limits
  EXPECT_LE(data.hOffset, 100);
  EXPECT_EQ(data.proxyWidth, 800);
  EXPECT_EQ(BlockSize(data.proxyBuffer1), size_t(2592) * 264); // 3 x 864 rounded up to 16
}

TEST_F(PreviewBuffers, SixteenBitDisplayIsConvertedOnceInPlace) {
  Document doc = qlhost::MakeDocument(plugInModeRGB48, 2100, 300);
  doc.AddTransparency(0);
  Paint(doc);
  Open(std::move(doc));
  // 2000 columns of four 16-bit planes: more values than one conversion call may take.
  ASSERT_EQ(InitProxy(Rect{0, 0, 100, 2000}), 0);
  PSPixelMap map;
  PSPixelMask mask;
  SetupPixelMapForDrawing(map, mask, data.imageRect);
  // The 16-bit samples are turned into bytes inside the same buffer, so each row takes half its
  // former length.
  EXPECT_EQ(map.rowBytes, data.proxyRowBytes / 2);
  EXPECT_EQ(map.colBytes, 4);
  EXPECT_EQ(map.planeBytes, 1);
  EXPECT_EQ(map.imageMode, plugInModeRGBColor);
  EXPECT_EQ(map.baseAddr, data.displayBuffer);
  ASSERT_EQ(map.masks, &mask);
  // The transparency is the fourth byte of each pixel, so the mask starts at byte 3 and steps by
  // the same 4 bytes as the colours.
  EXPECT_EQ(mask.maskData, data.displayBuffer + 3);
  EXPECT_EQ(mask.colBytes, 4);
  EXPECT_EQ(data.displayConverted, 1);

  auto expectConverted = [&] {
    const uint8_t* base = data.displayBuffer;
    // Steps of 33 rows and 61 columns keep the check short and still reach the far end of the long
    // rows.
    for (int32_t y = 0; y < 100; y += 33)
      for (int32_t x = 0; x < 2000; x += 61)
        for (int32_t c = 0; c < 4; ++c) {
          const uint16_t want = document.AllChannels()[size_t(c)]->plane.Get(x + data.colShift, y + data.rowShift);
          ASSERT_EQ(base[ptrdiff_t(y) * map.rowBytes + ptrdiff_t(x) * 4 + c], qlhost::Convert16To8Sample(want))
              << x << "," << y << " plane " << c;
        }
  };
  expectConverted();
  // A second conversion would read pairs of finished bytes as 16-bit samples and spoil the
  // picture. The displayConverted flag prevents that.
  SetupPixelMapForDrawing(&map, &mask, data.imageRect); // a redraw does not convert again
  expectConverted();

  // The checkerboard follows the image, also by part of a magnified pixel.
  ShowAt(5, 3, -5);
  // Refilling the buffer brings back 16-bit samples, so the flag has to be cleared or the next
  // drawing would show them unconverted.
  EXPECT_EQ(data.displayConverted, 0);
  SetupPixelMapForDrawing(map, mask, data.imageRect);
  // The phase is offset % magnification - offset, here 1 - 3 = -2. C++ division truncates towards
  // zero, so -5 % 2 is -1 and the row phase below is 4.
  EXPECT_EQ(map.maskPhaseCol, 3 % 2 - 3);
  EXPECT_EQ(map.maskPhaseRow, -5 % 2 + 5);
  ShowAt(3, 3, -5); // below 1:1 the result buffer itself is drawn
  SetupPixelMapForDrawing(map, mask, data.imageRect);
  EXPECT_EQ(map.baseAddr, data.proxyBuffer1);
  EXPECT_EQ(map.maskPhaseCol, -data.hOffset);
}

TEST_F(PreviewBuffers, DragSuspendsTheWatchCursor) {
  Open(Painted(plugInModeGrayScale, 20, 20));
  // No InitProxy has run, so starting and ending a drag must work without preview buffers.
  StartDrag();
  EXPECT_EQ(session().Host().watchSuspension, 1);
  EndDrag();
  EXPECT_EQ(session().Host().watchSuspension, 0);
}

// Inverts the area it is given, so a test sees exactly which pixels the preview transform reached.
class InvertingTransformer : public MTileTransformer {
public:
  InvertingTransformer() : MTileTransformer(true, 0, 0) {}
  void TransformTile(int, int, int planes, int left, int right, int top, int bottom, uint8_t* src,
                     uint8_t* dst, int srcRowBytes, int dstRowBytes) override {
    // src and dst already point at the first pixel of the area, so the loops count from 0 and use
    // the bounds only for the size. 255 - v never equals v, and a second pass would restore v, so
    // both a missed and a twice filtered pixel show up.
    for (int y = 0; y < bottom - top; ++y)
      for (int x = 0; x < (right - left) * planes; ++x)
        dst[ptrdiff_t(y) * dstRowBytes + x] = uint8_t(255 - src[ptrdiff_t(y) * srcRowBytes + x]);
  }
};

class PreviewPass : public PreviewBuffers {
protected:
  void SetUp() override {
    testplugin::Reset();
    // Set after Reset and before a test creates its MTilesManager, so that the manager finds this
    // factory when it asks for a transformer.
    testplugin::state().buildTileTransformer = [](bool) { return new InvertingTransformer; };
  }
  void TearDown() override {
    // The buffers go first, then the manager, and the session last. Close calls DeleteProxyBuffer
    // again, which then takes nothing more.
    if (host) DeleteProxyBuffer();
    manager.reset(); // while the host is still active
    Close();
    testplugin::Reset();
  }
  std::unique_ptr<MTilesManager> manager;
};

// Every pixel the view draws is a filtered one, at every magnification and scroll position.
TEST_F(PreviewPass, TheFilterReachesEveryVisiblePixel) {
  Open(Painted(plugInModeRGBColor, 700, 500));
  const Rect filter{31, 17, 481, 677};
  session().Record().filterRect = filter;
  // Created after Open, which sets up the host and the globals, and before InitProxy, so the
  // manager is already there when the buffers are made.
  manager = std::make_unique<MTilesManager>(true);
  ASSERT_EQ(InitProxy(Rect{0, 0, 160, 241}), 0);
  ASSERT_EQ(RefreshProxy(Rect{0, 0, 161, 240}), 0); // the preview transformer gets its buffers again
  auto filtered = [&](int32_t c, int32_t x, int32_t y) { return 255 - document.Get(size_t(c), x, y); };
  for (int32_t mag = 0; mag < kPresetCount; ++mag)
    for (int32_t offset : {-1000000, -5, 0, 3, 1000000}) {
      SetMagnification(mag);
      MagnificationChanged();
      data.hOffset = std::clamp(offset, data.hOffsetMin, data.hOffsetMax);
      data.vOffset = std::clamp(-offset, data.vOffsetMin, data.vOffsetMax);
      // With a manager present this call also runs the transformer, unlike in the tests without
      // one, where it only fills the source buffer.
      UpdateProxyBuffer(nullptr);
      const std::string where = "mag " + std::to_string(mag) + " offsets " + std::to_string(data.hOffset) + "," +
                                std::to_string(data.vOffset);
      const int32_t m = int32_t(data.magnification);
      int failures = 0;
      auto expect = [&](int32_t got, int32_t want, int32_t x, int32_t y) {
        if (got != want && ++failures <= 3) ADD_FAILURE() << where << " at " << x << "," << y << ": " << got << " != " << want;
      };
      if (m > 1) {
        int32_t row0, col0;
        GetColRow(row0, col0);
        const Rect& z = data.zoomRect;
        // Walks the visible area in magnified image coordinates and divides by m to find the
        // document pixel behind each drawn one.
        for (int32_t Y = row0 + m * filter.top; Y < row0 + m * filter.top + data.imageRect.bottom; ++Y)
          for (int32_t X = col0 + m * filter.left; X < col0 + m * filter.left + data.imageRect.right; ++X) {
            const uint8_t* p = data.displayBuffer + ptrdiff_t(Y - z.top) * data.proxyRowBytes + ptrdiff_t(X - z.left) * 3;
            for (int32_t c = 0; c < 3; ++c) expect(p[c], filtered(c, X / m, Y / m), X, Y);
          }
      } else if (m == 1) {
        const Rect& s = data.sourceRect;
        for (int32_t y = s.top; y < s.bottom; ++y)
          for (int32_t x = s.left; x < s.right; ++x) {
            const uint8_t* p = data.displayBuffer + ptrdiff_t(y) * data.proxyRowBytes + ptrdiff_t(x) * 3;
            for (int32_t c = 0; c < 3; ++c) expect(p[c], filtered(c, x + data.colShift, y + data.rowShift), x, y);
          }
      } else { // the reduced image: every drawn pixel was inverted once
        Rect src, dst;
        CalcScalingRectsMinimize(src, dst);
        // Must be copied before the next call, which refills the same buffer without the filter.
        // The comparison is then between the filtered and the plain result of one and the same
        // position.
        const std::vector<uint8_t> inverted(data.proxyBuffer1, data.proxyBuffer1 + size_t(data.proxyHeight) * data.proxyRowBytes);
        UpdateProxyBufferNoTransform();
        for (int32_t y = dst.top; y < dst.bottom; ++y)
          for (int32_t x = dst.left; x < dst.right; ++x)
            for (int32_t c = 0; c < 3; ++c) {
              const size_t i = size_t(y) * size_t(data.proxyRowBytes) + size_t(x) * 3 + size_t(c);
              expect(inverted[i], 255 - data.proxyBuffer1[i], x, y);
            }
      }
    }
}

// The preview shows what the apply will do: the filter changes every plane, the untargeted
// channels keep the image's values.
TEST_F(PreviewPass, UntargetedChannelsShowTheImageUnfiltered) {
  Document doc = qlhost::MakeDocument(plugInModeRGBColor, 60, 40);
  doc.AddTransparency(0);
  Paint(doc);
  // Leaves green and the transparency as targets.
  doc.channels[0].target = doc.channels[2].target = false;
  Open(std::move(doc));
  manager = std::make_unique<MTilesManager>(true);
  ASSERT_EQ(InitProxy(Rect{0, 0, 40, 60}), 0);
  UpdateProxyBuffer(nullptr);
  ASSERT_EQ(data.proxyPlanes, 4);
  const std::vector<const qlhost::Channel*> all = std::as_const(document).AllChannels();
  for (int32_t y : {0, 21, 39})
    for (int32_t x : {0, 30, 59}) {
      const uint8_t* pixel = data.proxyBuffer2 + ptrdiff_t(y + data.sourceRect.top) * data.proxyRowBytes +
                             ptrdiff_t(x + data.sourceRect.left) * data.bytesPerPixel;
      for (size_t k = 0; k < 4; ++k) {
        const int32_t value = all[k]->plane.Get(x, y);
        // InvertingTransformer knows nothing of targets and inverts every plane it is handed, so
        // planes 0 and 2 match the document only if the preview keeps or restores their values.
        EXPECT_EQ(pixel[k], all[k]->target ? 255 - value : value) << "plane " << k << " at " << x << "," << y;
      }
    }
}

} // namespace
