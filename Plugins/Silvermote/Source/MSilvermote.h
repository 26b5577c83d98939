// The Silvermote transformer: for every TransformTile call it synthesises the grain fields over the
// area (the colour field per colour plane, then the luminance field) and moves each processed pixel
// by its grain value's distance from mid. The fields are bordered work arrays that live for the
// whole pass, so each call continues the grain the one before left.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Plugins/Silvermote/Source/GrainField.h"
#include "Plugins/Silvermote/Source/GrainTeam.h"
#include "PluginsCommon/MArraySupport.h"
#include "PluginsCommon/MTileTransformer.h"

struct Parameters;

// The pass's image facts, written by SetupTileData before any TransformTile.
struct SilvermoteTileData {
  int32_t bytesPerPixel = 0;
  float colorScale = 1.0f; // not read by the grain
  int32_t filterHeight = 0;
  int32_t filterWidth = 0;
  int32_t imageMode = 0;
  bool is8Bit = true;
  bool isGrey = false;
};

// What one TransformTile call does with the image's planes.
enum class GrainKind { RGB, Lab, CMYK, Grey };

// The kind of image the luminance grain works on. An image without three colour planes (a
// multichannel one with one or two) is moved through its first plane alone.
GrainKind GrainKindOf(int32_t imageMode, bool isGrey, int32_t colourPlanes);

// The colour planes of a pixel: CMYK leaves out its black, a layer its transparency.
int32_t ColourPlanesOf(int32_t imageMode, int32_t planes, int32_t filterCase);

class MSilvermote final : public MTileTransformer, public MArraySupport {
public:
  static constexpr int kLumField = 2, kColorField = 3, kFieldBorder = 2, kStripRows = 100;

  explicit MSilvermote(bool isPreview);
  ~MSilvermote() override;

  void SetupTileData(int imageMode, const Parameters* params, int planes) override;
  void SetupControlArray(const Parameters* params) override;
  void OnFilterStart(int planes, int imageMode, int filterWidth, int filterHeight, int planes2,
                     bool isPreview) override;
  void TransformTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                     uint8_t* dst, int srcRowBytes, int dstRowBytes) override;

  // Set when a grain field could not be had; every TransformTile then ends the pass at once. Each
  // filter start clears it, and so do fields made anew for a resized preview.
  static bool sFailed;
  static SilvermoteTileData sData;

  SilvermoteTileData* tileData = &sData;

  // The apply pass's threads, one per processor, made at the first strip.
  silvermote::GrainTeam& Team();
  // The apply pass's own copies of a field's plane (the luminance field's, or plane `plane` of the
  // colour field's), two of each, loaded from the field once: the strips take them in turn, so that
  // the moves of one strip read one while the next strip's grain is made in the other. Null when the
  // copy cannot hold the synthesis of e.
  template <class Element>
  const silvermote::PlaneCopy<Element>* FieldCopy(const arrayInfoT& field, bool colour, int32_t plane,
                                                  const silvermote::FieldExtent& e, int32_t copy);

  // A strip's grain made ahead on the team's helpers while the strip before it is moved and written.
  struct Ahead {
    virtual ~Ahead() = default;
    // Tells the helpers that no call will move it.
    virtual void Release() = 0;
  };
  // Hands over what was made ahead (null when nothing was); the helpers may still be making it
  // until the team's Finish, and wait for the call that moves it or for its Release.
  std::unique_ptr<Ahead> TakeAhead() { return std::move(ahead_); }
  void PutAhead(std::unique_ptr<Ahead> ahead) { ahead_ = std::move(ahead); }
  // Apply strips transformed so far in this pass.
  int32_t stripsDone = 0;

private:
  template <class Element>
  struct Copies {
    std::vector<std::unique_ptr<silvermote::PlaneCopy<Element>>> held; // by 2 x field + copy: the luminance's field 0, colour plane p's p + 1
    std::vector<bool> refused;
  };
  template <class Element>
  Copies<Element>& CopiesOf() {
    if constexpr (sizeof(Element) == 1) return copies8_;
    else return copies16_;
  }

  // Allocates both fields (width x height, the colour one with `colourPlanes` planes) filled with
  // mid; on failure reports it, sets the mark and ends the pass.
  void MakeFields(int32_t width, int32_t height, int32_t colourPlanes);
  bool FieldsAre(int32_t width, int32_t height, int32_t colourPlanes) const;

  int32_t elementSize_ = 1;
  int32_t fillValue_ = 127;
  Copies<uint8_t> copies8_;
  Copies<uint16_t> copies16_;
  std::unique_ptr<Ahead> ahead_;
  // Destroyed before what is ahead and the copies, which its helpers may still be filling.
  std::unique_ptr<silvermote::GrainTeam> team_;
};
