#include "Plugins/Silvermote/Source/MSilvermote.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "Plugins/Silvermote/Source/GrainTeam.h"
#include "Plugins/Silvermote/Source/SharedGrainField.h"
#include "Plugins/Silvermote/Source/SilvermoteParameters.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/MThread.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/Tonal/ErrorOk.h"
#include "PluginsCommon/Tonal/FilterSeed.h"
#include "PluginsCommon/Tonal/IntegerColour.h"
#include "PluginsCommon/Tonal/TonalPasses.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"

bool MSilvermote::sFailed = false;
SilvermoteTileData MSilvermote::sData{};

GrainKind GrainKindOf(int32_t imageMode, bool isGrey, int32_t colourPlanes) {
  if (imageMode == plugInModeLabColor || imageMode == plugInModeLab48) return GrainKind::Lab;
  if (imageMode == plugInModeCMYKColor || imageMode == plugInModeCMYK64) return GrainKind::CMYK;
  if (isGrey || colourPlanes < 3) return GrainKind::Grey;
  return GrainKind::RGB;
}

int32_t ColourPlanesOf(int32_t imageMode, int32_t planes, int32_t filterCase) {
  const bool cmyk = imageMode == plugInModeCMYKColor || imageMode == plugInModeCMYK64;
  // A layer's transparency, its last plane, takes no grain.
  return std::max(0, planes - (cmyk ? 1 : 0) - (filtercase::IsLayer(filterCase) ? 1 : 0));
}

MSilvermote::MSilvermote(bool isPreview) : MTileTransformer(isPreview, 1, 1), MArraySupport(true, 1) {}

MSilvermote::~MSilvermote() {
  // Helpers that made a strip ahead wait for the call that would move it.
  if (ahead_) ahead_->Release();
}

void MSilvermote::SetupControlArray(const Parameters* params) {
  if (params) FillRowSlots(kParameterRows, *params, ctl_array, tonal::PackColor);
}

void MSilvermote::SetupTileData(int imageMode, const Parameters* params, int planes) {
  SetupControlArray(params);
  const tonal::PixelFormat format = tonal::PixelFormatOf(imageMode, planes);
  SilvermoteTileData& d = *tileData;
  d.bytesPerPixel = format.bytesPerPixel;
  d.colorScale = format.eightBit ? 1.0f : 128.50197f;
  d.is8Bit = format.eightBit;
  d.isGrey = IsGreyImage(imageMode, planes);
  d.imageMode = imageMode;
  if (gFilterRecord) {
    const Rect& r = gFilterRecord->filterRect;
    d.filterHeight = r.bottom - r.top;
    d.filterWidth = r.right - r.left;
  }
}

void MSilvermote::OnFilterStart(int, int imageMode, int filterWidth, int, int planes2, bool preview) {
  // A failure of an earlier pass must not stop this one.
  sFailed = false;
  SetupControlArray(gParams);
  const bool eightBitMode = imageMode == plugInModeGrayScale || imageMode == plugInModeRGBColor ||
                            imageMode == plugInModeCMYKColor || imageMode == plugInModeMultichannel ||
                            imageMode == plugInModeDuotone || imageMode == plugInModeLabColor;
  elementSize_ = eightBitMode ? 1 : 2;
  fillValue_ = eightBitMode ? silvermote::kDepth8.mid : silvermote::kDepth16.mid;
  rst(tonal::FilterStartSeed());
  // The preview's fields follow the preview's size, known at its first transform.
  if (preview) return;
  const int32_t filterCase = MTilesManager::sInstance ? MTilesManager::sInstance->FilterCase()
                                                      : (gFilterRecord ? int32_t(gFilterRecord->filterCase) : int32_t(filterCaseFlatImageNoSelection));
  MakeFields(filterWidth, kStripRows, ColourPlanesOf(imageMode, planes2, filterCase));
}

bool MSilvermote::FieldsAre(int32_t width, int32_t height, int32_t colourPlanes) const {
  if (!arrays) return false;
  const arrayInfoT& lum = arrays[kLumField];
  const arrayInfoT& col = arrays[kColorField];
  const int32_t depth = colourPlanes == 1 ? 0 : colourPlanes;
  return lum.data && col.data && lum.width == width && lum.height == height && col.width == width &&
         col.height == height && col.depth == depth && lum.elementSize == elementSize_ &&
         col.elementSize == elementSize_;
}

