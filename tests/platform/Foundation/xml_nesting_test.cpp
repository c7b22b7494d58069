#include "platform/Foundation/XmlNesting.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlNestingTest, CountsTheDeepestElement) {
  struct Case {
    const char* text;
    int depth;
  };
  const Case cases[] = {
      {"", 0},
      {"plain text", 0},
      {"<?xml version=\"1.0\"?><!DOCTYPE x><a/>", 1},
      {"<a><b><c/></b><b/></a>", 3},
      {"<a x='/>'><b y=\"<c>\"></b></a>", 2},
      // End tags with nothing open close nothing.
      {"</a></a></a><a><a></a></a>", 2},
      {"<a></a></a><b><c></c></b>", 2},
      // What a comment hides after its first '>' counts: toward refusing.
      {"<!-- > <a><a> -->", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(Foundation::XmlNestingDepth(c.text), c.depth) << c.text;
}

}  // namespace
