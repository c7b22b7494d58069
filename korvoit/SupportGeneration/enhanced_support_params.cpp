/*
 * Reads a text table of rules for one kind of region and runs it over a region, changing
 * parameters and making or clearing support lines as conditions match. Reading turns each rule
 * line into member function pointers for setup, test and action, then resolves gotos once the
 * whole table is known. Evaluate first arms the measurements, then walks the table: setup
 * measures, test compares, and the matched or unmatched action picks the next rule. Setups and
 * tests meet only in the shared RuleMeasurements of the supports state, so a test relies on its
 * setup having run for the same region.
 */
#include "korvoit/SupportGeneration/enhanced_support_params.h"

#include "korvoit/SupportGeneration/line_region.h"
#include "korvoit/SupportGeneration/list_visit.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/support_floor.h"
#include "korvoit/SupportGeneration/support_lines.h"
#include "korvoit/SupportGeneration/supports_state.h"
#include "korvoit/SupportGeneration/surface_region.h"
#include "korvoit/SupportGeneration/units.h"
#include "korvoit/base/held_output.h"
#include "korvoit/base/stdio_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>

namespace {

// Where a rule that cannot be tested is reported from.
constexpr const char* kNoSetupLocation = "SupportGeneration/enhanced_support_params 1590";
constexpr const char* kNoTestLocation = "SupportGeneration/enhanced_support_params 1606";
// The lowest support height starts here and comes down to the lines'.
constexpr int kNoLowestZ = 214748364;

korvoit::supports::RuleMeasurements& measured() { return korvoit::supports::state().rules; }
bool verbose() { return korvoit::mesh::state().verbose != 0; }

// No word is ever empty, which lets read_rule look at the first character of a word without a
// length check.
std::vector<std::string> split_words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t\r\n", at);
    if (start == std::string::npos) break;
    std::size_t end = text.find_first_of(" \t\r\n", start);
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

// The whole word has to be a number that fits: "1.5" passes, while "1.5x", an empty word and an
// overflowing value fail.
bool read_double(const std::string& word, double* value) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  *value = std::strtod(word.c_str(), &end);
  return errno == 0 && end == word.c_str() + word.size();
}

// One line of any length without its line end; false at the end of the
// file with nothing read.
bool read_line(std::FILE* file, std::string* line) {
  line->clear();
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (c == '\n') return true;
    line->push_back(static_cast<char>(c));
  }
  return !line->empty();
}

void reject(const char* why, const std::string& text) {
  korvoit::print_output(stdout, "WARNING: Rule line skipped (%s): %s\n", why, text.c_str());
}

// Null when the region is not a surface region; the callers answer -1 or do nothing then.
SURFACE_REGION* surface(REGION& region) { return dynamic_cast<SURFACE_REGION*>(&region); }

// Both limits belong to the range, and a range whose low limit exceeds its high one holds nothing.
bool within(double value, double low, double high) { return low <= value && value <= high; }

}  // namespace

// A null path selects the default rules file. When the file cannot be opened, no rules are read.
EnhanceSupportParams::EnhanceSupportParams(const char* path, REGION_TYPE kind) : region_kind(kind) {
  StdioFile file(std::fopen(path != nullptr ? path : kDefaultRulesFile, "r"));
  if (file) ReadFile(file.get());
}