void MSilvermote::MakeFields(int32_t width, int32_t height, int32_t colourPlanes) {
  if (!allocArrayPad(kLumField, width, height, 0, elementSize_, kFieldBorder)) {
    ErrorOk("BW Array 2 allocation failed\\can not generate BW grain");
    sFailed = true;
    abort();
  }
  fillArray(kLumField, fillValue_);
  if (!allocArrayPad(kColorField, width, height, colourPlanes, elementSize_, kFieldBorder)) {
    ErrorOk("Color array 3 allocation failed\ncan not generate color grain");
    sFailed = true;
    abort();
  }
  fillArray(kColorField, fillValue_);
  sFailed = false;
}

silvermote::GrainTeam& MSilvermote::Team() {
  if (!team_) {
    team_ = std::make_unique<silvermote::GrainTeam>(MThread::ProcessorCount());
  }
  return *team_;
}

template <class Element>
const silvermote::PlaneCopy<Element>* MSilvermote::FieldCopy(const arrayInfoT& field, bool colour, int32_t plane,
                                                             const silvermote::FieldExtent& e, int32_t copy) {
  Copies<Element>& copies = CopiesOf<Element>();
  const size_t index = 2 * (colour ? size_t(plane) + 1 : 0) + size_t(copy & 1);
  if (copies.held.size() <= index) copies.held.resize(index + 1), copies.refused.resize(index + 1);
  if (copies.held[index]) return copies.held[index].get();
  if (copies.refused[index]) return nullptr;
  auto made = std::make_unique<silvermote::PlaneCopy<Element>>();
  if (!made->Allocate(field, plane, e)) {
    copies.refused[index] = true;
    return nullptr;
  }
  made->Load();
  copies.held[index] = std::move(made);
  return copies.held[index].get();
}

namespace {

using silvermote::Depth;
using silvermote::FieldExtent;
using silvermote::GrainMove;
using silvermote::GrainSettings;

// What one call does, derived from the control slots and the tile data.
struct CallPlan {
  bool colourStage, lumStage;
  bool showLum, showCol;
  GrainKind kind;
  int32_t colourPlanes;
  int32_t scale;
  GrainSettings lumGrain, colGrain;
  GrainMove lumMove, colMove;
  tonal::ColumnSpan columns;
  FieldExtent lumExtent, colExtent;
};


// About how far back along a row a chunk's elements reach within a strip: no chunk is made narrower.
constexpr int32_t kWidestReach = 256;
// The rows of a band of moves: small enough that the members end the moves of a strip together.
constexpr int32_t kBandRows = 4;
constexpr int32_t kClosed = 1 << 30;

template <class Sample, class Element>
class GrainPass {
  static constexpr bool kEightBit = sizeof(Sample) == 1;
  static constexpr Depth kDepth = kEightBit ? silvermote::kDepth8 : silvermote::kDepth16;

public:
  GrainPass(MSilvermote& t, const CallPlan& plan, int left, int top, int bottom, uint8_t* src, uint8_t* dst,
            int srcRowBytes, int dstRowBytes)
      : t_(t), p_(plan), left_(left), rows_(bottom - top), bottom_(bottom), src_(src), dst_(dst), srcRowBytes_(srcRowBytes),
        dstRowBytes_(dstRowBytes), bpp_(t.tileData->bytesPerPixel) {
    total_ = (plan.colourStage ? plan.colourPlanes * rows_ : 0) + (plan.lumStage ? rows_ : 0);
    if (plan.colourStage && !plan.showCol) colEffects_ = silvermote::MoveEffects(plan.colMove, kDepth);
    if (plan.lumStage && !plan.showLum) lumEffects_ = silvermote::MoveEffects(plan.lumMove, kDepth);
  }

