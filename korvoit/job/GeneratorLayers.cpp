// Layer processing of the build-file generator: the vector blocks of one
// extruder's slice layers are routed into the move lists, the lists are
// ordered, and everything is written in a fixed order - raft and skirt,
// supports, then island by island borders, hatch and fills, last whatever
// belongs to no island.
#include "korvoit/job/CconvergekorvoApp.h"
#include "korvoit/job/GeneratorLayerMoves.h"
#include "korvoit/job/GeneratorSegments.h"
#include "korvoit/job/JobRunnerState.h"

#include <array>
#include <exception>
#include <vector>

namespace {

// Block codes the routing knows besides those sli.h names.
constexpr int kCodeSKBIN = 225;  // skirt loop around a hole (clockwise)
constexpr int kCodeSB = 26;      // support
constexpr int kCodeSDIB = 28;    // support below a down-facing surface
constexpr int kCodeSUIB = 29;    // support above an up-facing surface

// No island found for a hatch or fill segment; such moves are written last.
constexpr int kNoIsland = -1;

// The layer's non-null blocks with the code each is routed by (a skirt block
// whose loops run clockwise continues as an inner skirt block).
struct RoutedBlock {
  const _VECTOR_INFO* block;
  int code;
};

std::vector<RoutedBlock> CollectBlocks(const _SLI_INFO& layer) {
  std::vector<RoutedBlock> blocks;
  blocks.reserve(layer.blocks.size());
  for (const auto& block : layer.blocks)
    if (block) blocks.push_back({block.get(), block->type});
  return blocks;
}

bool IsRaftHatch(int code) {
  return code == kSliRaftPlatformHatch || code == kSliRaftHatch || code == kSliRaftPartHatch;
}
bool IsSkirtLoop(int code) { return code == kCodeSKBIN || code == kSliSKBOUT; }
bool IsSupport(int code) { return code == kCodeSB || code == kCodeSDIB || code == kCodeSUIB; }
bool IsBorderLoop(int code) {
  return code == kSliLBP || code == kSliLBPADD || code == kSliLBPIN || IsSkirtLoop(code);
}

// Where the steps of one slice layer put their moves, and what they read
// besides the layer's blocks: the generator's settings (not changed while
// layers are written), the extruder's print mode and whether the layer is the
// first model layer. Only the lists and `numbered` are written, so layers can
// be prepared on several threads at once.
struct LayerPrep {
  const CconvergekorvoApp& g;
  const PrintMode& mode;
  bool firstModelLayer;
  MoveList& support;
  MoveList& hatch;
  MoveList& border;
  MoveList& upFill;
  MoveList& downFill;
  MoveList& skirt;
  MoveList& skirtFill;
  // Null: segments are numbered as they are made.
  std::vector<Vert*>* numbered;
};

LayerPrep OwnLists(CconvergekorvoApp& g) {
  return {g,           g.activeMode,    g.firstModelLayer, g.supportMoves,
          g.hatchMoves, g.borderMoves,   g.upFillMoves,     g.downFillMoves,
          g.skirtMoves, g.skirtFillMoves, nullptr};
}

LayerPrep PreparedLists(const CconvergekorvoApp& g, const PrintMode& mode, LayerMoves& m) {
  return {g,        mode,       m.firstModelLayer, m.support, m.hatch,
          m.border, m.upFill,   m.downFill,        m.skirt,   m.skirtFill,
          &m.numbered};
}

Vert* NumberedVert(LayerPrep& p, MoveList& list, const Segment& s, int type) {
  Vert* v = list.GetVert(s.x0, s.y0, s.x1, s.y1);
  v->type = type;
  // Kept in the segment for diagnostics; nothing reads it back.
  if (p.numbered) {
    p.numbered->push_back(v);
  } else {
    v->number = ++Velmora::state().MasterNumber;
  }
  return v;
}

// One closed loop as one move: its first segment starts the move, the others
// are appended.
void AddLoop(LayerPrep& p, MoveList& list, const std::vector<SegPoint>& loop, int code) {
  for (std::size_t i = 1; i < loop.size(); ++i) {
    const Segment s{loop[i - 1].x, loop[i - 1].y, loop[i].x, loop[i].y};
    list.AddToList(NumberedVert(p, list, s, code), i == 1 ? kAddNewMove : kAddAppend);
  }
}

// Pre-processing: one block into its move list.

void AddRaftBlock(LayerPrep& p, const _VECTOR_INFO& block, int code) {
  for (const Segment& s : BlockSegments(block))
    p.skirt.AddToList(NumberedVert(p, p.skirt, s, code), kAddNearest1);
}

void AddSkirtFillBlock(LayerPrep& p, const _VECTOR_INFO& block, int code) {
  for (const Segment& s : BlockSegments(block)) {
    Vert* v = p.skirtFill.GetVert(s.x0, s.y0, s.x1, s.y1);
    v->type = code;
    p.skirtFill.AddToListIsland(v, kAddNearest, 0);
  }
}

void AddSupportBlockNoBorders(LayerPrep& p, const _VECTOR_INFO& block, int code) {
  for (const Segment& s : JoinTouchingRuns(BlockSegments(block))) {
    Vert* v = p.support.GetVert(s.x0, s.y0, s.x1, s.y1);
    v->type = code;
    p.support.AddToList(v, kAddNewMove);
  }
}

void AddSupportBlockBorders(LayerPrep& p, const _VECTOR_INFO& block, int code) {
  for (const Segment& s : AbsorbShortFollowers(BlockSegments(block))) {
    Vert* v = p.support.GetVert(s.x0, s.y0, s.x1, s.y1);
    v->type = code;
    p.support.AddToList(v, kAddNearest);
  }
}

void AddBorderBlock(LayerPrep& p, const _VECTOR_INFO& block, int code) {
  for (const std::vector<SegPoint>& loop : SplitLoops(ChainPoints(block)))
    AddLoop(p, p.border, loop, code);
}

void AddSkirtBorderBlock(LayerPrep& p, const _VECTOR_INFO& block, int code) {
  const std::array<float, 2>& perf = p.g.sidewalkPerf;
  for (const std::vector<SegPoint>& loop : SplitLoops(ChainPoints(block))) {
    if (LoopArea(loop) < 0) code = kCodeSKBIN;  // holds for the loops after it as well
    // A dash must have a length to get anywhere along the loop.
    if (code == kCodeSKBIN && perf[0] > 0) {
      for (const Segment& dash : PerforateLoop(loop, perf[0], perf[1]))
        p.skirt.AddToList(NumberedVert(p, p.skirt, dash, code), kAddNewMove);
    } else {
      AddLoop(p, p.skirt, loop, code);
    }
  }
}

void AddHatchBlock(LayerPrep& p, const _VECTOR_INFO& block, int code) {
  const int pattern = p.g.hatchPattern;
  for (Segment s : BlockSegments(block)) {
    const int island = p.border.FindIsland(s.x0, s.y0, s.x1, s.y1);
    if (pattern == kHatchPatternLines) {
      if (s.Length() < p.mode.MinLineHatchLength) continue;
    } else if (pattern == kHatchPatternDiamond) {
      if (!TrimDiamondSegment(s, p.mode.DiamondRetract)) continue;
    }
    p.hatch.AddToListIsland(NumberedVert(p, p.hatch, s, code), pattern, island);
  }
}

void AddFillBlock(LayerPrep& p, const _VECTOR_INFO& block, bool up) {
  MoveList& list = up ? p.upFill : p.downFill;
  for (const Segment& s : BlockSegments(block)) {
    const int island = p.border.FindIsland(s.x0, s.y0, s.x1, s.y1);
    Vert* v = list.GetVert(s.x0, s.y0, s.x1, s.y1);
    v->type = block.type;
    list.AddToListIsland(v, kAddNearest, island);
  }
}

// Steps of one slice layer, in the order they run. Everything up to the
// writing depends on the layer alone (loops start toward fixed points of the
// plate, not from where the nozzle is).

void RouteOutlineBlocks(LayerPrep& p, std::vector<RoutedBlock>& blocks) {
  const CconvergekorvoApp& g = p.g;
  for (RoutedBlock& b : blocks) {
    if (IsRaftHatch(b.code)) {
      AddRaftBlock(p, *b.block, b.code);
    } else if (IsSkirtLoop(b.code) && g.sidewalkBorders) {
      AddSkirtBorderBlock(p, *b.block, b.code);
      if (HasClockwiseLoop(*b.block)) b.code = kCodeSKBIN;
    }
  }
  for (const RoutedBlock& b : blocks)
    if (b.code == kSliSKF) AddSkirtFillBlock(p, *b.block, b.code);
  for (const RoutedBlock& b : blocks) {
    if (!IsSupport(b.code)) continue;
    if (g.supportBorders) {
      AddSupportBlockBorders(p, *b.block, b.code);
    } else {
      AddSupportBlockNoBorders(p, *b.block, b.code);
    }
  }
  for (const RoutedBlock& b : blocks) {
    if (IsBorderLoop(b.code)) {
      AddBorderBlock(p, *b.block, b.code);
    } else if (b.code == kSliSSB && g.wssBorders) {
      AddBorderBlock(p, *b.block, kSliLBP);  // soluble support printed as a border
    }
  }
}

void OrderBorders(LayerPrep& p, int extruder) {
  const int printerType = p.g.printerType;
  MoveList& borders = p.border;
  borders.Calc();
  borders.VertTypeToMoveType();
  borders.OrderMovesByStart(extruder, printerType);
  if (printerType == kPrinterKorvo3) {
    borders.LabelIslandsReverse();
  } else {
    borders.LabelIslands();
  }
  borders.Calc();
  borders.OutsideFirst();
  borders.InsideOrOutsideIsland();
  borders.StartNearPoint(extruder, printerType);
  borders.EndPointRetraction(p.mode.BoundaryEndPoinRetraction,
                             p.mode.BoundaryEndPoinRetractionExtra);
}

void RouteInteriorBlocks(LayerPrep& p, const std::vector<RoutedBlock>& blocks) {
  for (const RoutedBlock& b : blocks)
    if (b.code == kSliLH) AddHatchBlock(p, *b.block, b.code);
  if (p.firstModelLayer) {
    // The first layer lies on the platform or the raft: every skin is
    // printed as down fill.
    for (const RoutedBlock& b : blocks)
      if (b.code == kSliDF || b.code == kSliUF) AddFillBlock(p, *b.block, false);
    return;
  }
  for (const RoutedBlock& b : blocks)
    if (b.code == kSliDF) AddFillBlock(p, *b.block, false);
  for (const RoutedBlock& b : blocks)
    if (b.code == kSliUF) AddFillBlock(p, *b.block, true);
}

void OrderSupportsAndHatch(LayerPrep& p) {
  if (!p.support.Empty()) {
    p.support.Calc();
    p.support.Calc();
    p.support.Calc();
  }
  MoveList& hatch = p.hatch;
  if (hatch.Empty()) return;
  const float minLength = p.mode.MinLineHatchLength;
  if (p.g.hatchPattern == kHatchPatternDiamond) {
    hatch.Calc();
    hatch.Combine();
    hatch.OrderMovesTop();
    hatch.OrderLeft();
    hatch.Order();
    hatch.Calc();
    hatch.RemoveShorties(minLength);
    hatch.ConnectExtra(p.border, p.upFill, p.downFill);
    hatch.Calc();
  } else {
    hatch.Order();
    hatch.Calc();
    hatch.ConnectExtra(p.border, p.upFill, p.downFill);
  }
}

void OrderOutlinesAndFills(LayerPrep& p) {
  for (MoveList* list : {&p.skirt, &p.skirtFill}) {
    if (list->Empty()) continue;
    list->Order();
    list->Calc();
    list->VertTypeToMoveType();
  }
  if (!p.upFill.Empty()) p.upFill.Order();
  if (!p.downFill.Empty()) p.downFill.Order();
}

void PrepareLayer(LayerPrep& p, const _SLI_INFO& layer, int extruder) {
  std::vector<RoutedBlock> blocks = CollectBlocks(layer);
  RouteOutlineBlocks(p, blocks);
  if (!p.border.Empty()) OrderBorders(p, extruder);
  RouteInteriorBlocks(p, blocks);
  OrderSupportsAndHatch(p);
  OrderOutlinesAndFills(p);
}

// Writing, from the generator's own lists.

void WriteOutlines(CconvergekorvoApp& g, std::ostream& text, int extruder) {
  if (!g.skirtMoves.Empty()) {
    // Every raft extruder setting but -1 (none) writes these moves as raft.
    if (g.raftExtruder != -1) {
      g.processRaftLayer(text, extruder);
    } else {
      g.processSkirtBorderLayer(text, extruder);
    }
    g.skirtMoves.Clear();
  }
  if (!g.skirtFillMoves.Empty()) {
    g.processSkirtFillLayer(text, extruder);
    g.skirtFillMoves.Clear();
  }
  if (!g.supportMoves.Empty()) {
    if (g.supportBorders) {
      g.processSupportLayerBorders(text, extruder);
    } else {
      g.processSupportLayerNoBorders(text, extruder);
    }
    g.supportMoves.Clear();
  }
}

void WriteIslands(CconvergekorvoApp& g, std::ostream& text, int extruder) {
  if (!g.borderMoves.Empty()) {
    // Two-material Korvo 3 builds lay an island's hatch before its borders.
    const bool hatchFirst = g.printerType == kPrinterKorvo3 && g.extruderInUse[1] &&
                            g.extruderInUse[2];
    for (VertMove* m = g.borderMoves.GetFirstIslandMove(); m;
         m = g.borderMoves.GetNextIslandMove(m)) {
      const int k = m->island;
      if (hatchFirst) {
        if (!g.hatchMoves.Empty()) g.processExtruderHatchLayer(text, extruder, k);
        g.processBorderLayer(text, extruder, k);
      } else {
        g.processBorderLayer(text, extruder, k);
        if (!g.hatchMoves.Empty()) g.processExtruderHatchLayer(text, extruder, k);
      }
      if (!g.downFillMoves.Empty()) g.processExtruderDownFillLayer(text, extruder, k);
      if (!g.upFillMoves.Empty()) g.processExtruderUpFillLayer(text, extruder, k);
    }
    g.borderMoves.Clear();
  }

  if (!g.hatchMoves.Empty()) g.processExtruderHatchLayer(text, extruder, kNoIsland);
  if (!g.upFillMoves.Empty()) g.processExtruderUpFillLayer(text, extruder, kNoIsland);
  if (!g.downFillMoves.Empty()) g.processExtruderDownFillLayer(text, extruder, kNoIsland);
}

void ClearLayerLists(CconvergekorvoApp& g, LayerFillSeen& seen) {
  if (!g.hatchMoves.Empty()) {
    ++g.hatchLayerCount;
    g.hatchMoves.Clear();
  }
  g.skirtFillMoves.Clear();
  if (!g.upFillMoves.Empty()) {
    g.upFillGap = false;
    g.upFillMoves.Clear();
    seen.up = true;
  }
  if (!g.downFillMoves.Empty()) {
    g.downFillGap = false;
    g.downFillMoves.Clear();
    seen.down = true;
  }
}

void WriteLayer(CconvergekorvoApp& g, std::ostream& text, int extruder, LayerFillSeen& seen) {
  WriteOutlines(g, text, extruder);
  WriteIslands(g, text, extruder);
  ClearLayerLists(g, seen);
}

// The prepared lists in and out of the generator's own lists, which the
// writing operations read.
void SwapLists(CconvergekorvoApp& g, LayerMoves& m) {
  g.supportMoves.Swap(m.support);
  g.hatchMoves.Swap(m.hatch);
  g.borderMoves.Swap(m.border);
  g.upFillMoves.Swap(m.upFill);
  g.downFillMoves.Swap(m.downFill);
  g.skirtMoves.Swap(m.skirt);
  g.skirtFillMoves.Swap(m.skirtFill);
}

}  // namespace

