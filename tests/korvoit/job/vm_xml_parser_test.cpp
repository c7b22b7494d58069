/*
 * Runs in-memory documents through the XML parser and compares the events it delivers, then checks
 * how element text becomes numbers, flags and record members. The parser calls a delegate; here
 * that is a Recorder, which turns each callback into a short string, so one vector comparison
 * covers both order and content. The entity and error tests also create a LogCapture before
 * parsing and inspect the lines it gathered. The last two tests need no parser: they call the text
 * conversions and the key setter directly.
 */
#include "korvoit/job/KeyValueSetter.h"
#include "korvoit/job/VmXMLParser.h"
#include "tests/korvoit/job/reader_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

using reader_fixture::LogCapture;
using reader_fixture::TempDirTest;
using reader_fixture::WriteText;

// Records the events as "<name" for a start and ">name=text" (or
// ">name#" without text) for an end.
class Recorder : public VmXMLParserDelegate {
 public:
  void didStartElement(const std::string& name) override { events.push_back("<" + name); }
  void didEndElement(const std::string& name, const std::optional<std::string>& text) override {
    // The two marks keep missing text apart from empty text: nullopt is recorded as ">C#", while
    // an empty string would give ">C=".
    events.push_back(">" + name + (text ? "=" + *text : "#"));
  }
  void parseErrorOccurred(const std::string& description, const std::string& reason) override {
    ++errors;
    // Counting must not replace the base behaviour: ReportsABrokenDocumentOnce expects one counted
    // error and also one log line.
    VmXMLParserDelegate::parseErrorOccurred(description, reason);
  }

  std::vector<std::string> events;
  int errors = 0;
};

// Builds a new parser for each document, so no state carries over between cases. The length is
// passed explicitly, and the empty document therefore arrives as size 0.
bool Parse(const std::string& document, Recorder& recorder, const char* root = "Root") {
  VmXMLParser parser(root);
  return parser.parse(document.data(), document.size(), recorder);
}

TEST(VmXMLParser, GathersElementText) {
  // The indents between elements must leave no trace either: the blanks before <A> do not show in
  // ">A=hello", and the line break after </G> still gives ">Root#".
  const std::string document =
      "<Root>\n"
      "  <A>  hello  \n</A>\n"
      "  <B>x &amp; y </B>\n"
      "  <C></C><D>   \n </D>\n"
      "  <E><F>inner</F>tail</E>\n"
      "  <G>lead<H/>rest</G>\n"
      "</Root>\n";
  Recorder recorder;
  ASSERT_TRUE(Parse(document, recorder));
  // B shows the chunk rule at work: "x ", "&" and " y " arrive apart, and trimming just the first
  // gives "x" + "&" + " y ", so the blank before the ampersand is lost and the last one stays.
  const std::vector<std::string> expected = {
      "<Root", "<A", ">A=hello",
      // The first chunk is trimmed; later chunks (here after an entity) come as they are.
      "<B", ">B=x& y ",
      // No text, or blanks only: none.
      "<C", ">C#", "<D", ">D#",
      // Text is dropped at each element end, so a parent sees only what followed.
      "<E", "<F", ">F=inner", ">E=tail",
      // An end sees everything since the previous end, also text before a child.
      "<G", "<H", ">H=lead", ">G=rest", ">Root#"};
  EXPECT_EQ(recorder.events, expected);
  EXPECT_EQ(recorder.errors, 0);
}

TEST(VmXMLParser, ElementNamesIgnoreCase) {
  // "Hollo" guards against accepting a mere prefix, "Strang" against comparing lengths alone.
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"Extruder", "extruder", true}, {"KORVO_LAYER_THICKNESS", "korvo_layer_thickness", true},
      {"Hollow", "HOLLOW", true},     {"Hollow", "Hollo", false},
      {"Strong", "Strang", false},    {"", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(SameElementName(c.a, c.b), c.same);
  }
}

class VmXMLParserEntities : public TempDirTest {};