  void Run() {
    if (t_.isPreview) RunInTurn();
    else RunOnTeam(t_.Team());
  }

private:
  // The preview: on the dialog's thread, each field followed by its moves, with progress and cancel.
  void RunInTurn() {
    auto rand = [this] { return t_.Rand_Internal(); };
    if (p_.colourStage) {
      for (int32_t p = 0; p < p_.colourPlanes; ++p) {
        const PaddedPlane<Element> F(ColourField(), p);
        silvermote::SynthesizeAtDepth<kEightBit>(F, p_.colGrain, p_.scale, p_.colExtent, rand);
        for (int32_t i = 0; i < rows_; ++i) {
          ColourRow(F, p, i);
          RowDone();
        }
      }
    }
    if (p_.lumStage) {
      const PaddedPlane<Element> L(LumField(), 0);
      silvermote::SynthesizeAtDepth<kEightBit>(L, p_.lumGrain, p_.scale, p_.lumExtent, rand);
      for (int32_t i = 0; i < rows_; ++i) {
        LumRow(L, i);
        RowDone();
      }
    }
  }

  // The apply pass: every field from the generator's state where the one sequence of draws would
  // reach it (the colour planes in order, then the luminance), made by the team's members in chunks
  // of columns; then the moves in bands of rows. A pixel's moves keep their order, so the result is
  // the sequential one. While a strip is moved and the host writes it and reads the next, the
  // helpers make the next strip's grain in the fields' other copies; the calling thread joins them
  // once it is back, and they join its moves.
  void RunOnTeam(silvermote::GrainTeam& team) {
    const int32_t copy = t_.stripsDone++ % 2;
    std::unique_ptr<MSilvermote::Ahead> ahead = t_.TakeAhead();
    std::unique_ptr<Strip> strip;
    if (auto* made = dynamic_cast<Strip*>(ahead.get()); made && Continues(*made, copy)) {
      strip.reset(made), ahead.release();
      // Its first rows are final long before its last: the helpers that have ended their chunks
      // move them, and the calling thread once it has taken its share of the chunks.
      strip->Post(this);
      MakeShare(*strip);
      MoveBands(*strip, true);
    } else if (ahead) {
      ahead->Release();
    }
    team.Finish();
    ahead.reset();
    if (!strip) {
      strip = NewStrip(t_.randomSeed, copy, team.Size());
      team.Run([s = strip.get()](int32_t) { MakeShare(*s); });
    }
    t_.randomSeed = strip->end;
    if (team.Size() == 1 || !strip->allCopied || !MoreStripsBelow()) {
      team.Run([this, s = strip.get()](int32_t) { MoveBands(*s, false); });
      return;
    }
    std::unique_ptr<Strip> made = NewStrip(strip->end, 1 - copy, team.Size());
    Strip* next = made.get();
    t_.PutAhead(std::move(made));
    // The helpers move bands of this strip with the calling thread first, unless it has closed
    // them: a helper woken late need not be waited for. They touch this pass and this strip only
    // while counted in.
    team.Begin([this, s = strip.get(), next](int32_t) {
      if (!(next->movers.fetch_add(1, std::memory_order_acq_rel) & kClosed)) MoveBands(*s, false);
      next->movers.fetch_sub(1, std::memory_order_acq_rel);
      next->movers.notify_all();
      MakeShare(*next);
      JoinMoves(*next);
    });
    MoveBands(*strip, false);
    std::atomic<int32_t>& movers = next->movers;
    movers.fetch_or(kClosed, std::memory_order_acq_rel);
    for (int32_t in = movers.load(std::memory_order_acquire); in != kClosed; in = movers.load(std::memory_order_acquire))
      movers.wait(in, std::memory_order_acquire);
  }

  struct FieldJob {
    bool colour;
    int32_t plane;
    uint32_t state;
  };

  // One strip's grain: its fields, where each one's draws start, and the copies it is made in, by
  // the members of the team at once. Held by the transformer while made ahead, so it keeps what it
  // needs of the call that began it.
  struct Strip final : MSilvermote::Ahead {
    CallPlan plan;
    const arrayInfoT* arrays = nullptr;
    int32_t copy = 0;
    uint32_t start = 0, end = 0; // the generator's state before and after its draws
    std::vector<FieldJob> jobs;
    std::vector<const silvermote::PlaneCopy<Element>*> copies, previous; // each field's, and its other one
    bool allCopied = true;
    std::vector<silvermote::TargetRange> colTargets, lumTargets;
    alignas(64) std::atomic<int32_t> movers{0}; // helpers in the moves of the strip before it, kClosed once shut
    // Each field is made in `chunks` chunks of columns (ChunkSynthesis), tasks the members take in
    // turn, every field's first chunk before any second, so that the chunk a softening waits for is
    // always under way. A field without copies is walked by its first task alone.
    int32_t chunks = 1;
    std::vector<silvermote::SharedCount> chunkRows; // by chunk x fields + field: its rows done
    std::atomic<int32_t> tasksTaken{0}, tasksEnded{0};
    std::atomic<int32_t> bandsTaken{0}; // of its moves
    std::atomic<GrainPass*> mover{nullptr}; // the call that moves it, once posted
    silvermote::SharedCount posted;         // 1 once the call that moves it, or that none will, is known

