/*
 * Checks that a variant map survives being written as an XML property list and read back, and that
 * the reader takes binary lists as well. The binary inputs are put together byte by byte: small
 * helpers encode single objects, and binaryList joins them and adds the offset table and trailer
 * that a reader needs to find them. The same helpers build the damaged and hostile lists, for
 * which the reader must return false and leave an empty map.
 */
#include "app/adapters/system/PropertyList.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QPointF>
#include <QTimeZone>

#include <vector>

namespace {

TEST(QRNPropertyListTest, WrittenDictionaryReadsBackValueForValue) {
  QVariantMap nested;
  // Holds a letter outside ASCII and the characters that XML must escape, one level down.
  nested.insert(QStringLiteral("inner"), QStringLiteral("ü text <&>"));
  // The values sit at the edges of their types: 1 shifted by 40 does not fit in 32 bits, and the
  // data holds a zero byte, so its length of 3 is given explicitly.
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
  // A QVariantMap keeps its keys sorted, so the two lists compare directly. Stopping here matters
  // because operator[] below would quietly add a default value for a missing key.
  ASSERT_EQ(read.keys(), original.keys());
  EXPECT_EQ(read[QStringLiteral("flag")], QVariant(true));
  // The type is checked because a missing value or a plain 0 would also convert to false.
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
  // In turn: nothing, plain text, XML that ends inside its dictionary, and the array root.
  const QByteArray inputs[] = {QByteArray(), QByteArray("not a list at all"),
                               QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>"),
                               arrayRoot};
  for (const QByteArray& input : inputs) {
    // The entry put in beforehand shows that a refusal clears the map instead of leaving old
    // content in it.
    QVariantMap read{{QStringLiteral("stale"), 1}};
    EXPECT_FALSE(QRNReadPropertyListDictionary(input, read)) << input.constData();
    EXPECT_TRUE(read.isEmpty());
  }
}

// A binary property list of the objects given, the first one its root;
// references are `refSize` bytes wide.
QByteArray binaryList(const std::vector<QByteArray>& objects, int refSize) {
  // The eight header bytes come first and offsets count from the start of the file, so the root
  // object is at offset 8.
  QByteArray out("bplist00");
  std::vector<qint64> offsets;
  for (const QByteArray& object : objects) {
    offsets.push_back(out.size());
    out += object;
  }
  const qint64 table = out.size();
  // The table starts after every object, so a width that holds its position holds each offset too.
  // The 8000-level list below has its table at 24013, which takes two bytes.
  const int offsetSize = table < 0x100 ? 1 : table < 0x10000 ? 2 : 4;
  // Writes the highest byte first: 24013 in two bytes becomes 5d cd.
  const auto bigEndian = [&out](quint64 value, int size) {
    for (int i = size - 1; i >= 0; --i) out += char((value >> (8 * i)) & 0xff);
  };
  for (const qint64 offset : offsets) bigEndian(static_cast<quint64>(offset), offsetSize);
  // The trailer is 32 bytes: six zeros, the two widths, then three eight-byte numbers for the
  // object count, the root's index and the table's position.
  out += QByteArray(6, '\0');
  out += char(offsetSize);
  out += char(refSize);
  bigEndian(objects.size(), 8);
  bigEndian(0, 8);
  bigEndian(static_cast<quint64>(table), 8);
  return out;
}

// A reference is an object's index in the list, not its byte offset, and its size must equal the
// refSize passed to binaryList.
QByteArray ref(int index, int size) {
  QByteArray bytes;
  for (int i = size - 1; i >= 0; --i) bytes += char((index >> (8 * i)) & 0xff);
  return bytes;
}
// The high half of the marker gives the kind and the low half the length, so "lang" starts with
// 0x54. This holds up to 14 characters, as 15 means that the length follows separately.
QByteArray ascii(const QByteArray& text) { return char(0x50 | text.size()) + text; }
QByteArray utf16(const QString& text) {
  // The length counts UTF-16 units and not bytes: a four-letter word gets 0x64 and then eight
  // bytes. The limit of 14 applies here too.
  QByteArray bytes(1, char(0x60 | text.size()));
  for (const QChar c : text) bytes += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xff));
  return bytes;
}
// {key: value} as the root dictionary, references one byte wide.
QByteArray oneEntry(const QByteArray& key, const QByteArray& value) {
  // 0xd1 is a dictionary with one pair; 1 and 2 are the indexes of the key and the value in the
  // list.
  return binaryList({QByteArray("\xd1\x01\x02", 3), key, value}, 1);
}

