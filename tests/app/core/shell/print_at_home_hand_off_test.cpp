/*
 * Checks how a page's print request reaches the target set on PrintAtHomeHandOff. A request that
 * combinePrintAtHome made from JSON passes its own dictionary on, while one built from single
 * fields has the keys filled from them.
 */
#include <gtest/gtest.h>

#include "app/core/shell/PrintAtHomeHandOff.h"

TEST(PrintAtHomeHandOffTest, PagesDictionaryGoesAsItIsOtherwiseTheGettersFillTheKeys) {
  PrintAtHomeHandOff handOff;
  PrintAtHomeRequest beforeTarget{
      QStringLiteral("https://x/a.stl"), QStringLiteral("Now"), QStringLiteral("a.stl"), {}, false};
  handOff.printAtHome(beforeTarget);  // no receiver yet: dropped, nothing breaks

  struct Recording : PrintAtHomeTarget {
    void printAtHome(const QVariantMap& dict) override { handed.append(dict); }
    QList<QVariantMap> handed;
  } target;
  QList<QVariantMap>& handed = target.handed;
  handOff.setTarget(&target);
  const PrintAtHomeRequest fromJson = combinePrintAtHome(
      QString(), QString(), QString(),
      QStringLiteral(
          R"({"print_action":"Later","item_reference":"r1","creation_name":"b.stl","download_url":"https://x/b"})"));
  handOff.printAtHome(fromJson);
  handOff.printAtHome(beforeTarget);

  // Two and not three: the request sent before setTarget is not kept for later, and the second
  // entry comes from sending it again.
  ASSERT_EQ(handed.size(), 2);
  EXPECT_EQ(handed[0].value(QStringLiteral("item_reference")).toString(), QStringLiteral("r1"));
  EXPECT_EQ(handed[0].value(QStringLiteral("print_action")).toString(), QStringLiteral("Later"));
  EXPECT_EQ(handed[1].value(QStringLiteral("print_action")).toString(), QStringLiteral("Now"));
  EXPECT_EQ(handed[1].value(QStringLiteral("creation_name")).toString(), QStringLiteral("a.stl"));
  EXPECT_EQ(handed[1].value(QStringLiteral("download_url")).toString(), QStringLiteral("https://x/a.stl"));
  // A request built from fields has no item reference, so the key is left out, not set to an empty
  // value.
  EXPECT_FALSE(handed[1].contains(QStringLiteral("item_reference")));
}