    void Post(GrainPass* pass) {
      mover.store(pass, std::memory_order_release);
      silvermote::Raise(posted.value, 1);
    }
    void Release() override { Post(nullptr); }
    const arrayInfoT& Field(const FieldJob& job) const {
      return arrays[job.colour ? MSilvermote::kColorField : MSilvermote::kLumField];
    }
    const FieldExtent& Extent(const FieldJob& job) const { return job.colour ? plan.colExtent : plan.lumExtent; }
  };

  std::unique_ptr<Strip> NewStrip(uint32_t state, int32_t copy, int32_t members) const {
    auto s = std::make_unique<Strip>();
    s->plan = p_;
    s->arrays = t_.arrays;
    s->copy = copy;
    s->start = state;
    if (p_.colourStage)
      for (int32_t p = 0; p < p_.colourPlanes; ++p) {
        s->jobs.push_back({true, p, state});
        state = MTileTransformer::AdvancedState(state, silvermote::DrawsOf(p_.colExtent));
      }
    if (p_.lumStage) {
      s->jobs.push_back({false, 0, state});
      state = MTileTransformer::AdvancedState(state, silvermote::DrawsOf(p_.lumExtent));
    }
    s->end = state;
    // The fields' copies live for the pass: each strip continues from the last row the one before
    // left in the other copy, and the moves read them.
    for (const FieldJob& job : s->jobs) {
      const auto* own = t_.template FieldCopy<Element>(s->Field(job), job.colour, job.plane, s->Extent(job), copy);
      const auto* other = t_.template FieldCopy<Element>(s->Field(job), job.colour, job.plane, s->Extent(job), 1 - copy);
      s->copies.push_back(own && other ? own : nullptr);
      s->previous.push_back(own && other ? other : nullptr);
      s->allCopied = s->allCopied && own && other;
    }
    const int32_t fields = int32_t(s->jobs.size());
    // Enough chunks to keep every member busy to the end; each makes a little of its neighbours'
    // columns again, so they are not made narrow.
    const int32_t columns = std::max(p_.colExtent.X, p_.lumExtent.X) + 1;
    if (fields > 0 && members > 1)
      s->chunks = std::clamp((5 * members + 2 * fields - 1) / (2 * fields), 1, std::max(columns / kWidestReach, 1));
    s->chunkRows = std::vector<silvermote::SharedCount>(size_t(fields * s->chunks));
    if (p_.colourStage) s->colTargets = silvermote::TargetRanges<kEightBit>(silvermote::SizeTerm(p_.colGrain.size, p_.scale));
    if (p_.lumStage) s->lumTargets = silvermote::TargetRanges<kEightBit>(silvermote::SizeTerm(p_.lumGrain.size, p_.scale));
    return s;
  }

  // Whether a strip made ahead is the one this call would make.
  bool Continues(const Strip& s, int32_t copy) const {
    const CallPlan& a = s.plan;
    return s.copy == copy && s.start == t_.randomSeed && a.colourStage == p_.colourStage && a.lumStage == p_.lumStage &&
           a.colourPlanes == p_.colourPlanes && a.scale == p_.scale && a.lumGrain == p_.lumGrain &&
           a.colGrain == p_.colGrain && a.lumExtent == p_.lumExtent && a.colExtent == p_.colExtent &&
           s.arrays == t_.arrays;
  }

  bool MoreStripsBelow() const { return gFilterRecord && bottom_ < gFilterRecord->filterRect.bottom; }

