/*
 * Feeds creationRecordFromDetails() a small details object with one Category value at a time and
 * checks that a value no signed 64-bit integer can hold leaves the category unset while the
 * reference is still read.
 */
#include "app/adapters/cloud/CreationDetailsReader.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

CloudCreationRecord read(const char* basicInfo) {
  const QByteArray json = QByteArray(R"({"Reference":"R1","BasicInfo":)") + basicInfo + "}";
  return creationRecordFromDetails(QJsonDocument::fromJson(json).object());
}

// Numbers come as JSON numbers or as texts; one that no integer holds (an
// infinity, NaN, beyond 64 bits) is left out, never converted.
TEST(CreationDetailsReaderTest, NumbersOutsideTheIntegersAreLeftOut) {
  struct Case {
    const char* basicInfo;
    std::optional<qint64> category;
  };
  // The fraction is cut off towards zero, so -3.9 gives -3. 9223372036854775808 is 2^63, one more
  // than the largest qint64, and "9.3e18" lies above that limit too.
  const Case cases[] = {
      {R"({"Category":12})", 12},
      {R"({"Category":" 7 "})", 7},
      {R"({"Category":-3.9})", -3},
      {R"({"Category":"inf"})", std::nullopt},
      {R"({"Category":"-inf"})", std::nullopt},
      {R"({"Category":"nan"})", std::nullopt},
      {R"({"Category":1e300})", std::nullopt},
      {R"({"Category":9223372036854775808})", std::nullopt},
      {R"({"Category":"9.3e18"})", std::nullopt},
      {R"({"Category":"x"})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.basicInfo);
    const CloudCreationRecord model = read(c.basicInfo);
    EXPECT_EQ(model.modelReference.value_or(QString()), QStringLiteral("R1"));
    EXPECT_EQ(static_cast<const std::optional<qint64>&>(model.modelCategoryId), c.category);
  }
}

}  // namespace
