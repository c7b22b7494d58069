// The rule engine: reading a rules file into the engine of each region kind,
// the malformed and cyclic tables, and evaluation on a region.
#include "korvoit/SupportGeneration/enhanced_support_params.h"

#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/point_region.h"
#include "korvoit/SupportGeneration/units.h"
#include "tests/korvoit/SupportGeneration/support_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RulesTest : public support_fixture::GlobalsTempDirTest {
 protected:
  // The engine of the kind over a rules file of the given text; the
  // messages it printed into *out.
  std::unique_ptr<EnhanceSupportParams> Engine(const std::string& text, REGION_TYPE kind,
                                               std::string* out = nullptr) {
    const std::string path = Write("test.rules", text).string();
    testing::internal::CaptureStdout();
    auto engine = std::make_unique<EnhanceSupportParams>(path.c_str(), kind);
    const std::string printed = testing::internal::GetCapturedStdout();
    if (out != nullptr) *out = printed;
    return engine;
  }
};

constexpr const char* kSections =
    "# rules for two kinds\n"
    "+Start Line rules\n"
    "-1 : Use Braces 0 : when line length 0 2 is TRUE : next : next\n"
    "$first\n"
    "+Start Surface rules\n"
    "-1 : Use Braces 0 : when region area 1 2 is TRUE : next : goto last\n"
    "-2 : Make 1 : when its size 0 1 0 2 is FALSE : break : reset\n"
    "$last\n"
    "-3 : No 0 : : : : next\n"
    "+Start Line rules\n"
    "+Start Surface\n"
    "-4 : No 0 : : : : next : next\n"
    "-5 : No 0 : : : : next : next\n";

TEST_F(RulesTest, EachKindReadsItsOwnSection) {
  const auto surface = Engine(kSections, REGION_TYPE::Surface);
  ASSERT_EQ(surface->rule_count, 3);  // the two-word section line opens nothing
  const EnhanceSupportParamsRuleTable& first = *surface->rules[0];
  EXPECT_EQ(first.name, "Use Braces");
  EXPECT_EQ(first.label, "first");  // a label read in the Line section
  EXPECT_FLOAT_EQ(first.new_value, 0.0f);
  EXPECT_DOUBLE_EQ(first.values[0], 1.0e6);  // square inches to square thousandths
  EXPECT_DOUBLE_EQ(first.values[1], 2.0e6);
  EXPECT_EQ(first.expected, 1);
  EXPECT_EQ(first.first_action, kRuleNext);
  EXPECT_EQ(first.second_action, kRuleGoto);
  EXPECT_EQ(first.second_target, 3);
  const EnhanceSupportParamsRuleTable& make = *surface->rules[1];
  EXPECT_EQ(make.name, "Make");
  EXPECT_DOUBLE_EQ(make.values[3], 2000.0);
  EXPECT_EQ(make.expected, 0);
  EXPECT_EQ(make.first_action, kRuleBreak);
  EXPECT_EQ(make.second_action, kRuleReset);
  // A line that ends after its first action takes it for both outcomes.
  EXPECT_EQ(surface->rules[2]->second_action, kRuleNext);
  EXPECT_EQ(Engine(kSections, REGION_TYPE::Line)->rule_count, 3);
  EXPECT_EQ(Engine(kSections, REGION_TYPE::Point)->rule_count, 0);
  // A blank first line ends the rules before they start.
  EXPECT_EQ(Engine(std::string("\n") + kSections, REGION_TYPE::Surface)->rule_count, 0);
}

TEST_F(RulesTest, MillimetrePartsScaleAreasAndLengths) {
  *inch_part() = 0;
  const auto surface = Engine(kSections, REGION_TYPE::Surface);
  const double f = static_cast<double>(static_cast<float>(1000.0 / 25.4));
  EXPECT_NEAR(surface->rules[0]->values[0], f * f, 0.01);  // about 1550
  EXPECT_NEAR(surface->rules[1]->values[1], f, 1e-4);      // about 39.37
}

