#include "app/adapters/system/QRNPropertyList.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QPointF>
#include <QTimeZone>

namespace {

TEST(QRNPropertyListTest, WrittenDictionaryReadsBackValueForValue) {
  QVariantMap nested;
  nested.insert(QStringLiteral("inner"), QStringLiteral("ü text <&>"));
  const QVariantMap original = {
      {QStringLiteral("flag"), true},
      {QStringLiteral("off"), false},
      {QStringLiteral("count"), 3},
      {QStringLiteral("negative"), -42},
      {QStringLiteral("big"), qint64(1) << 40},
      {QStringLiteral("real"), 2.5},
      {QStringLiteral("text"), QStringLiteral("VRD")},
      {QStringLiteral("data"), QByteArray("\x00\x01\xff", 3)},
      {QStringLiteral("date"), QDateTime(QDate(2020, 2, 29), QTime(12, 30, 15), QTimeZone::utc())},
      {QStringLiteral("list"), QVariantList{QStringLiteral("en"), 7}},
      {QStringLiteral("dict"), nested},
  };
  QByteArray xml;
  ASSERT_TRUE(QRNWritePropertyListXml(original, xml));
  EXPECT_TRUE(xml.contains("<!DOCTYPE plist")) << xml.constData();
  EXPECT_TRUE(xml.contains("<plist version=\"1.0\">"));

  QVariantMap read;
  ASSERT_TRUE(QRNReadPropertyListDictionary(xml, read));
  ASSERT_EQ(read.keys(), original.keys());
  EXPECT_EQ(read[QStringLiteral("flag")], QVariant(true));
  EXPECT_EQ(read[QStringLiteral("off")].typeId(), QMetaType::Bool);
  EXPECT_EQ(read[QStringLiteral("count")].toLongLong(), 3);
  EXPECT_EQ(read[QStringLiteral("negative")].toLongLong(), -42);
  EXPECT_EQ(read[QStringLiteral("big")].toLongLong(), qint64(1) << 40);
  EXPECT_DOUBLE_EQ(read[QStringLiteral("real")].toDouble(), 2.5);
  EXPECT_EQ(read[QStringLiteral("text")].toString(), QStringLiteral("VRD"));
  EXPECT_EQ(read[QStringLiteral("data")].toByteArray(), QByteArray("\x00\x01\xff", 3));
  EXPECT_EQ(read[QStringLiteral("date")].toDateTime(), original[QStringLiteral("date")].toDateTime());
  EXPECT_EQ(read[QStringLiteral("list")].toList().at(0).toString(), QStringLiteral("en"));
  EXPECT_EQ(read[QStringLiteral("dict")].toMap().value(QStringLiteral("inner")).toString(),
            QStringLiteral("ü text <&>"));
}

TEST(QRNPropertyListTest, RefusesWhatIsNotADictionaryList) {
  QByteArray arrayRoot;
  {
    // A list whose root is an array: valid property list, wrong shape.
    arrayRoot =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><string>x</string>"
        "</array></plist>\n";
  }
  const QByteArray inputs[] = {QByteArray(), QByteArray("not a list at all"),
                               QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>"),
                               arrayRoot};
  for (const QByteArray& input : inputs) {
    QVariantMap read{{QStringLiteral("stale"), 1}};
    EXPECT_FALSE(QRNReadPropertyListDictionary(input, read)) << input.constData();
    EXPECT_TRUE(read.isEmpty());
  }
}

TEST(QRNPropertyListTest, ValueWithoutAPropertyListFormIsRefused) {
  QByteArray xml;
  EXPECT_FALSE(QRNWritePropertyListXml({{QStringLiteral("point"), QVariant(QPointF(1, 2))}}, xml));
}

}  // namespace