// The first character of a line decides its kind: '#' comment, '$' label for the next rule, '+'
// section line, '-' rule. Any other character, an empty line included, ends the table and is
// pushed back, so the stream is left standing at that line.
int EnhanceSupportParams::ReadFile(std::FILE* file) {
  const std::string kind_name = region_type_name(region_kind);
  bool section = false;
  std::string label;
  std::string line;
  for (;;) {
    const int first = std::fgetc(file);
    if (first == EOF) break;
    if (first != '#' && first != '$' && first != '+' && first != '-') {
      std::ungetc(first, file);
      break;
    }
    read_line(file, &line);
    if (first == '#') continue;
    if (first == '$') {
      label = line;
      continue;
    }
    if (first == '+') {
      const std::vector<std::string> words = split_words(line);
      // A start line opens the section if it names this region kind and closes it if it names
      // another. Other '+' lines leave the section as it is, and the third word is required but
      // not looked at.
      if (words.size() == 3 && words[0] == "Start") section = words[1] == kind_name;
      continue;
    }
    if (!section) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLine) {
      reject("longer than 399 characters", line.substr(0, 60) + "...");
    } else {
      read_rule(line, label);
    }
    // Cleared for a skipped rule too, so that its label does not pass to the rule after it.
    label.clear();
  }
  // Gotos may point forward, so they wait until the last rule is in. The count is taken afterwards
  // because resolving can drop rules.
  resolve_gotos();
  rule_count = static_cast<int>(rules.size());
  return 1;
}

// Splits a rule into an optional leading word, a name, a value, a condition and its actions, with
// words starting with ':' as separators. A rule that fails at any point is reported and leaves the
// table as it was.
bool EnhanceSupportParams::read_rule(const std::string& text, const std::string& label) {
  const std::vector<std::string> words = split_words(text);
  const int n = static_cast<int>(words.size());
  auto colon = [&](int i) { return i >= 0 && i < n && words[i][0] == ':'; };

  auto rule = std::make_unique<EnhanceSupportParamsRuleTable>();
  rule->text = text;
  rule->label = label;

  // The name starts after an optional first word and its colon. The value is the last word before
  // the next colon, and everything between is the name: in "Min Height 0.5 : ..." c is 0 and v is
  // 2, so the name is "Min Height" and the value 0.5.
  const int c = colon(1) ? 2 : colon(0) ? 1 : 0;
  int v = c + 1;
  while (v + 1 < n && !colon(v + 1)) ++v;
  if (c >= n || v + 1 >= n) {
    reject("no value followed by ':'", text);
    return false;
  }
  for (int i = c; i < v; ++i) rule->name += (i > c ? " " : "") + words[i];
  // Make, Clear and No still need a word in the value's place, but it is not parsed. A No rule
  // gets neither a change nor a make function and serves only to branch.
  if (rule->name == "Make") {
    rule->make = &EnhanceSupportParams::MakeSupportsFunc_1;
  } else if (rule->name == "Clear") {
    rule->make = &EnhanceSupportParams::ClearSupportsFunc_1;
  } else if (rule->name != "No") {
    double value = 0.0;
    if (!read_double(words[v], &value)) {
      reject("the new value is not a number", text);
      return false;
    }
    names_.index(rule->name);  // an unknown name is reported here
    rule->change = &EnhanceSupportParams::ChangeParamFunc_1;
    rule->new_value = static_cast<float>(value);
  }

  // One field stands between the value and the condition and may be empty. In "Make 1 : : area"
  // two colons meet and k is 4; in "Make 1 : x : area" the word x is passed over and k is 5.
  const int k = colon(v + 2) ? v + 3 : v + 4;
  if (k >= n) {
    reject("no condition", text);
    return false;
  }
  const std::string& keyword = words[k];
  // Limits are converted once here, so the tests can compare them directly with mesh measurements.
  // Areas need the squared factor: with a factor of 1000, "area 0 2" becomes 0 to 2000000.
  const float f = static_cast<float>(get_conversion_factor());
  const float f2 = f * f;
  int numbers = 0;
  float scale = 1.0f;
  int r = 0;
  using E = EnhanceSupportParams;
  // Each branch sets r to the index of the result word, behind the keyword, its operands and a
  // separator. For "area 0 5 : TRUE" that is k + 4. The operand of at_z is skipped unread.
  if (keyword == "at_z") {
    rule->setup = &E::SetupFunc_IsBoxWithNeighbhorsSupported;
    rule->test = &E::TestFunc_IsBoxWithNeighbhorsSupported;
    r = k + 3;
  } else if (keyword == "area") {
    rule->setup = &E::SetupFunc_CompareArea;
    rule->test = &E::TestFunc_CompareArea;
    numbers = 2, scale = f2, r = k + 4;
  } else if (keyword == "size") {
    rule->setup = &E::SetupFunc_CompareSize;
    rule->test = &E::TestFunc_CompareSize;
    numbers = 4, scale = f, r = k + 6;
  } else if (keyword == "length") {
    rule->setup = &E::SetupFunc_Length;
    rule->test = &E::TestFunc_Length;
    numbers = 2, scale = f, r = k + 4;
  } else if (keyword == "count") {
    rule->setup = &E::AllwaysTrue;
    rule->test = &E::TestFunc_RegionCount;
    numbers = 1, r = k + 3;
  } else if (keyword == "height" || keyword == "bottom") {
    rule->setup = &E::SetupFunc_HeightOfSupports;
    rule->test =
        keyword == "height" ? &E::TestFunc_HeightOfSupports : &E::TestFunc_BottomOfSupports;
    numbers = 2, scale = f, r = k + 4;
  } else if (keyword == ":") {
    // An empty condition matches unconditionally: its colon doubles as the result word, which the
    // parser below takes as TRUE.
    rule->setup = &E::AllwaysTrue;
    rule->test = &E::AllwaysTrue;
    r = k;
  } else {
    // Without a known keyword the line gives no place for its result word.
    reject("unknown condition", text);
    return false;
  }
  for (int i = 0; i < numbers; ++i) {
    double value = 0.0;
    if (!read_double(k + 1 + i < n ? words[k + 1 + i] : "", &value)) {
      reject("a number of the condition is missing", text);
      return false;
    }
    // A single number is a count, not a measure, and stays unscaled.
    rule->values[i] = numbers == 1 ? value : value * scale;
  }
  // The parser reaches the rule through its index in the table, so the rule goes in first and
  // comes out again if parsing fails.
  rules.push_back(std::move(rule));
  if (ParseTestAndBranchCommand(words, static_cast<int>(rules.size()) - 1, r) < 0) {
    rules.pop_back();
    reject("no result word TRUE, FALSE or ':' or no complete action", text);
    return false;
  }
  return true;
}