  static void MakeChunk(Strip& s, size_t j, int32_t chunk) {
    const FieldJob& job = s.jobs[j];
    const FieldExtent& e = s.Extent(job);
    const GrainSettings& grain = job.colour ? s.plan.colGrain : s.plan.lumGrain;
    if (!s.copies[j]) {
      // A field the copies cannot hold goes through the checked view, on one thread.
      if (chunk > 0) return;
      uint32_t state = job.state;
      auto rand = [&state] { return MTileTransformer::NextRandom(state); };
      silvermote::SynthesizeAtDepth<kEightBit>(PaddedPlane<Element>(s.Field(job), job.plane), grain, s.plan.scale, e, rand);
      for (int32_t c = 0; c < s.chunks; ++c) silvermote::Raise(s.chunkRows[size_t(c) * s.jobs.size() + j].value, e.R + 1);
      return;
    }
    const int32_t x0 = int32_t(int64_t(e.X + 1) * chunk / s.chunks), x1 = int32_t(int64_t(e.X + 1) * (chunk + 1) / s.chunks);
    const size_t fields = s.jobs.size();
    silvermote::ChunkSynthesis<kEightBit, Element>(*s.copies[j], *s.previous[j], e, grain, s.plan.scale,
                                                   job.colour ? s.colTargets : s.lumTargets, job.state)
        .Run(x0, x1, s.chunkRows[size_t(chunk) * fields + j].value,
             chunk > 0 ? &s.chunkRows[size_t(chunk - 1) * fields + j].value : nullptr);
  }

  // Takes tasks of making strip s until none is left.
  static void MakeShare(Strip& s) {
    const int32_t fields = int32_t(s.jobs.size()), tasks = fields * s.chunks;
    for (int32_t task = s.tasksTaken.fetch_add(1); task < tasks; task = s.tasksTaken.fetch_add(1)) {
      MakeChunk(s, size_t(task % fields), task / fields);
      s.tasksEnded.fetch_add(1, std::memory_order_release);
    }
  }

  // A helper's part in the moves of strip s, made ahead, while its chunks are being made: the call
  // that moves it is not known before the host has handed over its rows.
  static void JoinMoves(Strip& s) {
    silvermote::AwaitAtLeast(s.posted.value, 1);
    if (GrainPass* pass = s.mover.load(std::memory_order_acquire)) pass->MoveBands(s, true);
  }

  // Takes bands of the rows of strip s and moves each once every field has made its rows; with
  // `whileMade`, only while chunks of the strip are still being made.
  void MoveBands(Strip& s, bool whileMade) {
    const int32_t bands = (rows_ + kBandRows - 1) / kBandRows, tasks = int32_t(s.jobs.size()) * s.chunks;
    while (!whileMade || s.tasksEnded.load(std::memory_order_acquire) < tasks) {
      const int32_t band = s.bandsTaken.fetch_add(1);
      if (band >= bands) return;
      const int32_t first = band * kBandRows, last = std::min(first + kBandRows, rows_);
      for (const silvermote::SharedCount& rows : s.chunkRows) silvermote::AwaitAtLeast(rows.value, last);
      MoveRows(s, first, last);
    }
  }

  // The moves of rows [first, last), every field of strip s in turn.
  void MoveRows(const Strip& s, int32_t first, int32_t last) {
    for (size_t j = 0; j < s.jobs.size(); ++j) {
      const FieldJob& job = s.jobs[j];
      const auto move = [&](const auto& F) {
        for (int32_t i = first; i < last; ++i) job.colour ? ColourRow(F, job.plane, i) : LumRow(F, i);
      };
      if (s.copies[j]) move(s.copies[j]->Read());
      else move(PaddedPlane<Element>(s.Field(job), job.plane));
    }
  }

  const arrayInfoT& ColourField() const { return t_.arrays[MSilvermote::kColorField]; }
  const arrayInfoT& LumField() const { return t_.arrays[MSilvermote::kLumField]; }

  const uint8_t* Source(int32_t column, int32_t i) const {
    return src_ + ptrdiff_t(i) * srcRowBytes_ + ptrdiff_t(column - left_) * bpp_;
  }
  uint8_t* Destination(int32_t column, int32_t i) const {
    return dst_ + ptrdiff_t(i) * dstRowBytes_ + ptrdiff_t(column - left_) * bpp_;
  }
  static int32_t Load(const uint8_t* pixel, int32_t c) { return tonal::LoadSample<Sample>(pixel, c); }
  void Save(uint8_t* pixel, int32_t c, int32_t v) const { tonal::SaveSample<Sample>(pixel, c, std::clamp(v, 0, kDepth.max)); }