// Nothing outside the document is read, and declared entities expand to
// nothing: whatever the document declares, no event carries the secret.
TEST_F(VmXMLParserEntities, AreNeverExpanded) {
  const std::string secret = "SECRET-0x5eed";
  const std::string secretFile = Path("secret.txt");
  WriteText(secretFile, secret);
  const std::string dtdFile = Path("leak.dtd");
  WriteText(dtdFile, "<!ENTITY leak \"" + secret + "\">");

  // In order: an external entity naming a file, an entity with its value in the document, an
  // external DTD that declares the entity, and a parameter entity that pulls in that same DTD.
  const std::string documents[] = {
      "<!DOCTYPE Root [<!ENTITY ext SYSTEM \"file://" + secretFile +
          "\">]>\n<Root><A>&ext;</A></Root>",
      "<!DOCTYPE Root [<!ENTITY inner \"" + secret + "\">]>\n<Root><A>&inner;</A></Root>",
      "<!DOCTYPE Root SYSTEM \"file://" + dtdFile + "\">\n<Root><A>&leak;</A></Root>",
      "<!DOCTYPE Root [<!ENTITY % pe SYSTEM \"file://" + dtdFile +
          "\"> %pe;]>\n<Root><A>&leak;</A></Root>",
  };
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    LogCapture log;
    Recorder recorder;
    // The result is ignored because either outcome is acceptable; what counts is that neither
    // events nor log lines contain the secret.
    Parse(document, recorder);
    for (const std::string& event : recorder.events)
      EXPECT_EQ(event.find(secret), std::string::npos) << event;
    // The second document holds the secret itself, so an error message quoting the source text
    // would fail here.
    for (const std::string& line : log.lines())
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

TEST(VmXMLParser, ReportsABrokenDocumentOnce) {
  // A mismatched end tag, no bytes at all, a root left open, and text without markup.
  const std::string documents[] = {"<Root><A></Root>", "", "<Root>", "not xml"};
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    LogCapture log;
    Recorder recorder;
    EXPECT_FALSE(Parse(document, recorder));
    EXPECT_EQ(recorder.errors, 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("NSXMLParser ERROR: "));
  }
}

TEST(TextConversions, FollowTheSetterRules) {
  // Leading blanks and a sign are accepted and reading stops at the first character that does not
  // fit, so "1.9" gives 1. Values out of range clamp to the nearest limit instead of wrapping.
  struct IntCase {
    const char* text;
    int value;
  } ints[] = {{"42", 42},
              {"  -7x", -7},
              {"+3", 3},
              {"abc", 0},
              {"", 0},
              {"99999999999", INT_MAX},
              {"-99999999999", INT_MIN},
              {"1.9", 1}};
  for (const IntCase& c : ints) EXPECT_EQ(TextIntValue(c.text), c.value) << c.text;

  // An exponent without digits is ignored, so "1e" is 1. Unlike the integers, an overflowing
  // "1e999" gives 0 and not the largest value.
  struct FloatCase {
    const char* text;
    float value;
  } floats[] = {{"0.1925", 0.1925f}, {" -2.5e1mm", -25.0f}, {".5", 0.5f},
                {"5.", 5.0f},        {"1e", 1.0f},          {"abc", 0.0f},
                {"", 0.0f},          {"1e999", 0.0f},       {"+0.07", 0.07f}};
  for (const FloatCase& c : floats) EXPECT_EQ(TextFloatValue(c.text), c.value) << c.text;

  // Blanks, a sign and leading zeros do not decide the flag; what follows them does. "  +007"
  // comes down to 7 and is true, while "000" leaves nothing and is false.
  struct BoolCase {
    const char* text;
    bool value;
  } bools[] = {{"true", true}, {"YES", true},    {"  +007", true}, {"-1", true}, {"0", false},
               {"000", false}, {"false", false}, {"no", false},    {"", false},  {"  T", true}};
  for (const BoolCase& c : bools) EXPECT_EQ(TextBoolValue(c.text), c.value) << c.text;
}

// The defaults differ from the values the test sets, so a member that was not written shows up.
struct Record {
  int count = 5;
  float size = 2.5f;
  bool flag = false;
  std::string label = "old";
};

TEST(KeyValueSetter, SetsOnlyKnownKeysWithUsableText) {
  // The table holds member pointers and no record; the record is passed to each call. "size" is
  // listed in lower case and "Flag" in upper case so that the first letter is tried in both
  // directions.
  const KeyValueSetter<Record> setter{{"Count", &Record::count},
                                      {"size", &Record::size},
                                      {"Flag", &Record::flag},
                                      {"Label", &Record::label}};
  Record record;
  EXPECT_TRUE(setter.set(record, "Count", std::string("12")));
  EXPECT_TRUE(setter.set(record, "Size", std::string("0.5")));  // first letter's case is free
  EXPECT_TRUE(setter.set(record, "flag", std::string("yes")));
  EXPECT_EQ(record.count, 12);
  EXPECT_EQ(record.size, 0.5f);
  EXPECT_TRUE(record.flag);

  // Unknown keys, other case beyond the first letter, and numbers or flags
  // without text change nothing; a text without text becomes empty.
  EXPECT_FALSE(setter.set(record, "Bogus", std::string("1")));
  EXPECT_FALSE(setter.set(record, "COUNT", std::string("99")));
  EXPECT_FALSE(setter.set(record, "Count", std::nullopt));
  EXPECT_FALSE(setter.set(record, "Flag", std::nullopt));
  EXPECT_EQ(record.count, 12);
  EXPECT_TRUE(record.flag);
  EXPECT_TRUE(setter.set(record, "Label", std::nullopt));
  EXPECT_EQ(record.label, "");
}

}  // namespace
