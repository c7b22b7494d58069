// Layer processing of the build-file generator: the vector blocks of one
// extruder's slice layers are routed into the move lists, the lists are
// ordered, and everything is written in a fixed order - raft and skirt,
// supports, then island by island borders, hatch and fills, last whatever
// belongs to no island.
#include "korvoit/job/CconvergekorvoApp.h"
#include "korvoit/job/GeneratorSegments.h"
#include "korvoit/job/JobRunnerState.h"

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

Vert* NumberedVert(MoveList& list, const Segment& s, int type) {
  Vert* v = list.GetVert(s.x0, s.y0, s.x1, s.y1);
  v->type = type;
  // Kept in the segment for diagnostics; nothing reads it back.
  v->number = ++Velmora::state().MasterNumber;
  return v;
}

// One closed loop as one move: its first segment starts the move, the others
// are appended.
void AddLoop(MoveList& list, const std::vector<SegPoint>& loop, int code) {
  for (std::size_t i = 1; i < loop.size(); ++i) {
    const Segment s{loop[i - 1].x, loop[i - 1].y, loop[i].x, loop[i].y};
    list.AddToList(NumberedVert(list, s, code), i == 1 ? kAddNewMove : kAddAppend);
  }
}

// Steps of one slice layer, in the order they run.

void RouteOutlineBlocks(CconvergekorvoApp& g, std::vector<RoutedBlock>& blocks) {
  for (RoutedBlock& b : blocks) {
    if (IsRaftHatch(b.code)) {
      g.preProcessRaftLayer(*b.block, b.code);
    } else if (IsSkirtLoop(b.code) && g.sidewalkBorders) {
      g.preProcessSkirtBorderLayerPerf(*b.block, b.code);
      if (HasClockwiseLoop(*b.block)) b.code = kCodeSKBIN;
    }
  }
  for (const RoutedBlock& b : blocks)
    if (b.code == kSliSKF) g.preProcessSkirtFillLayer(*b.block, b.code);
  for (const RoutedBlock& b : blocks) {
    if (!IsSupport(b.code)) continue;
    if (g.supportBorders) {
      g.preProcessSupportLayerBorders(*b.block, b.code);
    } else {
      g.preProcessSupportLayerNoBorders(*b.block, b.code);
    }
  }
  for (const RoutedBlock& b : blocks) {
    if (IsBorderLoop(b.code)) {
      g.preProcessBorderLayer(*b.block, b.code);
    } else if (b.code == kSliSSB && g.wssBorders) {
      g.preProcessBorderLayer(*b.block, kSliLBP);  // soluble support printed as a border
    }
  }
}

void OrderBorders(CconvergekorvoApp& g, int extruder) {
  MoveList& borders = g.borderMoves;
  borders.Calc();
  borders.VertTypeToMoveType();
  borders.OrderMovesByStart(extruder, g.printerType);
  if (g.printerType == kPrinterKorvo3) {
    borders.LabelIslandsReverse();
  } else {
    borders.LabelIslands();
  }
  borders.Calc();
  borders.OutsideFirst();
  borders.InsideOrOutsideIsland();
  borders.StartNearPoint(extruder, g.printerType);
  borders.EndPointRetraction(g.activeMode.BoundaryEndPoinRetraction,
                             g.activeMode.BoundaryEndPoinRetractionExtra);
}

void RouteInteriorBlocks(CconvergekorvoApp& g, const std::vector<RoutedBlock>& blocks) {
  for (const RoutedBlock& b : blocks)
    if (b.code == kSliLH) g.preProcessExtruderHatchLayer(*b.block, b.code);
  if (g.firstModelLayer) {
    // The first layer lies on the platform or the raft: every skin is
    // printed as down fill.
    for (const RoutedBlock& b : blocks)
      if (b.code == kSliDF || b.code == kSliUF) g.preProcessExtruderFillLayer(*b.block, false);
    return;
  }
  for (const RoutedBlock& b : blocks)
    if (b.code == kSliDF) g.preProcessExtruderFillLayer(*b.block, false);
  for (const RoutedBlock& b : blocks)
    if (b.code == kSliUF) g.preProcessExtruderFillLayer(*b.block, true);
}

void OrderSupportsAndHatch(CconvergekorvoApp& g) {
  if (!g.supportMoves.Empty()) {
    g.supportMoves.Calc();
    g.supportMoves.Calc();
    g.supportMoves.Calc();
  }
  MoveList& hatch = g.hatchMoves;
  if (hatch.Empty()) return;
  if (g.hatchPattern == kHatchPatternDiamond) {
    hatch.Calc();
    hatch.Combine();
    hatch.OrderMovesTop();
    hatch.OrderLeft();
    hatch.Order();
    hatch.Calc();
    hatch.RemoveShorties(g.activeMode.MinLineHatchLength);
    hatch.ConnectExtra(g.borderMoves, g.upFillMoves, g.downFillMoves);
    hatch.Calc();
  } else {
    hatch.Order();
    hatch.Calc();
    hatch.ConnectExtra(g.borderMoves, g.upFillMoves, g.downFillMoves);
  }
}