LayerMoves::LayerMoves()
    : support(0), hatch(0), border(0), upFill(0), downFill(0), skirt(0), skirtFill(0) {}

int CconvergekorvoApp::processExtruderLayer(std::ostream& text,
                                            const std::vector<_SLI_INFO*>& layers, int extruder) {
  LayerFillSeen seen;
  for (const _SLI_INFO* layer : layers) {
    if (!layer) continue;
    setConfig(extruder);
    LayerPrep own = OwnLists(*this);
    PrepareLayer(own, *layer, extruder);
    WriteLayer(*this, text, extruder, seen);
  }
  finishExtruderLayer(seen);
  return extruder;
}

void CconvergekorvoApp::prepareExtruderLayer(const _SLI_INFO& layer, int extruder,
                                             bool firstLayer, LayerMoves& into) const {
  for (MoveList* list : {&into.support, &into.hatch, &into.border, &into.upFill, &into.downFill,
                         &into.skirt, &into.skirtFill})
    list->Clear();
  into.numbered.clear();
  into.failure = nullptr;
  into.firstModelLayer = firstLayer;
  const std::size_t e = extruder >= 0 && extruder < kGeneratorExtruders
                            ? static_cast<std::size_t>(extruder)
                            : static_cast<std::size_t>(0);
  // setConfig leaves the active mode as it is for an extruder out of range.
  const PrintMode& mode = e == static_cast<std::size_t>(extruder) ? printModes[e] : activeMode;
  LayerPrep prep = PreparedLists(*this, mode, into);
  PrepareLayer(prep, layer, extruder);
}