// Reads the result word at r, the action at r + 2 and an optional second action two words after
// the first one ends. In "TRUE : goto A : next" the first action ends at r + 3 and the second
// stands at r + 5. Returns -1 when something required is missing; 1 and 0 only tell whether the
// line ends where expected, and read_rule accepts both.
int EnhanceSupportParams::ParseTestAndBranchCommand(const std::vector<std::string>& words,
                                                    int rule_index, int r) {
  EnhanceSupportParamsRuleTable& rule = *rules[static_cast<std::size_t>(rule_index)];
  const int n = static_cast<int>(words.size());
  if (r >= n) return -1;
  if (words[r] == "TRUE" || words[r] == ":")
    rule.expected = 1;
  else if (words[r] == "FALSE")
    rule.expected = 0;
  else
    return -1;
  // One action at word `at`: its code, its label and the last word used;
  // -1 when a goto has no label.
  auto action = [&](int at, int* code, std::string* label) {
    // A word that is not next, reset or goto counts as break.
    const std::string& word = words[at];
    *code = word == "next"    ? kRuleNext
            : word == "reset" ? kRuleReset
            : word == "goto"  ? kRuleGoto
                              : kRuleBreak;
    if (*code != kRuleGoto) return at;
    if (at + 1 >= n) return -1;
    *label = words[at + 1];
    return at + 1;
  };
  if (r + 2 >= n) return -1;
  const int first_end = action(r + 2, &rule.first_action, &rule.first_goto);
  if (first_end < 0) return -1;
  const int second = first_end + 2;
  // With a single action, matched and unmatched rules go the same way.
  if (second >= n) {
    rule.second_action = rule.first_action;
    rule.second_goto = rule.first_goto;
    return second == n ? 1 : 0;
  }
  const int second_end = action(second, &rule.second_action, &rule.second_goto);
  if (second_end < 0) return -1;
  return second_end == n - 1 ? 1 : 0;
}

