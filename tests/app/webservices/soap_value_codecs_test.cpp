// The texts of every value kind, written and read.
#include <gtest/gtest.h>

#include <QTimeZone>

#include <cmath>
#include <limits>

#include "app/webservices/runtime/SoapValueCodecs.h"

namespace {

TEST(SoapValueCodecs, TextIsUnescapedOnceMoreWhenRead) {
  struct Case {
    const char* characterData;  // as the XML parser gives it
    const char* expected;
  };
  // The ampersand pass runs once and does not look again at what it produced: &amp;amp; becomes
  // &amp; and stays so, while &amp;lt; becomes &lt; and is then turned into < by a later pass. A
  // lone ampersand is kept.
  const Case cases[] = {
      {"plain", "plain"}, {"&lt;b&gt;", "<b>"},   {"&quot;q&quot; &apos;a&apos;", "\"q\" 'a'"},
      {"&amp;lt;", "<"},  // "&amp;" first, then the four
      {"a & b", "a & b"}, {"&amp;amp;", "&amp;"}, {"caf\xc3\xa9", "caf\xc3\xa9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SoapCodecs::unescapeText(c.characterData), QString::fromUtf8(c.expected)) << c.characterData;
  }
}

TEST(SoapValueCodecs, NumbersAreWrittenAsDecimalsThatReadBack) {
  struct Case {
    double value;
    const char* text;
  };
  // Negative zero loses its sign in the text, and the read-back check still holds because 0 equals
  // -0.0. Doubles of the size of 123456789012345678 lie 16 apart, so the literal is already stored
  // as 123456789012345680 and nothing is lost in writing.
  const Case cases[] = {{0, "0"},
                        {-0.0, "0"},
                        {7, "7"},
                        {-42, "-42"},
                        {1.5, "1.5"},
                        {0.1, "0.1"},
                        {123456789012345678.0, "123456789012345680"},
                        {-2.25e-7, "-2.25e-07"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SoapCodecs::numberText(c.value), QByteArray(c.text)) << c.text;
    EXPECT_EQ(SoapCodecs::readNumber(c.text), c.value) << c.text;
  }
}

TEST(SoapValueCodecs, NumbersAreReadFromTheirLeadingDecimalPart) {
  struct Case {
    const char* text;
    double expected;
  };
  // Reading stops at the first character that cannot continue a decimal: 1e has no exponent digits
  // and gives 1, 0x10 stops at the x and gives 0. 9007199254740993 is 2^53 + 1, which a double
  // cannot hold, so it rounds to 2^53. Overflow gives infinity, yet the word inf gives 0.
  const Case cases[] = {
      {"", 0},
      {"abc", 0},
      {"12abc", 12},
      {"  12abc", 12},
      {"\n\t-3.5x", -3.5},
      {"+4", 4},
      {"1e3", 1000},
      {"1e", 1},
      {".5", 0.5},
      {"-", 0},
      {"- 1", 0},
      {"inf", 0},
      {"nan", 0},
      {"0x10", 0},
      {"9007199254740993", 9007199254740992.0},
      {"1e400", std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) EXPECT_EQ(SoapCodecs::readNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(SoapValueCodecs, BooleansAreOnlyTrueAndFalse) {
  EXPECT_EQ(SoapCodecs::readBoolean("true"), SoapBoolean(true));
  EXPECT_EQ(SoapCodecs::readBoolean("false"), SoapBoolean(false));
  // Even 1 and 0, which XML Schema allows for booleans, are refused, and leading space is not
  // skipped as it is for numbers.
  for (const char* other : {"1", "0", "True", "FALSE", " true", "yes", ""}) {
    EXPECT_FALSE(SoapCodecs::readBoolean(other)) << other;
  }
  EXPECT_EQ(SoapBoolean(true).text(), "true");
  EXPECT_EQ(SoapBoolean(false).text(), "false");
}

TEST(SoapValueCodecs, DateTimesAreWrittenInUtcWithWholeSeconds) {
  // The fraction is cut off, not rounded: 789 ms would otherwise turn 13:45:00 into 13:45:01.
  const QDateTime withFraction(QDate(2014, 5, 6), QTime(13, 45, 0, 789), QTimeZone::utc());
  EXPECT_EQ(SoapCodecs::dateTimeText(withFraction), "2014-05-06T13:45:00Z");
  const QDateTime eastOfUtc(QDate(2014, 5, 6), QTime(1, 2, 3), QTimeZone(2 * 3600));
  EXPECT_EQ(SoapCodecs::dateTimeText(eastOfUtc), "2014-05-05T23:02:03Z");
}

TEST(SoapValueCodecs, DateTimesAreReadAsIso8601) {
  const QDateTime utc(QDate(2014, 5, 6), QTime(13, 45, 0), QTimeZone::utc());
  struct Case {
    const char* text;
    QDateTime expected;
  };
  // Comparison is by instant, to the millisecond, so the .123 case passes only because the
  // fraction is dropped. Offsets are subtracted: 15:45+02:00 and 08:45-05 are both 13:45 UTC. A
  // text without a zone is local time, and missing parts start at zero. Day 126 is 6 May, as
  // January to April 2014 have 120 days.
  const Case cases[] = {
      {"2014-05-06T13:45:00Z", utc},
      {"  2014-05-06T13:45:00.123Z", utc},
      {"2014-05-06 13:45:00Z", utc},
      {"2014-05-06T15:45:00+02:00", utc},
      {"2014-05-06T15:45+0200", utc},
      {"2014-05-06T08:45:00-05", utc},
      {"2014-05-06T13:45:00", QDateTime(QDate(2014, 5, 6), QTime(13, 45, 0), Qt::LocalTime)},
      {"2014-05-06", QDateTime(QDate(2014, 5, 6), QTime(0, 0), Qt::LocalTime)},
      {"2014-05-06T13", QDateTime(QDate(2014, 5, 6), QTime(13, 0), Qt::LocalTime)},
      // Week and ordinal dates of the same day.
      {"2014-W19-2", QDateTime(QDate(2014, 5, 6), QTime(0, 0), Qt::LocalTime)},
      {"2014-126", QDateTime(QDate(2014, 5, 6), QTime(0, 0), Qt::LocalTime)},
      {"2014-W19-2T13:45:00Z", utc},
      {"2014-126T15:45:00+02:00", utc},
      {"2014-W19", QDateTime(QDate(2014, 5, 5), QTime(0, 0), Qt::LocalTime)},
      // Week 1 may begin in the year before; 2015 has a week 53.
      {"2014-W01-1", QDateTime(QDate(2013, 12, 30), QTime(0, 0), Qt::LocalTime)},
      {"2015-W53-7", QDateTime(QDate(2016, 1, 3), QTime(0, 0), Qt::LocalTime)},
      {"2016-366", QDateTime(QDate(2016, 12, 31), QTime(0, 0), Qt::LocalTime)},
  };
  for (const Case& c : cases) {
    const auto read = SoapCodecs::readDateTime(c.text);
    ASSERT_TRUE(read) << c.text;
    EXPECT_EQ(*read, c.expected) << c.text;
  }
  // The limits depend on the year: 2014 has 52 weeks and 365 days, so W53 and day 366 fail here
  // although 2015-W53 and 2016-366 are read above.
  for (const char* bad : {"", "yesterday", "2014-13-01", "2014-02-30", "14-05-06", "2014-05-06T25:00:00Z", "2014-W53-1",
                          "2014-W00-1", "2014-W19-8", "2014-000", "2014-366", "2014-W1"}) {
    EXPECT_FALSE(SoapCodecs::readDateTime(bad)) << bad;
  }
}

TEST(SoapValueCodecs, Base64IsStrictAboutItsAlphabetOnly) {
  EXPECT_EQ(SoapCodecs::base64Text(QByteArray()), "");
  EXPECT_EQ(SoapCodecs::base64Text("a"), "YQ==");
  EXPECT_EQ(SoapCodecs::base64Text("ab"), "YWI=");
  // The length is given because the data ends in a zero byte, at which a plain C string would be
  // cut.
  EXPECT_EQ(SoapCodecs::base64Text(QByteArray("\xff\xfe\x00", 3)), "//4A");
  struct Case {
    const char* text;
    const char* bytes;  // nullptr: nothing
  };
  // White space and padding are skipped wherever they stand, so =Y=Q= reads as YQ. Five letters
  // fail because the last one carries only 6 bits, too few for a byte. Blank input is a present
  // but empty value, and the URL alphabet's - and _ are refused.
  const Case cases[] = {
      {"YWJj", "abc"},   {"YWI=", "ab"},           {"YWI", "ab"},       {"Y W\nJ\tj", "abc"},
      {"YQ==\n", "a"},   {"=Y=Q=", "a"},           {"   ", ""},         {"YWJjZ", nullptr},
      {"YW*j", nullptr}, {"YW\xc3\xa9j", nullptr}, {"YWJj-_", nullptr},
  };
  for (const Case& c : cases) {
    const auto read = SoapCodecs::readBase64(c.text);
    if (c.bytes == nullptr) {
      EXPECT_FALSE(read) << c.text;
    } else {
      ASSERT_TRUE(read) << c.text;
      EXPECT_EQ(*read, QByteArray(c.bytes)) << c.text;
    }
  }
}

}  // namespace
