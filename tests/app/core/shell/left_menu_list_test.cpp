/*
 * Checks the left menu in its two forms, a design panel whose checked rows build a feed link and a
 * store menu whose category rows open links, along with the rules that sort a link by its target.
 * The list tests fill the list, call refresh() and then read or select rows. Links reach the
 * delegate only once the event loop has run, so settle() stands between a selection and the checks
 * on it, while links for other hosts land in the opener's list.
 */
#include "app/core/shell/LeftMenuList.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "app/core/shell/StoreLinks.h"

namespace {

// The feed address already has a query, so the selection is expected to be joined on with "&" and
// not "?".
const QString kFeed = QStringLiteral("https://store.example.test/feed?env=prod");

struct LeftMenuRecorder : LeftMenuViewDelegate {
  void linkToRefresh(const QString& link) override { links.append(link); }
  void mouseDownLeftMenuView() override { ++mouseDowns; }
  QStringList links;
  int mouseDowns = 0;
};

LeftMenuFilters filter(const char* id, bool checked = false) {
  LeftMenuFilters made;
  made.filterID = QString::fromLatin1(id);
  made.fileterValue = QStringLiteral("Filter ") + made.filterID;
  made.isChecked = checked;
  return made;
}

LeftMenuCategories category(const char* id, const char* url = "", bool checked = false) {
  LeftMenuCategories made;
  made.CategoryID = QString::fromLatin1(id);
  made.CategoryValue = QStringLiteral("Category ") + made.CategoryID;
  made.CategoryUrl = QString::fromLatin1(url);
  made.isChecked = checked;
  return made;
}

class LeftMenuListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.setDelegate(&delegate);
    // Replaces the opener with a recorder, so a link meant for the browser ends up as text in
    // opened.
    list.setExternalLinkOpener([this](const QUrl& url) { opened.append(url.toString()); });
  }

  // Lets the links handed on after the calls arrive.
  void settle() { QCoreApplication::processEvents(); }

  // Declared before list, which is constructed from it; members are initialised in the order of
  // declaration.
  FixedStoreLinks links{kFeed, {QStringLiteral("store.example.test")}};
  LeftMenuList list{links};
  LeftMenuRecorder delegate;
  QStringList opened;
};

TEST_F(LeftMenuListTest, DesignPanelHasBothHeadersAndTheStoreMenuOnlyTheCategoriesOne) {
  list.populateFiltersWithArray({filter("F1"), filter("F2")});
  list.populateCategoriesWithArray({category("C1")});
  list.refresh();
  // Two headers, two filters and one category make 5 rows, with the second header at row 3. The
  // store menu drops the "Filters" header, which leaves 4 and moves F1 up to row 0.
  ASSERT_EQ(list.numberOfRows(), 5);
  EXPECT_EQ(list.cellForRow(0).text, QStringLiteral("Filters"));
  EXPECT_EQ(list.cellForRow(3).text, QStringLiteral("Categories"));
  EXPECT_EQ(list.heightOfRow(0), 17);
  EXPECT_EQ(list.heightOfRow(1), 33);
  EXPECT_TRUE(list.cellForRow(1).showsCheckButton);

  list.setIsHamburger(true);
  list.refresh();
  ASSERT_EQ(list.numberOfRows(), 4);
  EXPECT_EQ(list.cellForRow(0).text, QStringLiteral("Filter F1"));
  EXPECT_TRUE(list.cellForRow(0).showsArrow);
  EXPECT_FALSE(list.cellForRow(0).showsCheckButton);

  list.populateFiltersWithArray({});
  list.populateCategoriesWithArray({});
  list.refresh();
  EXPECT_EQ(list.numberOfRows(), 0);
}

TEST_F(LeftMenuListTest, CheckedFiltersThenCategoriesMakeTheDesignFeedLink) {
  list.populateFiltersWithArray({filter("F1", true), filter("F2"), filter("F3")});
  list.populateCategoriesWithArray({category("C1"), category("C2")});
  list.refresh();
  // The rows are header 0, F1 to F3 at 1 to 3, header 4, C1 and C2 at 5 and 6, so 7 is the first
  // index past the end.
  list.selectRow(7);  // nothing: beyond the list
  list.selectRow(0);  // nothing: a header
  settle();
  EXPECT_TRUE(delegate.links.isEmpty());

  // Both rows are selected before events are processed, yet two links arrive: each holds the
  // states at its own selection, so the first has F1,F3 and lacks C2.
  list.selectRow(3);  // F3 on
  list.selectRow(6);  // C2 on
  settle();
  ASSERT_EQ(delegate.links.size(), 2);
  EXPECT_EQ(delegate.links[0], kFeed + QStringLiteral("&type=nimra&data=F1,F3"));
  EXPECT_EQ(delegate.links[1], kFeed + QStringLiteral("&type=nimra&data=F1,F3,C2"));
  EXPECT_EQ(list.fileterSwitchStates(), (QStringList{"ON", "OFF", "ON"}));
  EXPECT_EQ(list.categoriesSwitchStates(), (QStringList{"OFF", "ON"}));

  // Everything off again: the bare link.
  list.selectRow(1);
  list.selectRow(3);
  list.selectRow(6);
  settle();
  // Each of the three selections sends a link of its own, with F3,C2 and then C2 still on after
  // the first two; only the last one is bare.
  EXPECT_EQ(delegate.links.back(), kFeed);
}