// Turns goto labels into rule numbers counted from 1, with 0 for no target. Where several rules
// carry a label the first one wins, and a rule's own label does not count.
void EnhanceSupportParams::resolve_gotos() {
  for (bool dropped = true; dropped;) {
    dropped = false;
    auto target = [&](std::size_t self, const std::string& label) {
      for (std::size_t i = 0; i < rules.size(); ++i)
        if (i != self && rules[i]->label == label) return static_cast<int>(i) + 1;
      return 0;
    };
    for (std::size_t i = 0; i < rules.size(); ++i) {
      EnhanceSupportParamsRuleTable& rule = *rules[i];
      rule.first_target = rule.first_action == kRuleGoto ? target(i, rule.first_goto) : 0;
      rule.second_target = rule.second_action == kRuleGoto ? target(i, rule.second_goto) : 0;
      const bool lost = (rule.first_action == kRuleGoto && rule.first_target == 0) ||
                        (rule.second_action == kRuleGoto && rule.second_target == 0);
      if (!lost) continue;
      reject("goto to a label no other rule carries", rule.text);
      rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(i));
      // Erasing shifts the later indices and may remove another rule's target, so the whole table
      // is resolved again. If A goes to B and B goes to a missing label, B is dropped first and A
      // in the next round. Each repeat has one rule less, so this ends.
      dropped = true;
      break;
    }
  }
}

// Returns 0 to go on with the rule now in *rule, 1 to stop. Stopping by reset gives outcome 0, by
// break outcome 1; reset does not undo parameters or lines that earlier rules changed.
int EnhanceSupportParams::DecideWhatToDoNext(int matched, int* rule, int* outcome) const {
  const EnhanceSupportParamsRuleTable& r = *rules[static_cast<std::size_t>(*rule)];
  const int action = matched != 0 ? r.first_action : r.second_action;
  const int target = matched != 0 ? r.first_target : r.second_target;
  switch (action) {
    case kRuleNext:
      *outcome = 1;
      // After the last rule this runs past the table, which ends the loop in Evaluate with outcome
      // 1.
      ++*rule;
      return 0;
    case kRuleReset:
      *outcome = 0;
      return 1;
    case kRuleGoto:
      *outcome = 1;
      *rule = target - 1;
      return 0;
    default:
      *outcome = 1;
      return 1;
  }
}

// Runs the table over one region and returns the outcome of the last action; an empty table gives
// 0. Functions are told the stage by their last argument: 1.0 arms a measurement, 2.0 takes it,
// 0.0 is passed to tests and actions.
int EnhanceSupportParams::Evaluate(REGION& region) {
  // Arming every rule before the first test lets rules share a measurement: three area rules
  // compute the outline's area once. It also means that a height taken before a Make rule is not
  // taken again in the same run.
  for (int i = 0; i < rule_count; ++i)
    if (rules[static_cast<std::size_t>(i)]->setup != nullptr)
      (this->*rules[static_cast<std::size_t>(i)]->setup)(i, region, 1.0);
  int outcome = 0;
  int steps = 0;
  for (int i = 0; i >= 0 && i < rule_count;) {
    // Gotos can form a loop, so the number of rules run is bounded.
    if (++steps > kMaxSteps) {
      korvoit::print_output(
          stdout,
          "WARNING: Rules still running after %d steps; the region gets its basic supports.\n",
          kMaxSteps);
      outcome = 0;
      break;
    }
    const EnhanceSupportParamsRuleTable& rule = *rules[static_cast<std::size_t>(i)];
    if (verbose()) korvoit::print_output(stdout, "%s\n", rule.text.c_str());
    bool can_match = true;
    if (rule.setup != nullptr) {
      (this->*rule.setup)(i, region, 2.0);
    } else {
      korvoit::print_output(stdout, "%s\n", kNoSetupLocation);
      can_match = false;
    }
    int answer = -1;
    if (rule.test != nullptr) {
      answer = (this->*rule.test)(i, region, 0.0);
    } else {
      korvoit::print_output(stdout, "%s\n", kNoTestLocation);
      can_match = false;
    }
    // A test answers -1 when it does not apply to the region. That equals neither expected value,
    // so the rule counts as unmatched even when it expects FALSE.
    const int matched = can_match && answer == rule.expected ? 1 : 0;
    if (matched != 0) {
      // A rule from read_rule has at most one of these two.
      if (rule.change != nullptr) (this->*rule.change)(i, region, 0.0);
      if (rule.make != nullptr) (this->*rule.make)(i, region, 0.0);
    }
    if (DecideWhatToDoNext(matched, &i, &outcome) != 0) break;
  }
  region.EnhancedEvaluator_Setup();
  return outcome;
}

