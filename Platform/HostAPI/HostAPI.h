// The filter plug-in interface between a host and a plug-in bundle: the record the host hands to
// PluginMain on every call, the host's procedures and suites, and the pixel descriptions they use.
// Both sides include this header; nothing here depends on which host runs the plug-in.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Basic types
// ---------------------------------------------------------------------------------------------

using OSErr = int16_t;   // the 16-bit result word of a selector call
using SPErr = int32_t;   // the result of a suite procedure
using Fixed = int32_t;   // 16.16 fixed point
using FourCC = uint32_t; // four-character code, first character in the high byte
using Boolean = uint8_t; // a host boolean: one byte, 0 or 1

constexpr FourCC MakeFourCC(const char (&code)[5]) {
  return (FourCC(uint8_t(code[0])) << 24) | (FourCC(uint8_t(code[1])) << 16) |
         (FourCC(uint8_t(code[2])) << 8) | FourCC(uint8_t(code[3]));
}

constexpr Fixed kFixedOne = 0x10000;

// Rectangles: bottom and right exclusive. Our Rect is 32-bit so documents wider than 32767 pixels
// do not wrap.
struct Rect {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
};
struct VRect {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
};
// Point keeps its 16-bit fields: stored settings hold it as the 32-bit integer its 4 bytes form.
struct Point {
  int16_t v = 0, h = 0;
};

// A movable block of memory owned by the host; plug-ins reach its bytes by locking it.
struct HostHandleRecord;
using Handle = HostHandleRecord*;

// ---------------------------------------------------------------------------------------------
// Selectors and result codes
// ---------------------------------------------------------------------------------------------

enum : int16_t {
  filterSelectorAbout = 0,
  filterSelectorParameters = 1,
  filterSelectorPrepare = 2,
  filterSelectorStart = 3,
  filterSelectorContinue = 4,
  filterSelectorFinish = 5,
};

enum : int16_t {
  noErr = 0,
  readErr = -19,                        // an item the build cannot read
  memFullErr = -108,                    // out of memory
  userCanceledErr = -128,               // the user cancelled
  errAEParamMissed = -1715,             // a descriptor key was announced but not read
  errNothingRegistered = -4096,         // no registry entry under the key
  filterBadParameters = -30100,         // missing handle or tile size
  errPlugInHostInsufficient = -30900,   // a host service is missing or failed
};

constexpr SPErr kHostStopCode = MakeFourCC("STOP"); // 0x53544F50: the user stopped the host's work

// ---------------------------------------------------------------------------------------------
// Image modes and filter cases
// ---------------------------------------------------------------------------------------------

enum : int16_t {
  plugInModeBitmap = 0,
  plugInModeGrayScale = 1,
  plugInModeIndexedColor = 2,
  plugInModeRGBColor = 3,
  plugInModeCMYKColor = 4,
  plugInModeHSLColor = 5,
  plugInModeHSBColor = 6,
  plugInModeMultichannel = 7,
  plugInModeDuotone = 8,
  plugInModeLabColor = 9,
  plugInModeGray16 = 10,
  plugInModeRGB48 = 11,
  plugInModeLab48 = 12,
  plugInModeCMYK64 = 13,
  plugInModeDeepMultichannel = 14,
  plugInModeDuotone16 = 15,
};

// What the filter works on. From 3 on, the last plane of a pass is a transparency plane; plug-ins
// ask through PluginsCommon/FilterCases.h rather than compare these numbers.
enum : int16_t {
  filterCaseUnsupported = 0,
  filterCaseFlatImageNoSelection = 1,
  filterCaseFlatImageWithSelection = 2,
  filterCaseFloatingSelection = 3, // qlhost never hands one over
  filterCaseEditableTransparencyNoSelection = 4, // from here on: a layer with transparency
  filterCaseEditableTransparencyWithSelection = 5,
  filterCaseProtectedTransparencyNoSelection = 6,
  filterCaseProtectedTransparencyWithSelection = 7,
};

// ---------------------------------------------------------------------------------------------
// Pixels and channels
// ---------------------------------------------------------------------------------------------

