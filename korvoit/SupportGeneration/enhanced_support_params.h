// The rule engine: a rules file steers the design of each support region.
// A rule tests a property of the region (area, size, length, number, the
// height or bottom of its supports, whether its lowest box is held) and,
// when the answer is the expected one, changes one support parameter, makes
// the supports with the current parameters or clears them; then it goes on
// to the next rule, jumps to a labelled one, stops, or resets (the region
// then falls back to its basic design). One engine per region kind reads
// the rules of its own section of the file.
//
// Rule lines the reader cannot make sense of (missing words, an unknown
// result word, a jump to a label no other rule carries, over-long lines)
// are rejected with a message at loading; evaluation stops after a bounded
// number of steps, which counts as a reset.
#pragma once

#include "korvoit/SupportGeneration/parameters.h"
#include "korvoit/SupportGeneration/region.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class EnhanceSupportParams;

// A rule function: engine, rule index (0-based), region, stage (1 or 2 for
// setup functions, else 0).
using RuleFunction = int (EnhanceSupportParams::*)(int rule, REGION& region, double stage);

// Action codes of a rule's branch.
enum RuleAction : int { kRuleBreak = 0, kRuleNext = 1, kRuleReset = 2, kRuleGoto = 3 };

struct EnhanceSupportParamsRuleTable {
  std::string text;   // the rule line without its "-" and its line end
  std::string name;   // "No", "Make", "Clear" or a parameter name
  std::string label;  // of the last "$" line before the rule
  RuleFunction change = nullptr;
  RuleFunction make = nullptr;
  RuleFunction setup = nullptr;
  RuleFunction test = nullptr;
  int expected = 0;
  int first_action = kRuleBreak, first_target = 0;
  std::string first_goto;
  int second_action = kRuleBreak, second_target = 0;
  std::string second_goto;
  float new_value = 0.0f;
  double values[4] = {0.0, 0.0, 0.0, 0.0};
};

class EnhanceSupportParams {
 public:
  // Rules files are read from this name in the working folder when no path
  // is given.
  static constexpr const char* kDefaultRulesFile = "Ombrel.rules";
  // The longest rule line kept (text after the first character).
  static constexpr std::size_t kMaxLine = 399;
  // Rules evaluated for one region at most; a table still running then
  // resets, as a cycle no rule leaves would otherwise never end.
  static constexpr int kMaxSteps = 10000;

  // Reads the rules of the kind's section from path (kDefaultRulesFile when
  // null); a file that does not open leaves the engine without rules.
  EnhanceSupportParams(const char* path, REGION_TYPE kind);

  // Reads the engine's section; sets the rule count; 1.
  int ReadFile(std::FILE* file);
  // Fills expected answer, actions and goto labels from word r on; 1 when
  // the words make a complete branch part, -1 otherwise.
  int ParseTestAndBranchCommand(const std::vector<std::string>& words, int rule, int r);
  // Applies the first action (matched 1) or the second (matched 0): 1 when
  // evaluation stops.
  int DecideWhatToDoNext(int matched, int* rule, int* outcome) const;
  void InitHardcodedRules() {
    rules.clear();
    rule_count = 0;
  }
  // The evaluation of the rules for the region: 1 keep, 0 reset.
  int Evaluate(REGION& region);

  void set_region_type(REGION_TYPE type) { region_kind = type; }

  // ---- rule functions
  int AllwaysTrue(int rule, REGION& region, double stage);
  int AllwaysFalse(int rule, REGION& region, double stage);
  int SetupFunc_Length(int rule, REGION& region, double stage);
  int SetupFunc_CompareSize(int rule, REGION& region, double stage);
  int SetupFunc_CompareArea(int rule, REGION& region, double stage);
  int SetupFunc_IsBoxWithNeighbhorsSupported(int rule, REGION& region, double stage);
  int SetupFunc_HeightOfSupports(int rule, REGION& region, double stage);
  int TestFunc_RegionCount(int rule, REGION& region, double stage);
  int TestFunc_CompareArea(int rule, REGION& region, double stage);
  int TestFunc_CompareSize(int rule, REGION& region, double stage);
  int TestFunc_Length(int rule, REGION& region, double stage);
  int TestFunc_IsBoxWithNeighbhorsSupported(int rule, REGION& region, double stage);
  int TestFunc_HeightOfSupports(int rule, REGION& region, double stage);
  int TestFunc_BottomOfSupports(int rule, REGION& region, double stage);
  int ChangeParamFunc_1(int rule, REGION& region, double stage);
  int MakeSupportsFunc_1(int rule, REGION& region, double stage);
  int ClearSupportsFunc_1(int rule, REGION& region, double stage);
  void FindNeighbhoringBoxesWithSameZ(REGION& region);

  int rule_count = 0;
  std::vector<std::unique_ptr<EnhanceSupportParamsRuleTable>> rules;
  REGION_TYPE region_kind;

 private:
  // A default parameter set: the names parameter rules may use.
  PARAMETERS names_;
  // Reads one rule line into a new rule; false (with a message) when the
  // line is malformed.
  bool read_rule(const std::string& text, const std::string& label);
  // Resolves every goto; rules whose goto names no other rule's label are
  // dropped with a message, until every jump lands.
  void resolve_gotos();
};