// Serves as setup and as test, which is why it has the common signature of both.
int EnhanceSupportParams::AllwaysTrue(int, REGION&, double) { return 1; }
int EnhanceSupportParams::AllwaysFalse(int, REGION&, double) { return 0; }
// Length and size are read straight from the region by their tests, so there is nothing to
// prepare.
int EnhanceSupportParams::SetupFunc_Length(int, REGION&, double) { return 1; }
int EnhanceSupportParams::SetupFunc_CompareSize(int, REGION&, double) { return 1; }

// The first area rule reached computes the outline's area and lowers the flag; later ones reuse
// it. The -1 for other regions is ignored by Evaluate, and the test repeats the check itself.
int EnhanceSupportParams::SetupFunc_CompareArea(int, REGION& region, double stage) {
  if (stage == 1.0) {
    measured().area_go_ahead = true;
    return 1;
  }
  if (stage != 2.0) return 1;
  SURFACE_REGION* s = surface(region);
  if (region_kind != REGION_TYPE::Surface || s == nullptr) return -1;
  if (measured().area_go_ahead) {
    measured().area_go_ahead = false;
    if (s->outline) s->outline->calculate_area();
  }
  return 1;
}

int EnhanceSupportParams::SetupFunc_IsBoxWithNeighbhorsSupported(int, REGION& region,
                                                                 double stage) {
  if (stage == 1.0) {
    measured().lowest_box_go_ahead = true;
    return 1;
  }
  if (stage != 2.0) return 1;
  SURFACE_REGION* s = surface(region);
  if (region_kind != REGION_TYPE::Surface || s == nullptr) return -1;
  if (measured().lowest_box_go_ahead) {
    measured().lowest_box_go_ahead = false;
    N2_VERTEX lowest;
    s->find_lowest_z(&lowest);
    // The lowest point has to be stored before the neighbour search, which starts from it.
    measured().GBD_lowestV[0] = lowest.x;
    measured().GBD_lowestV[1] = lowest.y;
    measured().GBD_lowestV[2] = lowest.z;
    region.EnhancedEvaluator_Setup();
    FindNeighbhoringBoxesWithSameZ(region);
  }
  return 1;
}