void WriteOutlines(CconvergekorvoApp& g, std::ostream& text, int extruder) {
  if (!g.skirtMoves.Empty()) {
    g.skirtMoves.Order();
    g.skirtMoves.Calc();
    g.skirtMoves.VertTypeToMoveType();
    // Every raft extruder setting but -1 (none) writes these moves as raft.
    if (g.raftExtruder != -1) {
      g.processRaftLayer(text, extruder);
    } else {
      g.processSkirtBorderLayer(text, extruder);
    }
    g.skirtMoves.Clear();
  }
  if (!g.skirtFillMoves.Empty()) {
    g.skirtFillMoves.Order();
    g.skirtFillMoves.Calc();
    g.skirtFillMoves.VertTypeToMoveType();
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
  if (!g.upFillMoves.Empty()) g.upFillMoves.Order();
  if (!g.downFillMoves.Empty()) g.downFillMoves.Order();

  if (!g.borderMoves.Empty()) {
    // Two-material Korvo 3 builds lay an island's hatch before its borders.
    const bool hatchFirst =
        g.printerType == kPrinterKorvo3 && g.extruderInUse[1] && g.extruderInUse[2];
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

struct FillSeen {
  bool up = false;
  bool down = false;
};

void ClearLayerLists(CconvergekorvoApp& g, FillSeen& seen) {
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

}  // namespace

int CconvergekorvoApp::processExtruderLayer(std::ostream& text,
                                            const std::vector<_SLI_INFO*>& layers, int extruder) {
  FillSeen seen;
  for (const _SLI_INFO* layer : layers) {
    if (!layer) continue;
    setConfig(extruder);
    std::vector<RoutedBlock> blocks = CollectBlocks(*layer);
    RouteOutlineBlocks(*this, blocks);
    if (!borderMoves.Empty()) OrderBorders(*this, extruder);
    RouteInteriorBlocks(*this, blocks);
    OrderSupportsAndHatch(*this);
    WriteOutlines(*this, text, extruder);
    WriteIslands(*this, text, extruder);
    ClearLayerLists(*this, seen);
  }
  // The emission recognises the first fill layer above a layer without fill.
  upFillGap = !seen.up;
  downFillGap = !seen.down;
  return extruder;
}

// Pre-processing: one block into its move list.

void CconvergekorvoApp::preProcessRaftLayer(const _VECTOR_INFO& block, int code) {
  for (const Segment& s : BlockSegments(block))
    skirtMoves.AddToList(NumberedVert(skirtMoves, s, code), kAddNearest1);
}

void CconvergekorvoApp::preProcessSkirtFillLayer(const _VECTOR_INFO& block, int code) {
  for (const Segment& s : BlockSegments(block)) {
    Vert* v = skirtFillMoves.GetVert(s.x0, s.y0, s.x1, s.y1);
    v->type = code;
    skirtFillMoves.AddToListIsland(v, kAddNearest, 0);
  }
}

void CconvergekorvoApp::preProcessSupportLayerNoBorders(const _VECTOR_INFO& block, int code) {
  for (const Segment& s : JoinTouchingRuns(BlockSegments(block))) {
    Vert* v = supportMoves.GetVert(s.x0, s.y0, s.x1, s.y1);
    v->type = code;
    supportMoves.AddToList(v, kAddNewMove);
  }
}

void CconvergekorvoApp::preProcessSupportLayerBorders(const _VECTOR_INFO& block, int code) {
  for (const Segment& s : AbsorbShortFollowers(BlockSegments(block))) {
    Vert* v = supportMoves.GetVert(s.x0, s.y0, s.x1, s.y1);
    v->type = code;
    supportMoves.AddToList(v, kAddNearest);
  }
}

void CconvergekorvoApp::preProcessBorderLayer(const _VECTOR_INFO& block, int code) {
  for (const std::vector<SegPoint>& loop : SplitLoops(ChainPoints(block)))
    AddLoop(borderMoves, loop, code);
}

void CconvergekorvoApp::preProcessSkirtBorderLayerPerf(const _VECTOR_INFO& block, int code) {
  for (const std::vector<SegPoint>& loop : SplitLoops(ChainPoints(block))) {
    if (LoopArea(loop) < 0) code = kCodeSKBIN;  // holds for the loops after it as well
    // A dash must have a length to get anywhere along the loop.
    if (code == kCodeSKBIN && sidewalkPerf[0] > 0) {
      for (const Segment& dash : PerforateLoop(loop, sidewalkPerf[0], sidewalkPerf[1]))
        skirtMoves.AddToList(NumberedVert(skirtMoves, dash, code), kAddNewMove);
    } else {
      AddLoop(skirtMoves, loop, code);
    }
  }
}

void CconvergekorvoApp::preProcessExtruderHatchLayer(const _VECTOR_INFO& block, int code) {
  for (Segment s : BlockSegments(block)) {
    const int island = borderMoves.FindIsland(s.x0, s.y0, s.x1, s.y1);
    if (hatchPattern == kHatchPatternLines) {
      if (s.Length() < activeMode.MinLineHatchLength) continue;
    } else if (hatchPattern == kHatchPatternDiamond) {
      if (!TrimDiamondSegment(s, activeMode.DiamondRetract)) continue;
    }
    hatchMoves.AddToListIsland(NumberedVert(hatchMoves, s, code), hatchPattern, island);
  }
}

void CconvergekorvoApp::preProcessExtruderFillLayer(const _VECTOR_INFO& block, bool up) {
  MoveList& list = up ? upFillMoves : downFillMoves;
  for (const Segment& s : BlockSegments(block)) {
    const int island = borderMoves.FindIsland(s.x0, s.y0, s.x1, s.y1);
    Vert* v = list.GetVert(s.x0, s.y0, s.x1, s.y1);
    v->type = block.type;
    list.AddToListIsland(v, kAddNearest, island);
  }
}