void CconvergekorvoApp::writePreparedLayer(std::ostream& text, LayerMoves& prepared,
                                           int extruder, LayerFillSeen& seen) {
  if (prepared.failure) std::rethrow_exception(prepared.failure);
  // Prepared ahead for the layer number; should the loop see it otherwise,
  // the layer is prepared again as the loop sees it.
  if (prepared.firstModelLayer != firstModelLayer && prepared.layer)
    prepareExtruderLayer(*prepared.layer, extruder, firstModelLayer, prepared);
  setConfig(extruder);
  for (Vert* v : prepared.numbered) v->number = ++Velmora::state().MasterNumber;
  prepared.numbered.clear();
  SwapLists(*this, prepared);
  struct SwapBack {
    CconvergekorvoApp& g;
    LayerMoves& m;
    ~SwapBack() {
      SwapLists(g, m);
      // Anything a failed write left behind goes back to the pools.
      for (MoveList* list : {&m.support, &m.hatch, &m.border, &m.upFill, &m.downFill, &m.skirt,
                             &m.skirtFill})
        list->Clear();
    }
  } swapBack{*this, prepared};
  WriteLayer(*this, text, extruder, seen);
}

void CconvergekorvoApp::finishExtruderLayer(const LayerFillSeen& seen) {
  // The emission recognises the first fill layer above a layer without fill.
  upFillGap = !seen.up;
  downFillGap = !seen.down;
}