TEST(QRNPropertyListTest, BinaryListReadsLikeTheXmlOne) {
  QVariantMap read;
  ASSERT_TRUE(QRNReadPropertyListDictionary(oneEntry(ascii("lang"), utf16(QStringLiteral("d\u00e9j\u00e0"))), read));
  EXPECT_EQ(read, (QVariantMap{{QStringLiteral("lang"), QStringLiteral("d\u00e9j\u00e0")}}));
}

// Lists a user or another program may leave: a NUL in a text or a key, and
// lists nested far deeper than any settings list (libplist builds and frees
// its trees recursively). Each is refused, never the end of the program.
TEST(QRNPropertyListTest, CraftedListsAreRefused) {
  const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
  QByteArray deepBinary;
  {
    constexpr int kLevels = 8000;
    // References are two bytes wide because the indexes run up to 8001. The root's key is object 1
    // and its value, the outermost array, is object 2.
    std::vector<QByteArray> objects = {QByteArray(1, char(0xd1)) + ref(1, 2) + ref(2, 2), ascii("a")};
    for (int i = 0; i < kLevels; ++i) {
      // Level i is object 2 + i and holds object 3 + i. The last level, object 8001, is an empty
      // array, which ends the chain.
      objects.push_back(i + 1 < kLevels ? QByteArray(1, char(0xa1)) + ref(3 + i, 2) : QByteArray(1, char(0xa0)));
    }
    deepBinary = binaryList(objects, 2);
  }
  QByteArray deepXml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>";
  deepXml += QByteArray("<array>").repeated(8000) + QByteArray("</array>").repeated(8000) + "</dict></plist>";
  // An end tag inside a comment closes nothing: each level is a real one.
  QByteArray commentedXml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>";
  // The comment's text begins with a greater-than sign. A depth count that ended the comment there
  // would take the end tag after it as real and fall back a level on each repeat, never seeing the
  // 20000.
  commentedXml +=
      QByteArray("<array><!--></a>-->").repeated(20000) + QByteArray("</array>").repeated(20000) + "</dict></plist>";
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // The two bad references differ: index 7 lies past the three objects 0 to 2, while the array at
  // index 2 names itself and would never end if followed.
  const Case cases[] = {
      {"NUL in a text", oneEntry(ascii("a"), utf16(nul))},
      {"NUL in a key", oneEntry(utf16(nul), ascii("x"))},
      {"NUL byte in a one-byte text", oneEntry(ascii("a"), ascii(QByteArray("x\0y", 3)))},
      {"NUL in an XML text", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>x" +
                                 QByteArray(1, '\0') + "y</string></dict></plist>"},
      {"binary list nested 8000 deep", deepBinary},
      {"XML list nested 8000 deep", deepXml},
      {"XML list nested 20000 deep behind comments", commentedXml},
      {"reference past the objects", oneEntry(ascii("a"), QByteArray("\xa1\x07", 2))},
      {"array that holds itself",
       binaryList({QByteArray("\xd1\x01\x02", 3), ascii("a"), QByteArray("\xa1\x02", 2)}, 1)},
      {"trailer cut short", oneEntry(ascii("a"), ascii("b")).chopped(5)},
  };
  for (const Case& c : cases) {
    // The name identifies the case in a failure message; the bytes may hold NULs or run to
    // hundreds of kilobytes.
    SCOPED_TRACE(c.what);
    QVariantMap read{{QStringLiteral("stale"), 1}};
    EXPECT_FALSE(QRNReadPropertyListDictionary(c.bytes, read));
    EXPECT_TRUE(read.isEmpty());
  }
}

TEST(QRNPropertyListTest, ValueWithoutAPropertyListFormIsRefused) {
  QByteArray xml;
  // A point is none of the types a property list knows, so the writer must report failure rather
  // than drop the entry.
  EXPECT_FALSE(QRNWritePropertyListXml({{QStringLiteral("point"), QVariant(QPointF(1, 2))}}, xml));
}

}  // namespace