// Where pixel (x, y) of a transfer lives: bit  data*8 + bitOffset + (y-top)*rowBits + (x-left)*colBits.
struct PixelMemoryDesc {
  void* data = nullptr;
  int32_t rowBits = 0;
  int32_t colBits = 0;
  int32_t bitOffset = 0;
  int32_t depth = 0; // 8 or 16 bits per sample
};

struct PSScaling {
  VRect sourceRect;      // document coordinates
  VRect destinationRect; // coordinates of the reduced image
};

struct HostChannelPort;
using ChannelReadPort = HostChannelPort*;
using ChannelWritePort = HostChannelPort*;

enum : int16_t {
  ctUnspecified = 0,
  ctRed, ctGreen, ctBlue, ctCyan, ctMagenta, ctYellow, ctBlack, ctL, ctA, ctB,
  ctDuotone, ctIndex, ctBitmap, ctColorSelected, ctColorProtected, ctTransparency,
  ctLayerMask, ctInvertedLayerMask, ctSelectionMask,
};

// One channel of the document.
struct ReadChannelDesc {
  ReadChannelDesc* next = nullptr;
  ChannelReadPort port = nullptr;
  VRect bounds;
  int32_t depth = 8;
  Boolean target = 0; // the user has the channel selected for editing
  Boolean shown = 1;
  int16_t channelType = ctUnspecified;
  const char* name = nullptr;
  ChannelWritePort writePort = nullptr;
};

struct DocumentInfo {
  int32_t imageMode = plugInModeRGBColor;
  int32_t depth = 8;
  VRect bounds;
  ReadChannelDesc* targetCompositeChannels = nullptr;
  ReadChannelDesc* targetTransparency = nullptr;
  ReadChannelDesc* targetLayerMask = nullptr;
  ReadChannelDesc* mergedCompositeChannels = nullptr;
  ReadChannelDesc* mergedTransparency = nullptr;
  ReadChannelDesc* alphaChannels = nullptr;
  ReadChannelDesc* selection = nullptr;
};

// The preview's pixels handed to the host's display procedure.
struct PSPixelMask {
  PSPixelMask* next = nullptr;
  void* maskData = nullptr; // one 8-bit sample per pixel: 0 transparent .. 255 opaque
  int32_t rowBytes = 0;
  int32_t colBytes = 0;
  int32_t maskDescription = 0; // 0: the mask is a transparency mask
};

enum : int32_t { kSimplePSMask = 0 };

struct PSPixelOverlay;

struct PSPixelMap {
  int32_t version = 1;
  VRect bounds;
  int32_t imageMode = plugInModeRGBColor;
  int32_t rowBytes = 0;
  int32_t colBytes = 0;
  int32_t planeBytes = 0;
  void* baseAddr = nullptr; // 8-bit samples
  PSPixelMask* mat = nullptr;
  PSPixelMask* masks = nullptr;
  int32_t maskPhaseRow = 0; // phase of the checkerboard drawn behind a mask
  int32_t maskPhaseCol = 0;
  PSPixelOverlay* pixelOverlays = nullptr;
  uint32_t colorManagementOptions = 0;
};

// Carried from the plug-in's view to the host's display procedure.
struct ProxyDrawContext {
  void* port = nullptr; // the host's drawing surface (a QPainter* for qlhost)
  int32_t screenTop = 0, screenLeft = 0, screenBottom = 0, screenRight = 0;
};

// ---------------------------------------------------------------------------------------------
// Colour services
// ---------------------------------------------------------------------------------------------

enum : int16_t { plugIncolorServicesChooseColor = 0 };
enum : int16_t { plugIncolorServicesRGBSpace = 0 };

struct ColorServicesInfo {
  int32_t infoSize = sizeof(ColorServicesInfo);
  int16_t selector = plugIncolorServicesChooseColor;
  int16_t sourceSpace = plugIncolorServicesRGBSpace;
  int16_t resultSpace = plugIncolorServicesRGBSpace;
  Boolean resultGamutInfoValid = 0;
  Boolean resultInGamut = 0;
  void* reservedSourceSpaceInfo = nullptr;
  void* reservedResultSpaceInfo = nullptr;
  int16_t colorComponents[4] = {0, 0, 0, 0}; // 0..255 for RGB
  void* reserved = nullptr;
  const unsigned char* pickerPrompt = nullptr; // Pascal string (length byte first) or null
};

