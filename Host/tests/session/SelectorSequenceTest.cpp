// The selector sequence and the record, seen by a plug-in that records what the host does.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <tuple>

#include "Host/Handles.h"
#include "Host/PluginSession.h"
#include "Host/tests/support/TempDir.h"

namespace qlhost {
namespace {

// RecordingMain is a plain function and can capture nothing, so the log and the reaction a test
// installs reach it through this one global.
struct Recorder {
  std::vector<int16_t> selectors;
  // Left empty, the plug-in only logs and asks for nothing. A test sets it to play a plug-in's
  // part: request rectangles, report an error or look at the record.
  std::function<void(int16_t selector, FilterRecord& record, intptr_t* data, int16_t* result)> react;
};
Recorder gRecorder;

void RecordingMain(int16_t selector, void* record, intptr_t* data, int16_t* result) {
  // Logged before the reaction runs, so a call whose reaction throws is still on record.
  gRecorder.selectors.push_back(selector);
  if (gRecorder.react) gRecorder.react(selector, *static_cast<FilterRecord*>(record), data, result);
}

class SelectorSequence : public ::testing::Test {
protected:
  // Reactions capture locals of a test body by reference, so they are dropped on both sides of a
  // test and cannot be called once those locals are gone.
  void SetUp() override { gRecorder = Recorder(); }
  void TearDown() override { gRecorder = Recorder(); }
  RunOptions Options() {
    RunOptions options;
    // Each test gets a folder of its own, so nothing a session keeps there can pass from one test
    // to the next.
    options.registryDir = registry.Path();
    return options;
  }
  // Members are destroyed in reverse order, so the folder outlives the session that is pointed at
  // it.
  qlhost::testing::TempDir registry;
  PluginSession session{RecordingMain, "Recorder"};
  // 40 columns by 30 rows. A Rect lists top, left, bottom, right, so the whole image is {0, 0, 30,
  // 40}.
  Document doc = MakeDocument(plugInModeRGBColor, 40, 30, 9);
};

using Selectors = std::vector<int16_t>;

// Start asks for one pixel, the first Continue leaves that request standing and the second empties
// it, which gives 2 Prepare, 3 Start, 4 and 4 Continue, 5 Finish.
TEST_F(SelectorSequence, ContinueRunsUntilTheRectanglesAreEmpty) {
  int continues = 0;
  gRecorder.react = [&](int16_t selector, FilterRecord& r, intptr_t*, int16_t*) {
    if (selector == filterSelectorStart) r.outRect = Rect{0, 0, 1, 1};
    // The count goes up only on Continue, because && skips the increment for other selectors.
    if (selector == filterSelectorContinue && ++continues == 2) r.outRect = Rect();
  };
  EXPECT_EQ(session.Apply(doc, Options()), noErr);
  EXPECT_EQ(gRecorder.selectors, (Selectors{2, 3, 4, 4, 5}));
}

// No reaction is set in the first half, so the rectangles stay empty and no Continue appears
// between Start and Finish.
TEST_F(SelectorSequence, ParametersOnlyWithTheDialogAndFinishOnlyAfterAGoodStart) {
  RunOptions dialog = Options();
  dialog.showDialog = true;
  EXPECT_EQ(session.Apply(doc, dialog), noErr);
  EXPECT_EQ(gRecorder.selectors, (Selectors{1, 2, 3, 5}));

  // A failed Prepare or Start ends the run without Finish; a failing Finish has itself been called
  // and so ends its own list.
  struct Case {
    int16_t failing;
    Selectors expected;
  } cases[] = {{filterSelectorPrepare, {2}}, {filterSelectorStart, {2, 3}}, {filterSelectorFinish, {2, 3, 5}}};
  for (const Case& c : cases) {
    // Only the log is cleared. The session is the same throughout, so the cases also show that a
    // failed run does not block the next one.
    gRecorder.selectors.clear();
    gRecorder.react = [&](int16_t selector, FilterRecord&, intptr_t*, int16_t* result) {
      // The plug-in's own code must come back from Apply unchanged.
      if (selector == c.failing) *result = -42;
    };
    EXPECT_EQ(session.Apply(doc, Options()), -42) << c.failing;
    EXPECT_EQ(gRecorder.selectors, c.expected) << c.failing;
  }
}

TEST_F(SelectorSequence, APluginThatNeverStopsRequestingIsStopped) {
  // The request made at Start is never withdrawn, so the run can end only if the host gives up by
  // itself.
  gRecorder.react = [](int16_t selector, FilterRecord& r, intptr_t*, int16_t*) {
    if (selector == filterSelectorStart) r.inRect = Rect{0, 0, 1, 1};
  };
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(session.Apply(doc, Options()), errPlugInHostInsufficient);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("never stopped"), std::string::npos);
  // Start succeeded, so Finish is still owed to the plug-in even when the host breaks off.
  EXPECT_EQ(gRecorder.selectors.back(), filterSelectorFinish);
}

// The filter works on the bounding rectangle of the selected pixels, however faint.
TEST_F(SelectorSequence, TheFilterRectangleBoundsTheSelection) {
  // A null select means the document has no selection at all, which is not the same as a selection
  // with nothing in it; the latter is refused.
  struct Case {
    const char* what;
    std::function<void(Plane&)> select;
    // Bottom and right are exclusive: Set(7, 12, 1) touches column 7 of row 12, which gives top
    // 12, left 7, bottom 13, right 8.
    Rect expected;
  } cases[] = {
      {"no selection", nullptr, Rect{0, 0, 30, 40}},
      {"all of it", [](Plane& m) { m.Fill(255); }, Rect{0, 0, 30, 40}},
      {"one faint pixel", [](Plane& m) { m.Set(7, 12, 1); }, Rect{12, 7, 13, 8}},
      {"rows 10 to 29 of the right half",
       [](Plane& m) { m.Generate([](int32_t x, int32_t y) { return uint16_t(y >= 10 && x >= 20 ? 200 : 0); }); },
       Rect{10, 20, 30, 40}},
      {"two far corners", [](Plane& m) { m.Set(39, 0, 9), m.Set(0, 29, 9); }, Rect{0, 0, 30, 40}},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so one case's selection does not add to the next.
    Document d = doc;
    // The mask starts at 0 everywhere and the case then paints its pixels into it.
    if (c.select) c.select(d.AddSelection(0));
    Rect seen;
    gRecorder.react = [&](int16_t selector, FilterRecord& r, intptr_t*, int16_t*) {
      if (selector == filterSelectorStart) seen = r.filterRect;
    };
    ASSERT_EQ(session.Apply(d, Options()), noErr) << c.what;
    EXPECT_EQ(std::tuple(seen.top, seen.left, seen.bottom, seen.right),
              std::tuple(c.expected.top, c.expected.left, c.expected.bottom, c.expected.right))
        << c.what;
  }
}

TEST_F(SelectorSequence, AnEmptySelectionIsRefusedBeforeAnySelector) {
  doc.AddSelection(0);
  // Taken after the empty selection was added, so the comparison below covers the mask as well.
  const Document original = doc;
  // Refusal is an exception and not a result code, since no plug-in call took place that could
  // have produced one.
  EXPECT_THROW(session.Apply(doc, Options()), std::invalid_argument);
  EXPECT_TRUE(gRecorder.selectors.empty());
  EXPECT_EQ(doc, original);
  doc.selection->Set(3, 4, 255); // the session runs again once something is selected
  EXPECT_EQ(session.Apply(doc, Options()), noErr);
}

// The record's colours in the document's own colour space, the RGB form beside them.
TEST_F(SelectorSequence, TheColoursComeInTheImagesColourSpace) {
  using Bytes = std::array<uint8_t, 4>;
  // Components run from 0 to 32768, so 16448 x 255 / 32768 = 127.998, which rounds to 128.
  const RGBColor orange{32768, 16448, 0}; // (255, 128, 0)
  struct Case {
    int16_t mode;
    // Lab bytes are L x 255 / 100 and a or b plus 128: 67.05 gives 171, 42.8 gives 171 and 74.0
    // gives 202. Bytes past the mode's channels are expected to be 0, and 16-bit modes expect the
    // same bytes as their 8-bit forms.
    Bytes fore, back;
  } cases[] = {
      {plugInModeRGBColor, {255, 128, 0, 0}, {255, 255, 255, 0}},
      {plugInModeRGB48, {255, 128, 0, 0}, {255, 255, 255, 0}},
      {plugInModeGrayScale, {151, 0, 0, 0}, {255, 0, 0, 0}}, // (299 x 255 + 587 x 128) / 1000
      {plugInModeDuotone16, {151, 0, 0, 0}, {255, 0, 0, 0}},
      {plugInModeCMYKColor, {255, 128, 0, 255}, {255, 255, 255, 255}}, // inks stored inverted, no black
      {plugInModeLabColor, {171, 171, 202, 0}, {255, 128, 128, 0}},    // L 67.05, a 42.8, b 74.0; white neutral
      {plugInModeLab48, {171, 171, 202, 0}, {255, 128, 128, 0}},
  };
  for (const Case& c : cases) {
    Document d = MakeDocument(c.mode, 4, 4);
    Bytes fore{}, back{};
    RGBColor rgb{};
    gRecorder.react = [&](int16_t selector, FilterRecord& r, intptr_t*, int16_t*) {
      if (selector != filterSelectorStart) return;
      std::memcpy(fore.data(), r.foreColor, 4);
      std::memcpy(back.data(), r.backColor, 4);
      // The RGB form has to arrive unconverted whatever the mode is.
      rgb = r.foreground;
    };
    RunOptions options = Options();
    // The background is left at its default, white, which is what the back column expects.
    options.foreground = orange;
    ASSERT_EQ(session.Apply(d, options), noErr);
    EXPECT_EQ(fore, c.fore) << "mode " << c.mode;
    EXPECT_EQ(back, c.back) << "mode " << c.mode;
    EXPECT_EQ(std::tuple(rgb.red, rgb.green, rgb.blue), std::tuple(orange.red, orange.green, orange.blue));
  }
  Document multichannel = MakeMultichannelDocument(8, 4, 4, 5);
  Bytes fore{};
  gRecorder.react = [&](int16_t selector, FilterRecord& r, intptr_t*, int16_t*) {
    if (selector == filterSelectorStart) std::memcpy(fore.data(), r.foreColor, 4);
  };
  RunOptions options = Options();
  options.foreground = orange;
  ASSERT_EQ(session.Apply(multichannel, options), noErr);
  EXPECT_EQ(fore, (Bytes{255, 128, 0, 0})) << "its first channels take R, G, B as RGB to multichannel gives them";
}

TEST_F(SelectorSequence, AnEscapingExceptionIsAFailureNotASuccess) {
  gRecorder.react = [](int16_t selector, FilterRecord&, intptr_t*, int16_t*) {
    // Thrown inside the entry point, this has to be caught by the host and turned into an error
    // code; Apply itself must not throw.
    if (selector == filterSelectorStart) throw std::runtime_error("boom");
  };
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(session.Apply(doc, Options()), errPlugInHostInsufficient);
  ::testing::internal::GetCapturedStderr();
}

TEST_F(SelectorSequence, StartSeesTheDocumentAndTheHostsOffers) {
  doc.AddTransparency(255);
  doc.AddAlphaChannel(0, "Spot");
  doc.AddSelection(255);
  // Channel 1 is Green, the one expected below as untargeted and without a write port.
  doc.channels[1].target = false;
  FilterRecord seen;
  std::vector<std::string> composite;
  std::vector<bool> targets;
  // Starts as true so that the check below fails unless an untargeted channel was really visited.
  bool writePortOfUntargeted = true;
  Handle descriptor = nullptr;
  gRecorder.react = [&](int16_t selector, FilterRecord& r, intptr_t*, int16_t*) {
    if (selector != filterSelectorStart) return;
    // A shallow copy: the playInfo check after the run reads through one of its pointers, so it
    // needs the session to keep that block.
    seen = r;
    // The list is linked through next and ends at null. It must hold the three colour channels
    // only, not the transparency, the alpha channel or the selection.
    for (ReadChannelDesc* c = r.documentInfo->targetCompositeChannels; c; c = c->next) {
      composite.push_back(c->name);
      targets.push_back(c->target);
      if (!c->target) writePortOfUntargeted = c->writePort != nullptr;
    }
    descriptor = r.descriptorParameters->descriptor;
  };
  RunOptions options = Options();
  options.tileWidth = 64;
  options.tileHeight = 32;
  options.foreground = RGBColor{1, 2, 3};
  options.maxSpace = 12345678;
  ASSERT_EQ(session.Apply(doc, options), noErr);
  EXPECT_EQ(seen.filterRect.bottom, 30);
  EXPECT_EQ(seen.filterRect.right, 40);
  // Three colour channels and the transparency.
  EXPECT_EQ(seen.planes, 4);
  EXPECT_EQ(seen.imageMode, plugInModeRGBColor);
  EXPECT_EQ(seen.depth, 8);
  EXPECT_EQ(seen.filterCase, filterCaseEditableTransparencyWithSelection);
  EXPECT_EQ(seen.haveMask, 1);
  // One mask byte for each of the 40 columns, with no padding at the end of a row.
  EXPECT_EQ(seen.maskRowBytes, 40);
  EXPECT_EQ(seen.outTileWidth, 64);
  EXPECT_EQ(seen.outTileHeight, 32);
  EXPECT_EQ(seen.foreground.blue, 3);
  // No background was given in the options, so this is the default white at full scale.
  EXPECT_EQ(seen.background.red, 32768);
  EXPECT_EQ(seen.maxSpace, 12345678);
  EXPECT_EQ(seen.hostSig, MakeFourCC("QLHS"));
  EXPECT_NE(seen.sSPBasic, nullptr);
  EXPECT_NE(seen.displayPixels, nullptr);
  EXPECT_NE(seen.colorServices, nullptr);
  EXPECT_EQ(composite, (std::vector<std::string>{"Red", "Green", "Blue"}));
  EXPECT_EQ(targets, (std::vector<bool>{true, false, true}));
  EXPECT_FALSE(writePortOfUntargeted);
  EXPECT_NE(seen.documentInfo, nullptr);
  // A silent run always carries a descriptor (empty here), so a fresh host repeats silently.
  EXPECT_NE(descriptor, nullptr);
  EXPECT_EQ(seen.descriptorParameters->playInfo, plugInDialogDontDisplay);
  EXPECT_FALSE(IsLiveHandle(descriptor)); // the host disposed what the plug-in left
}

TEST_F(SelectorSequence, ASilentRunCanHandOverNoDescriptorAndAnyPlayInfo) {
  // This and the -1 below are values the host would not hand over here, so the checks pass only if
  // Start was reached and both were read from the record.
  Handle descriptor = reinterpret_cast<Handle>(&gRecorder);
  int16_t playInfo = -1;
  gRecorder.react = [&](int16_t selector, FilterRecord& r, intptr_t*, int16_t*) {
    if (selector != filterSelectorStart) return;
    descriptor = r.descriptorParameters->descriptor;
    playInfo = r.descriptorParameters->playInfo;
  };
  RunOptions options = Options();
  options.emptyDescriptorWhenSilent = false;
  options.playInfo = plugInDialogSilent;
  ASSERT_EQ(session.Apply(doc, options), noErr);
  EXPECT_EQ(descriptor, nullptr);
  EXPECT_EQ(playInfo, plugInDialogSilent);
}

// The first run creates both blocks and the second must find them again, since the reaction
// allocates only what is missing.
TEST_F(SelectorSequence, ParametersHandleAndDataSlotLastBetweenRuns) {
  gRecorder.react = [](int16_t selector, FilterRecord& r, intptr_t* data, int16_t*) {
    if (selector != filterSelectorPrepare) return;
    if (!r.parameters) r.parameters = r.handleProcs->newProc(8);
    if (!*data) *data = reinterpret_cast<intptr_t>(r.handleProcs->newProc(4));
    int32_t* runs = static_cast<int32_t*>(r.handleProcs->lockProc(r.parameters, 1));
    // The count starts from the zeros of a new handle; a block allocated afresh in the second run
    // would leave it at 1, not 2.
    ++*runs;
    r.handleProcs->unlockProc(r.parameters);
  };
  ASSERT_EQ(session.Apply(doc, Options()), noErr);
  Handle parameters = session.ParametersHandle();
  intptr_t slot = session.DataSlot();
  ASSERT_EQ(session.Apply(doc, Options()), noErr);
  EXPECT_EQ(session.ParametersHandle(), parameters);
  EXPECT_EQ(session.DataSlot(), slot);
  int32_t runs = 0;
  std::memcpy(&runs, HandleBytes(parameters)->data(), 4);
  EXPECT_EQ(runs, 2);
}

TEST_F(SelectorSequence, AdvanceStateSamplesTheRequestAtTheInputRate) {
  Document grey = MakeDocument(plugInModeGrayScale, 6, 4);
  // Each value tells its place: 24 is row 2, column 4.
  grey.channels[0].plane.Generate([](int32_t x, int32_t y) { return uint16_t(y * 10 + x); });
  std::vector<uint8_t> got;
  int32_t rowBytes = 0;
  OSErr advance = -1;
  gRecorder.react = [&](int16_t selector, FilterRecord& r, intptr_t*, int16_t*) {
    if (selector != filterSelectorStart) return;
    r.inRect = Rect{0, 1, 3, 4}; // at rate 2: document columns 2, 4, 6 (outside), rows 0, 2, 4 (outside)
    r.inLoPlane = r.inHiPlane = 0;
    r.inputRate = 2 * kFixedOne;
    // Samples outside the document take this value: the third column of every row and the whole
    // third row.
    r.inputPadding = 255;
    advance = r.advanceState();
    rowBytes = r.inRowBytes;
    // Copied while Start is still running, as the buffer belongs to the host; three rows of
    // inRowBytes each.
    got.assign(static_cast<uint8_t*>(r.inData), static_cast<uint8_t*>(r.inData) + 3 * r.inRowBytes);
    // With the request withdrawn the host has no reason to send Continue.
    r.inRect = Rect();
  };
  ASSERT_EQ(session.Apply(grey, Options()), noErr);
  EXPECT_EQ(advance, noErr);
  EXPECT_EQ(rowBytes, 3);
  EXPECT_EQ(got, (std::vector<uint8_t>{2, 4, 255, 22, 24, 255, 255, 255, 255}));
}

} // namespace
} // namespace qlhost
