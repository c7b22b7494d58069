#include "connectivity/Source/Utils/QRNUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using VarEze::QRNUtils;

TEST(QRNUtilsTest, ExtractFileNameTakesTheTextAfterTheLastSeparatorOfEitherKind) {
  struct Case {
    std::string path, expected;
  };
  const Case cases[] = {
      {"/home/user/KorvoFiles/part1.korvo3", "part1.korvo3"},
      {"C:\\prints\\part1.korvo3", "part1.korvo3"},
      {"C:\\prints/sub\\dir/part1.korvo3", "part1.korvo3"},
      {"/mixed\\dir/last\\name.zpb", "name.zpb"},
      {"part1.korvo3", "part1.korvo3"},
      {"/home/user/", ""},
      {"dir\\", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(QRNUtils::ExtractFileName(c.path), c.expected) << c.path;
}

TEST(QRNUtilsTest, ValidateIPv4AcceptsOnlyWholeDottedQuads) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"0.0.0.0", true},
      {"255.255.255.255", true},
      {"192.168.1.20", true},
      {"127.0.0.1", true},
      {"256.1.1.1", false},
      {"1.1.1.300", false},
      {"192.168.01.20", false},
      {"00.1.1.1", false},
      {"192.168.1", false},
      {"192.168.1.20 ", false},
      {" 192.168.1.20", false},
      {"a192.168.1.20", false},
      {"192.168.1.20.5", false},
      {"1.2.3.4a", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(QRNUtils::ValidateIPv4(c.text), c.valid) << '"' << c.text << '"';
}

enum class SampleId : std::int32_t { Korvo3 = 10002 };

TEST(QRNUtilsTest, ToStringWritesNumbersAsAnOutputStreamDoes) {
  EXPECT_EQ(QRNUtils::to_string(0.1f), "0.1");
  EXPECT_EQ(QRNUtils::to_string(150.0f), "150");
  EXPECT_EQ(QRNUtils::to_string(1234567.0f), "1.23457e+06");
  EXPECT_EQ(QRNUtils::to_string(-42), "-42");
  EXPECT_EQ(QRNUtils::to_string(SampleId::Korvo3), "10002");
}

}  // namespace