// ---------------------------------------------------------------------------------------------
// Host procedures of the record
// ---------------------------------------------------------------------------------------------

struct HandleProcs {
  int16_t numHandleProcs = 6;
  Handle (*newProc)(int32_t size) = nullptr;
  void (*disposeProc)(Handle h) = nullptr;
  int32_t (*getSizeProc)(Handle h) = nullptr;
  OSErr (*setSizeProc)(Handle h, int32_t newSize) = nullptr;
  void* (*lockProc)(Handle h, Boolean moveHigh) = nullptr; // null when the handle cannot be locked
  void (*unlockProc)(Handle h) = nullptr;
};

using ComplexProperty = Handle;
struct PropertyProcs {
  int16_t numPropertyProcs = 2;
  OSErr (*getPropertyProc)(FourCC signature, FourCC key, int32_t index, intptr_t* simpleProperty,
                           ComplexProperty* complexProperty) = nullptr;
  OSErr (*setPropertyProc)(FourCC signature, FourCC key, int32_t index, intptr_t simpleProperty,
                           ComplexProperty complexProperty) = nullptr;
};

constexpr FourCC propWatchSuspension = MakeFourCC("wtch");
constexpr FourCC propRandomSeed = MakeFourCC("rnds"); // qlhost's --seed: replaces the clock seed

// Scripting descriptors handed over by the host when a run is recorded or replayed.
struct HostReadDescriptor;
struct HostWriteDescriptor;
using PIReadDescriptor = HostReadDescriptor*;
using PIWriteDescriptor = HostWriteDescriptor*;
using DescriptorKeyID = FourCC;
using DescriptorTypeID = FourCC;
using DescriptorEnumTypeID = FourCC;
using DescriptorEnumID = FourCC;
using DescriptorKeyIDArray = const DescriptorKeyID*; // zero-terminated

constexpr DescriptorTypeID typeInteger = MakeFourCC("long");
constexpr DescriptorTypeID typeBoolean = MakeFourCC("bool");
constexpr DescriptorTypeID typeEnumerated = MakeFourCC("enum");

struct ReadDescriptorProcs {
  int16_t numReadDescriptorProcs = 6;
  PIReadDescriptor (*openReadDescriptorProc)(Handle descriptor, DescriptorKeyIDArray keys) = nullptr;
  OSErr (*closeReadDescriptorProc)(PIReadDescriptor token) = nullptr;
  Boolean (*getKeyProc)(PIReadDescriptor token, DescriptorKeyID* key, DescriptorTypeID* type,
                        int32_t* flags) = nullptr;
  OSErr (*getIntegerProc)(PIReadDescriptor token, int32_t* value) = nullptr;
  OSErr (*getBooleanProc)(PIReadDescriptor token, Boolean* value) = nullptr;
  OSErr (*getEnumeratedProc)(PIReadDescriptor token, DescriptorEnumID* value) = nullptr;
};

struct WriteDescriptorProcs {
  int16_t numWriteDescriptorProcs = 5;
  PIWriteDescriptor (*openWriteDescriptorProc)() = nullptr;
  OSErr (*closeWriteDescriptorProc)(PIWriteDescriptor token, Handle* newDescriptor) = nullptr;
  OSErr (*putIntegerProc)(PIWriteDescriptor token, DescriptorKeyID key, int32_t value) = nullptr;
  OSErr (*putBooleanProc)(PIWriteDescriptor token, DescriptorKeyID key, Boolean value) = nullptr;
  OSErr (*putEnumeratedProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorEnumTypeID type,
                             DescriptorEnumID value) = nullptr;
};

enum : int16_t { plugInDialogOptional = 0, plugInDialogRequired = 1, plugInDialogNone = 2 };
enum : int16_t { plugInDialogDontDisplay = 0, plugInDialogDisplay = 1, plugInDialogSilent = 2 };