// Pre-processing into the generator's own lists, one block at a time.

void CconvergekorvoApp::preProcessRaftLayer(const _VECTOR_INFO& block, int code) {
  LayerPrep own = OwnLists(*this);
  AddRaftBlock(own, block, code);
}

void CconvergekorvoApp::preProcessSkirtFillLayer(const _VECTOR_INFO& block, int code) {
  LayerPrep own = OwnLists(*this);
  AddSkirtFillBlock(own, block, code);
}

void CconvergekorvoApp::preProcessSupportLayerNoBorders(const _VECTOR_INFO& block, int code) {
  LayerPrep own = OwnLists(*this);
  AddSupportBlockNoBorders(own, block, code);
}

void CconvergekorvoApp::preProcessSupportLayerBorders(const _VECTOR_INFO& block, int code) {
  LayerPrep own = OwnLists(*this);
  AddSupportBlockBorders(own, block, code);
}

void CconvergekorvoApp::preProcessBorderLayer(const _VECTOR_INFO& block, int code) {
  LayerPrep own = OwnLists(*this);
  AddBorderBlock(own, block, code);
}

void CconvergekorvoApp::preProcessSkirtBorderLayerPerf(const _VECTOR_INFO& block, int code) {
  LayerPrep own = OwnLists(*this);
  AddSkirtBorderBlock(own, block, code);
}

void CconvergekorvoApp::preProcessExtruderHatchLayer(const _VECTOR_INFO& block, int code) {
  LayerPrep own = OwnLists(*this);
  AddHatchBlock(own, block, code);
}

void CconvergekorvoApp::preProcessExtruderFillLayer(const _VECTOR_INFO& block, bool up) {
  LayerPrep own = OwnLists(*this);
  AddFillBlock(own, block, up);
}