// Collects the centres of the boxes around the lowest point whose height equals the lowest Z
// exactly, at most eight of them.
void EnhanceSupportParams::FindNeighbhoringBoxesWithSameZ(REGION& region) {
  SURFACE_REGION* s = surface(region);
  if (region_kind != REGION_TYPE::Surface || s == nullptr) return;
  auto& m = measured();
  const int col = s->x_index(m.GBD_lowestV[0]);
  const int row = s->y_index(m.GBD_lowestV[1]);
  static constexpr int kAround[8][2] = {{1, 0},  {1, -1}, {1, 1},   {0, 1},
                                        {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}};
  m.GBD_numOfneighbhorsToTest = 0;
  for (const auto& d : kAround) {
    // At the grid's border a clamped neighbour can be the lowest box itself or a repeat of another
    // one. That does no harm, since the test combines all answers with OR. The inner max keeps
    // clamp's limits in order for an empty grid, which the next check then skips.
    const int c = std::clamp(col + d[0], 0, std::max(0, s->x_num - 1));
    const int r = std::clamp(row + d[1], 0, std::max(0, s->y_num - 1));
    if (s->x_num <= 0 || s->y_num <= 0 || s->height(c, r) != m.GBD_lowestV[2]) continue;
    int* entry = m.GBD_neighbhorsToTest[m.GBD_numOfneighbhorsToTest++];
    // Box index to centre: column 3 with x_inc 100 and x_offset 50 gives 300 + 50 - 50 = 300.
    entry[0] = c * s->x_inc + s->x_inc / 2 - s->x_offset;
    entry[1] = r * s->y_inc + s->y_inc / 2 - s->y_offset;
    entry[2] = m.GBD_lowestV[2];
  }
}

// The height runs from the highest point of the designed lines to the lowest point of their up
// lines, the same lines dropped onto the floor below. A top of 5000 over a lowest up line at 1200
// gives 3800.
int EnhanceSupportParams::SetupFunc_HeightOfSupports(int, REGION& region, double stage) {
  auto& m = measured();
  if (stage == 1.0) {
    m.height_go_ahead = true;
    m.supportHeight = 0.0f;
    m.minZValue = 0.0f;
    return 1;
  }
  if (stage != 2.0 || !m.height_go_ahead) return 1;
  m.height_go_ahead = false;
  N_POLYLIST combined(region.support_lines);
  // Braces count only where there are support lines; hatch lines are added regardless.
  if (combined.polylines.count != 0 && region.brace_lines.polylines.count != 0)
    ForEachItem<N_POLYLINE>(region.brace_lines.polylines,
                            [&](const N_POLYLINE* line) { combined.AddPolyline(*line); });
  ForEachItem<N_POLYLINE>(region.hatch_lines.polylines,
                          [&](const N_POLYLINE* line) { combined.AddPolyline(*line); });
  combined.calculate_extents();
  long long lowest = kNoLowestZ;
  ForEachItem<N_POLYLINE>(combined.polylines, [&](const N_POLYLINE* line) {
    std::unique_ptr<N_POLYLINE> up = up_line(region, *line);
    reset_short_seg_z_from_a_pline(region, up.get());
    up->calculate_extents();
    lowest = std::min<long long>(lowest, up->min[2]);
  });
  // Without any lines this stays at the kNoLowestZ start value.
  m.minZValue = static_cast<float>(lowest);
  m.supportHeight = static_cast<float>(static_cast<long long>(combined.max[2]) - lowest);
  return 1;
}

int EnhanceSupportParams::TestFunc_RegionCount(int rule, REGION& region, double) {
  // The limit is cut to a whole number, so 3.9 matches a count of 3.
  return region.region_count == static_cast<int>(rules[static_cast<std::size_t>(rule)]->values[0])
             ? 1
             : 0;
}

// Uses the area that SetupFunc_CompareArea had computed; a surface region without an outline gives
// -1.
int EnhanceSupportParams::TestFunc_CompareArea(int rule, REGION& region, double) {
  SURFACE_REGION* s = surface(region);
  if (region_kind != REGION_TYPE::Surface || s == nullptr || !s->outline) return -1;
  const double* v = rules[static_cast<std::size_t>(rule)]->values;
  return within(s->outline->area, v[0], v[1]) ? 1 : 0;
}