struct PIDescriptorParameters {
  int16_t descriptorParametersVersion = 0;
  int16_t playInfo = plugInDialogDontDisplay; // 1: show the dialog
  int16_t recordInfo = plugInDialogOptional;
  Handle descriptor = nullptr;
  WriteDescriptorProcs* writeDescriptorProcs = nullptr;
  ReadDescriptorProcs* readDescriptorProcs = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Suites, acquired by name and version through the basic suite
// ---------------------------------------------------------------------------------------------

struct SPBasicSuite {
  SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite) = nullptr;
  SPErr (*ReleaseSuite)(const char* name, int32_t version) = nullptr;
};

constexpr const char* kPSChannelPortsSuite = "Photoshop ChannelPorts Suite for Plug-ins";
constexpr int32_t kPSChannelPortsSuiteVersion3 = 3;
struct PSChannelPortsSuite1 {
  SPErr (*ReadPixelsFromLevel)(ChannelReadPort port, int32_t level, const VRect* rect,
                               const PixelMemoryDesc* destination) = nullptr;
  SPErr (*WritePixelsToBaseLevel)(ChannelWritePort port, const VRect* rect,
                                  const PixelMemoryDesc* source) = nullptr;
  // Reads `readRect` of the image reduced from scaling->sourceRect to scaling->destinationRect.
  SPErr (*ReadScaledPixels)(ChannelReadPort port, const VRect* readRect, const PSScaling* scaling,
                            const PixelMemoryDesc* destination) = nullptr;
};

constexpr const char* kPSBufferSuite = "Photoshop Buffer Suite for Plug-ins";
constexpr int32_t kPSBufferSuiteVersion1 = 1;
struct PSBufferSuite1 {
  // Allocates at least minimumSize bytes (zeroed); null when memory is short.
  void* (*New)(size_t* requestedSize, size_t minimumSize) = nullptr;
  void (*Dispose)(void** buffer) = nullptr; // frees and clears the pointer
  size_t (*GetSize)(void* buffer) = nullptr;
};

constexpr const char* kPSColorSpaceSuite = "Photoshop ColorSpace Suite for Plug-ins";
constexpr int32_t kPSColorSpaceSuiteVersion1 = 1;
struct PSColorSpaceSuite1 {
  // 0..32768 samples to 0..255; output may alias input (converted front to back).
  SPErr (*Convert16to8)(const uint16_t* input, uint8_t* output, int16_t count) = nullptr;
};

struct ActionDescriptorRecord;
using PIActionDescriptor = ActionDescriptorRecord*;

constexpr const char* kPSDescriptorRegistrySuite = "61e608b0-40fd-11d1-8da3-00c04fd5f7ee";
constexpr int32_t kPSDescriptorRegistrySuiteVersion1 = 1;
struct PSDescriptorRegistryProcs {
  SPErr (*Register)(const char* key, PIActionDescriptor descriptor, Boolean isPersistent) = nullptr;
  SPErr (*Erase)(const char* key) = nullptr;
  // *descriptor is null when nothing is registered; the caller frees what it gets.
  SPErr (*Get)(const char* key, PIActionDescriptor* descriptor) = nullptr;
};

constexpr const char* kPSActionDescriptorSuite = "df135115-c769-11d0-8079-00c04fd7ec47";
constexpr int32_t kPSActionDescriptorSuiteVersion2 = 2;
struct PSActionDescriptorProcs {
  SPErr (*Make)(PIActionDescriptor* descriptor) = nullptr;
  SPErr (*Free)(PIActionDescriptor descriptor) = nullptr;
  SPErr (*HasKey)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean* hasKey) = nullptr;
  SPErr (*PutInteger)(PIActionDescriptor descriptor, DescriptorKeyID key, int32_t value) = nullptr;
  SPErr (*PutBoolean)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean value) = nullptr;
  SPErr (*PutData)(PIActionDescriptor descriptor, DescriptorKeyID key, int32_t length,
                   const void* data) = nullptr;
  // Gets of a key the descriptor lacks answer errAEParamMissed.
  SPErr (*GetInteger)(PIActionDescriptor descriptor, DescriptorKeyID key, int32_t* value) = nullptr;
  SPErr (*GetBoolean)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean* value) = nullptr;
  SPErr (*GetDataLength)(PIActionDescriptor descriptor, DescriptorKeyID key, int32_t* length) = nullptr;
  SPErr (*GetData)(PIActionDescriptor descriptor, DescriptorKeyID key, void* data) = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The filter record