TEST_F(RulesTest, MalformedLinesAreRejectedWithAMessage) {
  struct Case {
    const char* what;
    const char* line;
  };
  const Case cases[] = {
      {"no ':' after the value", "-Use Braces 0 when count 1 is TRUE next next"},
      {"no condition", "-Use Braces 0 :"},
      {"numbers missing", "-Use Braces 0 : when region area 1"},
      {"not a number", "-Use Braces 0 : when region area one 2 is TRUE : next"},
      {"value not a number", "-Use Braces off : : : : next"},
      {"result word missing", "-Use Braces 0 : when region area 1 2"},
      {"unknown result word", "-Use Braces 0 : when region area 1 2 is MAYBE : next : next"},
      {"no first action", "-Use Braces 0 : when region area 1 2 is TRUE :"},
      {"goto without label", "-No 0 : : : : goto"},
      {"goto to nowhere", "-No 0 : : : : goto nowhere : next"},
      {"unknown condition", "-No 0 : when region colour 1 2 is TRUE : next : next"},
  };
  for (const Case& c : cases) {
    std::string out;
    const auto engine =
        Engine(std::string("+Start Point rules\n") + c.line + "\n", REGION_TYPE::Point, &out);
    EXPECT_EQ(engine->rule_count, 0) << c.what;
    EXPECT_NE(out.find("Rule line skipped"), std::string::npos) << c.what << ": " << out;
  }
  // An over-long line is skipped whole: its tail is not read as a rule.
  std::string out;
  const std::string tail = "-No 0 : : : : next\n";
  const auto engine = Engine(
      "+Start Point rules\n-No 0 : : : : next " + std::string(400, 'x') + tail.substr(1) + tail,
      REGION_TYPE::Point, &out);
  EXPECT_EQ(engine->rule_count, 1);
  EXPECT_NE(out.find("longer than 399"), std::string::npos);
}

// A point region numbered 1, with its parameters inheriting the defaults.
class RuleEvaluationTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    region_.region_count = 1;
    region_.params.inherit_from(PARAMETERS());
  }
  int Run(const std::string& rules, std::string* out = nullptr) {
    engine_ = Engine("+Start Point rules\n" + rules, REGION_TYPE::Point);
    region_.rule_table = engine_.get();
    testing::internal::CaptureStdout();
    const int outcome = region_.enhanced_support_lines_generation();
    const std::string printed = testing::internal::GetCapturedStdout();
    if (out != nullptr) *out = printed;
    return outcome;
  }
  POINT_REGION region_{1000, 1000, 1000};
  std::unique_ptr<EnhanceSupportParams> engine_;
};

TEST_F(RuleEvaluationTest, RulesChangeParametersAndBranch) {
  region_.params.set("Use Braces", 1.0f);
  const float spacing = region_.params.value("Line Spacing");
  // Region 1: braces off; region 2 would get wider line spacing.
  EXPECT_EQ(Run("-Use Braces 0 : for region count 1 : TRUE : next : next\n"
                "-Line Spacing 0.3 : for region count 2 : TRUE : next : next\n"),
            1);
  EXPECT_FLOAT_EQ(region_.params.value("Use Braces"), 0.0f);
  EXPECT_FLOAT_EQ(region_.params.value("Line Spacing"), spacing);
  // A goto skips a rule.
  EXPECT_EQ(Run("-No 0 : : : : goto end\n"
                "-Line Spacing 0.3 : : : : next\n"
                "$end\n"
                "-No 0 : : : : break\n"),
            1);
  EXPECT_FLOAT_EQ(region_.params.value("Line Spacing"), spacing);
}

TEST_F(RuleEvaluationTest, ResetEmptyAndEndlessTablesAnswerZero) {
  EXPECT_EQ(Run("-No 0 : : : : next\n-No 0 : : : : reset\n"), 0);
  EXPECT_EQ(Run(""), 0);
  EXPECT_EQ(Run("-No 0 : : : : next\n-No 0 : : : : next\n"), 1);
  std::string out;
  EXPECT_EQ(Run("$a\n-No 0 : : : : goto b\n$b\n-No 0 : : : : goto a\n", &out), 0);
  EXPECT_NE(out.find("steps"), std::string::npos) << out;
  // Without supports the rules do not run.
  region_.params.set("Use Supports", 0.0f);
  EXPECT_EQ(Run("-No 0 : : : : next\n"), 0);
}

}  // namespace