  // v moved by g through its value's effect.
  struct Effects {
    const int32_t* values;
    uint32_t count;
  };
  static int32_t Moved(int32_t v, int32_t g, const Effects& effects, const GrainMove& move) {
    const int32_t e = uint32_t(v) < effects.count ? effects.values[v] : silvermote::MoveEffect(v, move, kDepth);
    return silvermote::MovedBy<kDepth.mid>(v, g, e);
  }

  // What the moves of a row read, held apart from the objects: a store of a byte might alias them.
  template <class Plane>
  struct RowMoves {
    RowMoves(const GrainPass& pass, const Plane& F, const std::vector<int32_t>& e, int32_t i)
        : field(F), plan(pass.p_), effects{e.data(), uint32_t(e.size())}, bpp(pass.bpp_), left(pass.left_),
          source(pass.Source(plan.columns.first, i)), destination(pass.Destination(plan.columns.DestinationFirst(), i)) {}
    const Plane field;
    const CallPlan plan;
    const Effects effects;
    const int32_t bpp, left;
    const uint8_t* const source;
    uint8_t* const destination;
  };

  template <class Plane>
  [[gnu::flatten]] void ColourRow(const Plane& field, int32_t p, int32_t i) {
    constexpr const Depth& d = kDepth;
    const RowMoves<Plane> r(*this, field, colEffects_, i);
    const CallPlan& plan = r.plan;
    const uint8_t* o = r.source;
    uint8_t* q = r.destination;
    for (int32_t c = plan.columns.first; c < plan.columns.last; ++c, o += r.bpp, q += r.bpp) {
      const int32_t g = r.field.Get(c - r.left, i);
      if (!plan.showCol) {
        Save(q, p, Moved(Load(o, p), g, r.effects, plan.colMove));
        continue;
      }
      Save(q, p, plan.kind == GrainKind::Lab && p == 0 ? d.mid : g);
      if (plan.kind == GrainKind::CMYK && p == 0) Save(q, 3, d.mid);
    }
  }

  template <class Plane>
  [[gnu::flatten]] void LumRow(const Plane& field, int32_t i) {
    constexpr const Depth& d = kDepth;
    const RowMoves<Plane> r(*this, field, lumEffects_, i);
    const CallPlan& plan = r.plan;
    const uint8_t* o = r.source;
    uint8_t* q = r.destination;
    for (int32_t c = plan.columns.first; c < plan.columns.last; ++c, o += r.bpp, q += r.bpp) {
      // The pixel as the colour stage left it: its planes from the destination, the rest (black,
      // whatever the shifted preview put there) from the source column.
      auto taken = [&](int32_t ch) { return plan.colourStage && ch < plan.colourPlanes ? Load(q, ch) : Load(o, ch); };
      const int32_t g = r.field.Get(c - r.left, i);
      switch (plan.kind) {
      case GrainKind::RGB: {
        if (plan.showLum) {
          for (int32_t ch = 0; ch < 3; ++ch) Save(q, ch, g);
          break;
        }
        tonal::IntegerYcc ycc = tonal::ToIntegerYcc(taken(0), taken(1), taken(2));
        ycc.y = Moved(ycc.y, g, r.effects, plan.lumMove);
        const tonal::IntegerRgb rgb = tonal::FromIntegerYcc(ycc, d.max);
        Save(q, 0, rgb.r), Save(q, 1, rgb.g), Save(q, 2, rgb.b);
        break;
      }
      case GrainKind::Lab: {
        const int32_t a = taken(1), b = taken(2);
        Save(q, 0, plan.showLum ? g : Moved(taken(0), g, r.effects, plan.lumMove));
        Save(q, 1, plan.showLum ? d.mid : a);
        Save(q, 2, plan.showLum ? d.mid : b);
        break;
      }
      case GrainKind::CMYK: {
        const int32_t k = taken(3);
        for (int32_t ch = 0; ch < 3; ++ch) Save(q, ch, plan.showLum ? d.mid : taken(ch));
        Save(q, 3, plan.showLum ? g : Moved(k, g, r.effects, plan.lumMove));
        break;
      }
      case GrainKind::Grey: Save(q, 0, plan.showLum ? g : Moved(taken(0), g, r.effects, plan.lumMove)); break;
      }
    }
  }