// ---------------------------------------------------------------------------------------------

using ProgressProc = void (*)(int32_t done, int32_t total);
using TestAbortProc = Boolean (*)();
using DisplayPixelsProc = OSErr (*)(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow,
                                    int32_t dstCol, void* platformContext);
using ColorServicesProc = OSErr (*)(ColorServicesInfo* info);
using AdvanceStateProc = OSErr (*)();

struct RGBColor {
  uint16_t red = 0, green = 0, blue = 0;
};

// A colour in the image's own colour space, one byte a component in the order of the image's
// channels as the filter sees them (grey: the grey value first; Lab: L, a + 128, b + 128; CMYK in
// the same inverted encoding as its samples); unused bytes are 0.
using FilterColor = uint8_t[4];

struct FilterRecord {
  int32_t serialNumber = 0;
  TestAbortProc abortProc = nullptr;
  ProgressProc progressProc = nullptr;
  Handle parameters = nullptr; // the plug-in's Parameters record, kept by the host between runs

  int16_t planes = 0;
  Rect filterRect;
  RGBColor background; // the host's background colour, 0..32768 per channel
  RGBColor foreground;
  FilterColor backColor = {0, 0, 0, 0}; // the same two colours in the image's colour space
  FilterColor foreColor = {0, 0, 0, 0};
  int32_t maxSpace = 0;
  int32_t bufferSpace = 0;

  // Advance-state road: the host fills inData with inRect of planes inLoPlane..inHiPlane, sampled at
  // inputRate, when advanceState is called.
  Rect inRect;
  int16_t inLoPlane = 0, inHiPlane = 0;
  Rect outRect;
  int16_t outLoPlane = 0, outHiPlane = 0;
  void* inData = nullptr;
  int32_t inRowBytes = 0;
  void* outData = nullptr;
  int32_t outRowBytes = 0;
  Boolean isFloating = 0;
  Boolean haveMask = 0;
  Boolean autoMask = 0;
  Rect maskRect;
  void* maskData = nullptr;
  int32_t maskRowBytes = 0;
  Fixed inputRate = kFixedOne;
  Fixed maskRate = kFixedOne;
  int16_t inputPadding = 0;
  int16_t maskPadding = 0;
  AdvanceStateProc advanceState = nullptr;

  int16_t imageMode = plugInModeRGBColor;
  int16_t depth = 8;
  FourCC hostSig = MakeFourCC("QLHS");
  HandleProcs* handleProcs = nullptr;
  PropertyProcs* propertyProcs = nullptr;
  DisplayPixelsProc displayPixels = nullptr;
  ColorServicesProc colorServices = nullptr;
  PIDescriptorParameters* descriptorParameters = nullptr;
  const SPBasicSuite* sSPBasic = nullptr;
  DocumentInfo* documentInfo = nullptr;

  int16_t filterCase = filterCaseFlatImageNoSelection;
  int32_t outTileWidth = 0;
  int32_t outTileHeight = 0;
};

// The about selector hands this record instead of a FilterRecord.
struct AboutRecord {
  void* platformData = nullptr;
  const SPBasicSuite* sSPBasic = nullptr;
};

// The one export of every plug-in. `data` is the host's pointer-sized slot for the plug-in's own
// state; `record` is a FilterRecord*, or an AboutRecord* for the about selector.
extern "C" {
typedef void (*PluginMainProc)(int16_t selector, void* record, intptr_t* data, int16_t* result);
}
inline constexpr const char* kPluginMainName = "PluginMain";