TEST_F(LeftMenuListTest, LinkBuilderTakesOnlyExactlyOnAndEscapesEachId) {
  struct Case {
    QStringList filterStates, filterIDs, categoryStates, categoryIDs;
    QString data;
  };
  // "on" in lower case does not count, so F2 is left out. Ids are escaped one by one before
  // joining: the comma inside "x,y" becomes %2C, while the comma between two ids stays a
  // separator.
  const std::vector<Case> cases = {
      {{}, {}, {}, {}, QString()},
      {{"ON", "on"}, {"F1", "F2"}, {}, {}, "F1"},
      {{"OFF"}, {"F1"}, {"ON", "ON"}, {"C1", "C2"}, "C1,C2"},
      {{"ON"}, {"a&b"}, {"ON"}, {"x,y"}, "a%26b,x%2Cy"},
      {{"ON"}, {QString::fromUtf8("vasos é")}, {}, {}, "vasos%20%C3%A9"},
  };
  for (const Case& c : cases) {
    JavaScriptInterFace builder(links);
    struct Sink : JavaScriptInterfaceProtocal {
      void reloadLink(const QString& link) override { last = link; }
      QString last;
    } sink;
    builder.setDelegate(&sink);
    builder.leftMenuFileterOptionsSelected(c.filterStates, c.filterIDs);
    builder.leftMenuCategoriesOptionsSelected(c.categoryStates, c.categoryIDs);
    EXPECT_TRUE(sink.last.isEmpty()) << "handed on inside the call";
    // The filters and the categories come in separate calls, and the link seen after this holds
    // both. It must run within the loop body, while builder and sink still exist.
    QCoreApplication::processEvents();
    const QString expected = c.data.isEmpty() ? kFeed : kFeed + QStringLiteral("&type=nimra&data=") + c.data;
    EXPECT_EQ(sink.last, expected) << c.data.toStdString();
  }
}

TEST_F(LeftMenuListTest, StoreMenuOpensOnlyWebLinksAndOnlyServicePagesInTheTab) {
  list.setIsHamburger(true);
  list.populateFiltersWithArray({filter("F1")});
  list.populateCategoriesWithArray({
      category("C1", "https://store.example.test/c/vases"),
      category("C2", "file:///etc/passwd"),
      category("C3", "http://elsewhere.example.test/offer"),
      category("C4", "javascript:alert(1)"),
      category("C5", "/c/lamps"),
      category("C6", ""),
  });
  list.refresh();
  // Row 0 is F1, row 1 the "Categories" header and rows 2 to 7 are C1 to C6. The relative C5 is
  // completed with the store's host; C2, C4 and C6 reach neither list.
  for (int row = 0; row < list.numberOfRows(); ++row) list.selectRow(row);
  settle();
  EXPECT_EQ(delegate.links, (QStringList{"https://store.example.test/c/vases", "https://store.example.test/c/lamps"}));
  EXPECT_EQ(opened, (QStringList{"http://elsewhere.example.test/offer"}));
  EXPECT_EQ(list.fileterSwitchStates(), (QStringList{"OFF"}));  // a filter row does nothing here
}

TEST_F(LeftMenuListTest, BackgroundClickTellsTheDelegate) {
  // Unlike a link, the click arrives inside the call, so no settle() is needed.
  list.mouseDown();
  EXPECT_EQ(delegate.mouseDowns, 1);
}

TEST(StoreLinksTest, PageLinksGoToTheTabTheBrowserOrNowhere) {
  const FixedStoreLinks links(kFeed, {QStringLiteral("store.example.test"), QStringLiteral("cdn.example.test")});
  struct Case {
    const char* link;
    PageLinkTarget target;
  };
  // The scheme counts as well as the host: ftp is ignored even on a listed host. Hosts match as a
  // whole and without regard to case, so a longer name that merely starts with a listed one goes
  // to the browser.
  const Case cases[] = {
      {"https://store.example.test/cart", PageLinkTarget::StoreTab},
      {"HTTP://CDN.example.test/x", PageLinkTarget::StoreTab},
      {"https://store.example.test.evil.test/", PageLinkTarget::ExternalBrowser},
      {"https://other.example.test/", PageLinkTarget::ExternalBrowser},
      {"/relative/page", PageLinkTarget::StoreTab},
      {"file:///etc/hosts", PageLinkTarget::Ignored},
      {"ftp://store.example.test/", PageLinkTarget::Ignored},
      {"data:text/html,hi", PageLinkTarget::Ignored},
      {"", PageLinkTarget::Ignored},
  };
  for (const Case& c : cases) EXPECT_EQ(pageLinkTarget(QString::fromLatin1(c.link), links), c.target) << c.link;
}

}  // namespace
