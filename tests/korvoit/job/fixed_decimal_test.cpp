/*
 * Holds the fixed-point writer and the float reader to the C library, which serves as the
 * reference for both directions. Fast and Printf turn one value into text by WriteFixed and by
 * snprintf, and ExpectReadsAsStrtof runs ReadFloat and strtof over the same text. The tests go
 * from hand-picked edge values to large seeded random runs, and the last one chains both
 * directions by reading back what the writer wrote.
 */
#include "korvoit/job/FixedDecimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace fixed_decimal_test {

// A null end pointer becomes "(none)", so a refused value shows up as a mismatch with Printf
// instead of building a string from null. The text is cut at the returned end, without counting on
// a terminator.
std::string Fast(double value, int decimals) {
  char text[400];
  char* end = kvf_text::WriteFixed(text, text + sizeof text, value, decimals);
  return end ? std::string(text, end) : std::string("(none)");
}

// The largest double has 309 digits before the point. With a sign, the point and nine decimals
// that makes 320 characters, so 400 hold every value used here.
std::string Printf(double value, int decimals) {
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

TEST(FixedDecimal, WritesWhatPrintfWrites) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  // Exact ties are the hard part: 0.0625 and 0.1875 are exact in binary, and at three decimals
  // they round to the even digit, 0.062 and 0.188. Values such as 999.9995 sit beside a carry
  // through all their digits, and -1e-7 must keep its sign as "-0.0" at one decimal.
  const double cases[] = {0.0,
                          -0.0,
                          0.5,
                          -0.5,
                          0.0625,
                          0.1875,
                          -0.0625,
                          0.00049999,
                          0.0005,
                          0.00050001,
                          2.5,
                          3.5,
                          0.05,
                          0.15,
                          0.25,
                          0.35,
                          1.0005,
                          1.00049,
                          0.1925f,
                          0.19249999f,
                          123.4565,
                          -123.4565,
                          999.9995,
                          -999.9995,
                          99999.95,
                          1e-7,
                          -1e-7,
                          tiny,
                          -tiny,
                          1e-300,
                          7000.0,
                          30000.05f,
                          4294967296.5,
                          999999999.9999,
                          1e9,
                          -1e9,
                          1e15,
                          -1.5e300,
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (const double value : cases)
    for (int decimals = 1; decimals <= 9; ++decimals)
      EXPECT_EQ(Fast(value, decimals), Printf(value, decimals))
          << value << " with " << decimals << " decimals";
}

// Coordinates, heights and speeds of every size the build text holds, as
// floats and as doubles, and exact ties at every decimal count.
TEST(FixedDecimal, AgreesWithPrintfOnManyValues) {
  // The fixed seed makes a failure repeatable with the same standard library.
  std::mt19937_64 random(20261214);
  std::uniform_real_distribution<double> exponent(-12.0, 9.0);
  int mismatches = 0;
  // Stops after ten mismatches, so a broken writer does not flood the log.
  for (int i = 0; i < 200000 && mismatches < 10; ++i) {
    // Drawing the exponent evenly gives each power of ten the same share, where an even draw of
    // the value would hardly produce small numbers.
    double value = std::pow(10.0, exponent(random)) * ((random() & 1) ? -1.0 : 1.0);
    if (i % 3 == 0) value = static_cast<float>(value);
    // Rounds to a multiple of 1/4096. Such values can lie exactly halfway between two results, as
    // 0.25 does at one decimal, and those smaller than 1/8192 in size become signed zeros.
    if (i % 5 == 0) value = std::ldexp(std::round(std::ldexp(value, 12)), -12);  // many ties
    const int decimals = 1 + static_cast<int>(random() % 9);
    const std::string fast = Fast(value, decimals), printf = Printf(value, decimals);
    if (fast != printf) {
      ++mismatches;
      ADD_FAILURE() << std::hexfloat << value << " with " << decimals << ": " << fast << " against "
                    << printf;
    }
  }
}

TEST(FixedDecimal, WritesNothingUsableWhenTheTextDoesNotFit) {
  char text[8];
  std::memset(text, 'x', sizeof text);
  // "-123.457" takes eight characters, so seven must give null, while eight are filled to the last
  // one and leave no room for a terminator. That is why the string below is built with an explicit
  // length.
  EXPECT_EQ(kvf_text::WriteFixed(text, text + 7, -123.4565, 3), nullptr);
  EXPECT_EQ(kvf_text::WriteFixed(text, text + 8, -123.4565, 3), text + 8);
  EXPECT_EQ(std::string(text, 8), "-123.457");
  EXPECT_EQ(kvf_text::WriteFixed(text, text + 8, 1e300, 1), nullptr);
}

// Whether ReadFloat reads text as strtof does: the same bits and the same
// end.
void ExpectReadsAsStrtof(const std::string& text) {
  char* fastEnd = nullptr;
  char* slowEnd = nullptr;
  const float fast = kvf_text::ReadFloat(text.c_str(), &fastEnd);
  const float slow = std::strtof(text.c_str(), &slowEnd);
  // Comparing bits tells -0 from 0 and lets equal NaNs match, which == on floats would do for
  // neither.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(fast), std::bit_cast<std::uint32_t>(slow)) << text;
  EXPECT_EQ(fastEnd - text.c_str(), slowEnd - text.c_str()) << text;
}

TEST(FixedDecimal, ReadsWhatStrtofReads) {
  // The end matters as much as the value: "12.345 Y" stops after six characters and "1.2.3" after
  // three, while "." and "-" hold no number and leave the end at the start. 16777217 is the first
  // whole number a float cannot hold.
  for (const char* text : {"0",
                           "-0",
                           "-0.000",
                           "+1.5",
                           "12.345 Y",
                           "5.",
                           ".5",
                           "-.25F",
                           ".",
                           "-",
                           "",
                           " 1.5",
                           "1e3",
                           "1.5E-2",
                           "0x1A",
                           "inf",
                           "NAN",
                           "16777216",
                           "16777217",
                           "167772161",
                           "0.00000000001",
                           "1.0000000001",
                           "99999.9999",
                           "0.1",
                           "0.3",
                           "1234567.8",
                           "00000012.5",
                           "1.2.3",
                           "7-"}) {
    ExpectReadsAsStrtof(text);
  }
}

// Every number the build text's writer makes reads back as strtof reads it.
TEST(FixedDecimal, ReadsWhatTheWriterWritesAsStrtofDoes) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> coordinate(-2000.0, 2000.0);
  for (int i = 0; i < 200000; ++i) {
    // The first 20000 values walk from -10.000 to 9.999 in steps of 0.001; the rest are random
    // coordinates. The decimals cycle through 1 to 4 in both parts.
    const double value = i < 20000 ? (i - 10000) / 1000.0 : coordinate(random);
    const int decimals = 1 + i % 4;
    ExpectReadsAsStrtof(Fast(value, decimals) + " Y");
  }
}

}  // namespace fixed_decimal_test