  void RowDone() {
    if (t_.updateProgress(++done_, total_)) MTileTransformer::abort();
  }

  MSilvermote& t_;
  const CallPlan& p_;
  int32_t left_, rows_, bottom_;
  const uint8_t* src_;
  uint8_t* dst_;
  int32_t srcRowBytes_, dstRowBytes_, bpp_;
  int32_t done_ = 0, total_ = 0;
  std::vector<int32_t> colEffects_, lumEffects_; // each move's effect by value
};

} // namespace

void MSilvermote::TransformTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                                uint8_t* dst, int srcRowBytes, int dstRowBytes) {
  const SilvermoteTileData& data = *tileData;
  const int32_t* s = ctl_array;
  const bool process = !tonal::PreviewShowsSourceOnly(isPreview, s[slot::previewMode], s[slot::liveUpdate] != 0);
  CallPlan plan{};
  plan.showLum = isPreview && s[slot::grainOnly] && s[slot::showLumGrain];
  plan.showCol = isPreview && s[slot::grainOnly] && s[slot::showColorGrain];
  plan.colourPlanes = std::min(ColourPlanesOf(data.imageMode, planes, filterCase), planes);
  plan.kind = GrainKindOf(data.imageMode, data.isGrey, plan.colourPlanes);
  plan.scale = std::max(scaleX, 1);
  plan.colourStage = s[slot::colorGrain] && !data.isGrey && process && !plan.showLum && plan.colourPlanes >= 1;
  plan.lumStage = s[slot::lumGrain] && process && !plan.showCol;
  const int32_t photoMax = silvermote::PhotoMax(s[slot::colorLights], silvermote::DepthOf(data.is8Bit));
  plan.lumGrain = {s[slot::lumSize], s[slot::lumContrast], s[slot::lumSoftness]};
  plan.colGrain = {s[slot::colorSize], s[slot::colorContrast], s[slot::colorSoftness]};
  plan.lumMove = {s[slot::lumLights],         s[slot::lumMidtones],           s[slot::lumDarks],
                  s[slot::lumIntensity] / plan.scale, s[slot::lumPhotoMode] != 0, photoMax};
  plan.colMove = {s[slot::colorLights],         s[slot::colorMidtones],           s[slot::colorDarks],
                  s[slot::colorIntensity] / plan.scale, s[slot::colorPhotoMode] != 0, photoMax};
  plan.columns = tonal::ProcessedColumns(isPreview, s[slot::previewMode], left, right);
  const int32_t rows = isPreview ? bottom - top : kStripRows - 1;
  const int32_t across = right - left;
  plan.lumExtent = {rows, isPreview ? across : width - 1, isPreview ? across : width - 1};
  plan.colExtent = {rows, width, isPreview ? across : width - 1};

  if (plan.colourStage || plan.lumStage) {
    if (isPreview) {
      // The preview's fields cover the preview: made at its first transform, made again when the
      // view's size changed, which also gives a preview that once found no memory another try.
      const int32_t fieldPlanes = std::max(plan.colourPlanes, 1);
      if (!FieldsAre(width, height, fieldPlanes)) MakeFields(width, height, fieldPlanes);
    }
    if (sFailed) abort();
    // Never more colour planes than the field holds.
    const arrayInfoT& col = arrays[kColorField];
    plan.colourPlanes = std::min(plan.colourPlanes, col.depth ? col.depth : 1);
    const auto run = [&]<class Sample, class Element>() {
      GrainPass<Sample, Element>(*this, plan, left, top, bottom, src, dst, srcRowBytes, dstRowBytes).Run();
    };
    const bool wideFields = arrays[kLumField].elementSize == 2;
    if (data.is8Bit)
      wideFields ? run.template operator()<uint8_t, uint16_t>() : run.template operator()<uint8_t, uint8_t>();
    else
      wideFields ? run.template operator()<uint16_t, uint16_t>() : run.template operator()<uint16_t, uint8_t>();
  }
  if (tonal::PreviewHasDivider(isPreview, s[slot::previewMode])) {
    const tonal::TileView view{dst, left, top, dstRowBytes, data.bytesPerPixel, data.is8Bit, VRect{top, left, bottom, right}};
    tonal::DrawSplitDivider(view, tonal::SplitMid(left, right), top, bottom, tonal::ColourChannels(planes, filterCase));
  }
}
