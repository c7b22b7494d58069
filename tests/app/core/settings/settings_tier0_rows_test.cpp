/*
 * Checks which rows the settings menu's top level has for a printer kind given as a number, and
 * how tall it is. Each kind is looked up once and its rows are compared by title, then kind 0 is
 * examined for row types and children.
 */
#include "app/core/settings/SettingsTier0Rows.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

TEST(SettingsTier0RowsTest, RowsAndHeightFollowThePrinterKind) {
  struct Case {
    int kind;
    QStringList titles;
    int height;
  };
  const QStringList korvo{QStringLiteral("printSettings"), QStringLiteral("korvoinfo"), QStringLiteral("About")};
  for (const Case& c :
       {Case{0,
             {QStringLiteral("printSettings"), QStringLiteral("vrdkorvoinfo"), QStringLiteral("Recycle Statistics"),
              QStringLiteral("About")},
             160},
        Case{1, korvo, 120},
        Case{2, {QStringLiteral("printSettings"), QStringLiteral("offlienkorvoinfo"), QStringLiteral("About")}, 120}}) {
    const auto tier0 = SettingsTier0Rows::forPrinterKind(c.kind);
    ASSERT_TRUE(tier0) << c.kind;
    QStringList titles;
    for (const auto& row : tier0->rows) titles.append(row->title);
    // Without translations a key shows as itself.
    EXPECT_EQ(titles, c.titles) << c.kind;
    // The height is 40 for each row, so the extra statistics row of kind 0 makes it 160 instead of
    // 120.
    EXPECT_EQ(tier0->height, c.height) << c.kind;
  }
  const auto vrd = SettingsTier0Rows::forPrinterKind(0);
  EXPECT_EQ(vrd->rows[2]->type, 4);
  EXPECT_FALSE(vrd->rows[2]->hasChild);
  EXPECT_TRUE(vrd->rows[1]->hasChild);
  // Numbers outside 0 to 2 give an empty result, so callers must check it before use.
  EXPECT_FALSE(SettingsTier0Rows::forPrinterKind(3));
  EXPECT_FALSE(SettingsTier0Rows::forPrinterKind(-1));
}

}  // namespace
