/*
 * Checks how a record parsed from the cloud service reaches a shelf row: how its texts are read as
 * flags, and how copying, updating and populating treat values the row already has.
 */
#include "app/core/shelf/QRNParsedModel.h"

#include <gtest/gtest.h>

namespace {

TEST(QRNParsedModelTest, TruthValueOfAServiceText) {
  // These cases fit a reading that skips blanks, one sign and any zeros, then judges a single
  // character. " -0t" arrives at "t" and is true; below, "+-1" stops at the second sign and "0x1"
  // at the "x", so both are false.
  for (const char* yes : {"true", "1", "  Yes", "T", "9x", "-1", "+1", "007", " -0t"}) {
    EXPECT_TRUE(QRNParsedModel::truthValue(QString::fromLatin1(yes))) << yes;
  }
  for (const char* no : {"false", "0", "", "   ", "no", "-0", "+-1", "000", "0x1"}) {
    EXPECT_FALSE(QRNParsedModel::truthValue(QString::fromLatin1(no))) << no;
  }
}

TEST(QRNParsedModelTest, CopyMakesACloudRowOfTheFileKind) {
  QRNParsedModel parsed;
  parsed.modelName = QStringLiteral("Cup");
  parsed.modelFileName = QStringLiteral("x.zpb");
  parsed.modelFileSize = QStringLiteral("123456");
  QRNModel row;
  row.modelURLTiny = QStringLiteral("https://old/tiny.png");
  parsed.copyContentToQRNModel(row);
  EXPECT_EQ(row.modelFileSize, QStringLiteral("123456"));
  // No thumbnail record: the image links are cleared.
  EXPECT_FALSE(row.modelURLTiny.has_value());
  // "zpb" is a print file the shelf cannot show: no picture will come.
  EXPECT_EQ(row.fileType, 1);
  EXPECT_EQ(row.isKorvoFile, true);
  EXPECT_EQ(row.isModelSupported, false);
  EXPECT_TRUE(row.isThumbnailGenerated);
  QRNModel korvo;
  parsed.modelFileName = QStringLiteral("x.korvo3");
  parsed.copyContentToQRNModel(korvo);
  EXPECT_EQ(korvo.isModelSupported, true);
  // A korvo3 file can be shown, so its picture is still to come and the flag stays false.
  EXPECT_FALSE(korvo.isThumbnailGenerated);
  EXPECT_EQ(korvo.isKorvoFile, true);
}

TEST(QRNParsedModelTest, UpdateKeepsTheRowsNameAndGeometryAndPopulateFillsZeros) {
  QRNParsedModel parsed;
  parsed.modelName = QStringLiteral("cloud name");
  parsed.geometryExtentsX = 99.0;
  parsed.supportedPrintOptions = QStringLiteral("korvo3");
  QRNModel row;
  row.modelName = QStringLiteral("mine");
  row.geometryExtentsX = 1.0;
  parsed.updateQRNModel(row);
  EXPECT_EQ(row.modelName, QStringLiteral("mine"));
  EXPECT_EQ(row.geometryExtentsX, 1.0);
  EXPECT_EQ(row.supportedPrintOptions, QStringLiteral("korvo3"));

  QRNParsedModel details;
  details.modelName = QStringLiteral("From the store");
  QRNModel downloaded;
  // The record has no file name, so the row's own must survive, and isKorvoFile has to come from
  // that name.
  downloaded.modelFileName = QStringLiteral("d.korvo3");
  details.populateQRNModel(downloaded);
  EXPECT_EQ(downloaded.geometryExtentsY, 0.0);
  EXPECT_EQ(downloaded.geometryVolume, 0.0);
  EXPECT_EQ(downloaded.isKorvoFile, true);
  EXPECT_EQ(downloaded.modelFileName, QStringLiteral("d.korvo3"));
}

}  // namespace
