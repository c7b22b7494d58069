#include "platform/Foundation/XmlNesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kUnknown = Foundation::kXmlNestingUnknown;

TEST(XmlNestingTest, CountsTheDeepestElement) {
  struct Case {
    const char* text;
    int depth;
  };
  const Case cases[] = {
      {"", 0},
      {"plain text", 0},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE x PUBLIC \"-//x//y\" \"a.dtd\"><a/>",
       1},
      {"<a><b><c/></b><b/></a>", 3},
      {"<a x='/' y=\"z\"><b y=\"c\" z='&amp;&#x41;&#65;'></b></a>", 2},
      {"<a>caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80</a>", 1},
      // End tags with nothing open close nothing.
      {"</a></a></a><a><a></a></a>", 2},
      {"<a></a></a><b><c></c></b>", 2},
      // Markup without elements is read to its own end: nothing inside counts.
      {"<!-- > <a><a> -->", 0},
      {"<a><!--></a>--><b/></a>", 2},
      {"<a><![CDATA[</a>]]><b><c/></b></a>", 3},
      {"<a><?pi ></a>?><b/></a>", kUnknown},
      {"<a><?pi x=\"1\" ?><b/></a>", 2},
      // Unterminated markup opens nothing.
      {"<a><!-- <b><c>", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Foundation::XmlNestingDepth(c.text), c.depth) << c.text;
}

// Each level written as <x><!--></a>--> is a real one: an end tag inside a
// comment closes nothing.
TEST(XmlNestingTest, EndTagsInsideCommentsDoNotHideLevels) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "<x><!--></a>-->";
  EXPECT_EQ(Foundation::XmlNestingDepth(text), 1000);
}

// Where TinyXML and libplist may end a piece of markup at different places,
// an end tag one of them reads could be hidden from the count: no depth.
TEST(XmlNestingTest, MarkupParsersMayReadDifferentlyHasNoDepth) {
  const char* const texts[] = {
      "<a x='></a>'>",                         // '>' in a quoted value
      "<a x='\"'><b/></a>",                    // the other quote in a value
      "<a x=\"<\">",                           // '<' in a value
      "<a></a \">\">",                         // quotes in an end tag
      "<!DOCTYPE a [<!ENTITY e \"x\">]><a/>",  // internal subset
      "<!DOCTYPE a \"></a>\"><a/>",            // '>' in a literal
      "<?pi x='1'?>",                          // single quotes in an instruction
      "<?xml a\"b version=\"c ?>",             // a quote not opening a value
      "<a>&#x</a>x1;</a>",                     // a character reference over an end tag
      "<a>&#65</a>",                           // one never closed
      "<a>\xF0</a></a>",                       // a lead byte swallowing an end tag
      "<a>\xC3",                               // one cut off
  };
  for (const char* text : texts) EXPECT_EQ(Foundation::XmlNestingDepth(text), kUnknown) << text;
}

}  // namespace
