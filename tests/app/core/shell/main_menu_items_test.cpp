// The main menu's entries follow the tab shown: the web tabs disable what
// they take, the shelf and the print tab answer theirs, and an entry no tab
// takes again stays with the tab that had it.
#include <gtest/gtest.h>

#include <QStringList>

#include "app/core/shell/MainMenuItems.h"

namespace {

using Target = MainMenuItems::Target;

struct Item {
  const char* menu;
  const char* key;
};

// The menus' titles and a few entries of each menu.
constexpr Item kItems[] = {{"File", ""},     {"File", "Add..."}, {"Edit", ""}, {"Edit", "Undo"},
                           {"Edit", "Copy"}, {"Edit", "Delete"}, {"View", ""}, {"View", "Zoom In"},
                           {"Tools", ""},    {"Tools", "Move"}};

// The entries' states as one text: "+" enabled, "-" disabled.
QString states(const MainMenuItems& items) {
  QString text;
  for (const Item& item : kItems) {
    text += items.isEnabled(QLatin1String(item.menu), QLatin1String(item.key)) ? QLatin1Char('+') : QLatin1Char('-');
  }
  return text;
}

// The print tab answers its View, Tools and Edit entries, undo not now;
// the shelf answers adding and deleting. Each records what it performs.
class PrintTabAnswers : public MenuAnswerer {
 public:
  explicit PrintTabAnswers(QStringList& performed) : performed_(performed) {}
  bool answersMenuItem(const QString& menu, const QString& key) const override {
    return key.isEmpty() || menu == QLatin1String("View") || menu == QLatin1String("Tools") ||
           key == QLatin1String("Undo") || key == QLatin1String("Delete");
  }
  bool validatesMenuItem(const QString&, const QString& key) const override { return key != QLatin1String("Undo"); }
  void performMenuItem(const QString&, const QString& key) override {
    performed_.append(QStringLiteral("print ") + key);
  }

 private:
  QStringList& performed_;
};

class ShelfAnswers : public MenuAnswerer {
 public:
  explicit ShelfAnswers(QStringList& performed) : performed_(performed) {}
  bool answersMenuItem(const QString&, const QString& key) const override {
    return key.isEmpty() || key == QLatin1String("Add...") || key == QLatin1String("Delete");
  }
  void performMenuItem(const QString&, const QString& key) override {
    performed_.append(QStringLiteral("shelf ") + key);
  }

 private:
  QStringList& performed_;
};

// The menu with the print tab's and the shelf's answers registered.
struct MenuWithTabs {
  explicit MenuWithTabs(QStringList* performed) : print(*performed), shelf(*performed) {
    for (const Item& item : kItems) items.addEntry(QLatin1String(item.menu), QLatin1String(item.key));
    items.setAnswerer(Target::Print, &print);
    items.setAnswerer(Target::Shelf, &shelf);
  }
  PrintTabAnswers print;
  ShelfAnswers shelf;
  MainMenuItems items;
};

TEST(MainMenuItemsTest, EntriesFollowTheTabShown) {
  QStringList performed;
  MenuWithTabs menu(&performed);
  MainMenuItems& items = menu.items;
  // Before any tab took them only the menus' titles are enabled.
  EXPECT_EQ(states(items), QStringLiteral("+-+---+-+-"));

  // Each row: the tab shown after the previous rows' tabs, and the states
  // in the order of kItems.
  struct Case {
    int tab;
    const char* expected;
  };
  const Case cases[] = {
      // Print: its View, Tools and Edit entries; Undo not now; nobody adds.
      {3, "+-+--+++++"},
      // Design: File, View and Tools entries disabled, their titles kept;
      // the Edit entries stay with the print tab.
      {0, "+-+--++-+-"},
      // Store: the three menus' titles as well.
      {1, "--+--+----"},
      // Shelf: its own entries; the print tab's it does not answer go dark.
      {2, "+++--++-+-"},
      // Print again takes everything back.
      {3, "+-+--+++++"},
  };
  for (const Case& c : cases) {
    items.updateMenuItems(MainMenuItems::targetForTab(c.tab));
    EXPECT_EQ(states(items), QLatin1String(c.expected)) << "tab " << c.tab;
  }
}

TEST(MainMenuItemsTest, AnEntryDoesTheWorkOfTheTabItAnswersToAndNothingWhenDisabled) {
  QStringList performed;
  MenuWithTabs menu(&performed);
  MainMenuItems& items = menu.items;
  items.updateMenuItems(Target::Print);
  items.perform(QStringLiteral("Edit"), QStringLiteral("Delete"));
  items.perform(QStringLiteral("Edit"), QStringLiteral("Undo"));  // disabled
  items.updateMenuItems(Target::Shelf);
  items.perform(QStringLiteral("Edit"), QStringLiteral("Delete"));
  items.perform(QStringLiteral("View"), QStringLiteral("Zoom In"));  // the shelf does not answer it
  items.updateMenuItems(Target::Shop);
  items.perform(QStringLiteral("File"), QStringLiteral("Add..."));
  EXPECT_EQ(performed, (QStringList{QStringLiteral("print Delete"), QStringLiteral("shelf Delete")}));
  EXPECT_EQ(items.targetOf(QStringLiteral("Edit"), QStringLiteral("Delete")), Target::Shelf);
  EXPECT_EQ(items.targetOf(QStringLiteral("Tools")), Target::Shop);
}

}  // namespace