int EnhanceSupportParams::TestFunc_CompareSize(int rule, REGION& region, double) {
  SURFACE_REGION* s = surface(region);
  if (region_kind != REGION_TYPE::Surface || s == nullptr) return -1;
  const double* v = rules[static_cast<std::size_t>(rule)]->values;
  // The extent counts whole grid boxes: 12 boxes of 50 units are 600.
  const double x = static_cast<double>(s->x_num) * s->x_inc;
  const double y = static_cast<double>(s->y_num) * s->x_inc;
  return within(x, v[0], v[1]) && within(y, v[2], v[3]) ? 1 : 0;
}

// A line region is measured along its line, a surface region along the first polyline of its
// outline only. Where neither exists the length is 0, which still matches a range that starts at
// 0.
int EnhanceSupportParams::TestFunc_Length(int rule, REGION& region, double) {
  double length = 0.0;
  if (region_kind == REGION_TYPE::Line) {
    if (auto* line_region = dynamic_cast<LINE_REGION*>(&region); line_region && line_region->line)
      length = line_region->line->length();
  } else if (region_kind == REGION_TYPE::Surface) {
    SURFACE_REGION* s = surface(region);
    if (s != nullptr && s->outline && s->outline->polylines.first != nullptr)
      length = static_cast<N_POLYLINE*>(s->outline->polylines.first->data)->length();
  }
  const double* v = rules[static_cast<std::size_t>(rule)]->values;
  return within(length, v[0], v[1]) ? 1 : 0;
}

// One supported box among the lowest and its equally low neighbours is enough.
int EnhanceSupportParams::TestFunc_IsBoxWithNeighbhorsSupported(int, REGION& region, double) {
  SURFACE_REGION* s = surface(region);
  if (region_kind != REGION_TYPE::Surface || s == nullptr) return -1;
  const auto& m = measured();
  int held = s->enhanced_evaluator.is_box_supported(m.GBD_lowestV[0], m.GBD_lowestV[1]);
  for (int i = 0; i < m.GBD_numOfneighbhorsToTest; ++i)
    held |= s->enhanced_evaluator.is_box_supported(m.GBD_neighbhorsToTest[i][0],
                                                   m.GBD_neighbhorsToTest[i][1]);
  return held;
}

// Needs no region: both this test and the bottom test read what SetupFunc_HeightOfSupports left
// behind, in the same units as the scaled limits.
int EnhanceSupportParams::TestFunc_HeightOfSupports(int rule, REGION&, double) {
  const double* v = rules[static_cast<std::size_t>(rule)]->values;
  return within(measured().supportHeight, v[0], v[1]) ? 1 : 0;
}

int EnhanceSupportParams::TestFunc_BottomOfSupports(int rule, REGION&, double) {
  const double* v = rules[static_cast<std::size_t>(rule)]->values;
  return within(measured().minZValue, v[0], v[1]) ? 1 : 0;
}

int EnhanceSupportParams::ChangeParamFunc_1(int rule, REGION& region, double) {
  const EnhanceSupportParamsRuleTable& r = *rules[static_cast<std::size_t>(rule)];
  const float before = region.params.value(r.name);
  region.params.set(r.name, r.new_value);
  // The value is read back rather than assumed, so the return and the message reflect what the
  // parameter table really holds after the set.
  const float after = region.params.value(r.name);
  if (after == before) return 0;
  if (verbose()) std::cout << "----> " << r.name << " set to " << after << std::endl;
  return 1;
}

// Replaces the region's lines instead of adding to them, with the changes of earlier rules already
// in region.params. The evaluator is set up again so that a later at_z test asks it about the new
// lines.
int EnhanceSupportParams::MakeSupportsFunc_1(int, REGION& region, double) {
  region.clear_support_lines();
  region.basic_support_lines_generation(1, 1, 1);
  region.EnhancedEvaluator_Setup();
  return 1;
}

// Unlike Make, this leaves the region without support lines unless a later rule makes new ones.
int EnhanceSupportParams::ClearSupportsFunc_1(int, REGION& region, double) {
  region.clear_support_lines();
  return 1;
}
