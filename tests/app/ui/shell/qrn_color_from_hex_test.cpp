/*
 * Checks the conversion of hex text to an opaque colour: the low 24 bits give red, green and blue,
 * while text that starts with no hex digit gives white and a line on stderr.
 */
#include "app/ui/common/ColorFromHex.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorFromHexStringTest, ReadsTheLowThreeBytes) {
  struct Case {
    const char* text;
    int red, green, blue;
  };
  // Reading stops at the first character that is no hex digit: "12G456" gives 0x12, so red and
  // green are 0 and blue is 18.
  const Case cases[] = {
      {"FF0000", 255, 0, 0},     {"ff0000", 255, 0, 0},     {"00fF00", 0, 255, 0},
      {"0x0000FF", 0, 0, 255},   {"FFFBDE", 255, 251, 222}, {"FFFFFBDE", 255, 251, 222},
      {"ECEDEC", 236, 237, 236}, {"12G456", 0, 0, 0x12},    {"FFFFFFFFFF", 255, 255, 255},
  };
  for (const Case& c : cases) {
    const QColor color = colorFromHexString(QString::fromLatin1(c.text));
    EXPECT_EQ(color.red(), c.red) << c.text;
    EXPECT_EQ(color.green(), c.green) << c.text;
    EXPECT_EQ(color.blue(), c.blue) << c.text;
    EXPECT_EQ(color.alpha(), 255) << c.text;
  }
}

TEST(ColorFromHexStringTest, TextWithoutLeadingHexDigitGivesWhiteAndOneConsoleLine) {
  for (const char* text : {"#FF0000", "", "zz"}) {
    testing::internal::CaptureStderr();
    const QColor color = colorFromHexString(QString::fromLatin1(text));
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(color, QColor(Qt::white)) << text;
    EXPECT_EQ(console, std::string("colorFromHexString: parsing hex string \"") + text + "\" failed\n");
  }
}

}  // namespace
