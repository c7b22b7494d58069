/*
 * Decides which tab answers a main-menu entry and passes the entry's enabled state and its work on
 * to that tab. Entries sit in one list, each with a target that starts at None; updateMenuItems
 * runs takes() over the list and rewrites just the targets the shown tab takes. isEnabled and
 * perform then go from the entry to its target and from there to the registered answerer. Entries
 * have to be added before updateMenuItems runs, or they stay with None until a later call takes
 * them.
 */
#include "app/core/shell/MainMenuItems.h"

namespace {

bool isOneOf(const QString& value, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (value == QLatin1String(name)) return true;
  }
  return false;
}

bool isFileViewTools(const QString& menu) { return isOneOf(menu, {"File", "View", "Tools"}); }

bool takes(MainMenuItems::Target tab, const QString& menu, const QString& key) {
  using Target = MainMenuItems::Target;
  const bool title = key.isEmpty();
  switch (tab) {
    // Titles are left out here, so after the shelf and then the design tab the title of "File"
    // still answers to the shelf, while the entries under it answer to the design tab.
    case Target::Design:
      return isFileViewTools(menu) && !title;
    case Target::Shop:
      return isFileViewTools(menu);
    case Target::Shelf:
      return isFileViewTools(menu) || (menu == QLatin1String("Edit") && (title || key == QLatin1String("Delete")));
    case Target::Print:
      if (title || isFileViewTools(menu)) return true;
      return menu == QLatin1String("Edit") && isOneOf(key, {"Undo", "Redo", "Delete"});
    case Target::None:
      return false;
  }
  return false;
}

}  // namespace

const QList<MainMenuItems::EntryKey>& MainMenuItems::printTabEntries() {
  static const QList<EntryKey> entries{
      {"Edit", "Undo", "Ctrl+Z"},    {"Edit", "Redo", "Ctrl+Shift+Z"}, {"Edit", "Delete", "Del"},
      {"View", "Zoom In", "Ctrl++"}, {"View", "Zoom Out", "Ctrl+-"},   {"View", "3DPrev", nullptr},
      {"View", "Front", nullptr},    {"View", "Side", nullptr},        {"View", "Top", nullptr},
      {"View", "PrintPrg", nullptr}, {"Tools", "Paint", nullptr},      {"Tools", "Scale", nullptr},
      {"Tools", "Rotate", nullptr},  {"Tools", "Move", nullptr},
  };
  return entries;
}

MainMenuItems::Target MainMenuItems::targetForTab(int tab) {
  switch (tab) {
    case 0:
      return Target::Design;
    case 1:
      return Target::Shop;
    case 2:
      return Target::Shelf;
    case 3:
      return Target::Print;
    default:
      // Another index gives None, for which takes() refuses each entry, so updateMenuItems then
      // leaves all targets as they were.
      return Target::None;
  }
}

void MainMenuItems::addEntry(const QString& menu, const QString& key) {
  for (const Entry& entry : std::as_const(entries_)) {
    if (entry.menu == menu && entry.key == key) return;
  }
  entries_.append({menu, key, Target::None});
}

void MainMenuItems::setAnswerer(Target target, MenuAnswerer* answerer) {
  answerers_.insert(static_cast<int>(target), answerer);
}

void MainMenuItems::updateMenuItems(Target tab) {
  for (Entry& entry : entries_) {
    if (takes(tab, entry.menu, entry.key)) entry.target = tab;
  }
}

MainMenuItems::Target MainMenuItems::targetOf(const QString& menu, const QString& key) const {
  for (const Entry& entry : entries_) {
    if (entry.menu == menu && entry.key == key) return entry.target;
  }
  return Target::None;
}

bool MainMenuItems::isEnabled(const QString& menu, const QString& key) const {
  const Target target = targetOf(menu, key);
  // Before any tab took them the menus' titles are enabled, their entries
  // not: nobody answers them yet.
  if (target == Target::None) return key.isEmpty();
  // A tab that answers nothing (the web tabs) disables what it takes.
  const MenuAnswerer* answerer = answerers_.value(static_cast<int>(target));
  if (!answerer || !answerer->answersMenuItem(menu, key)) return false;
  return answerer->validatesMenuItem(menu, key);
}

void MainMenuItems::perform(const QString& menu, const QString& key) {
  if (!isEnabled(menu, key)) return;
  // An untaken title counts as enabled although its target is None, so the answerer can still be
  // null here and has to be tested.
  if (MenuAnswerer* answerer = answerers_.value(static_cast<int>(targetOf(menu, key))))
    answerer->performMenuItem(menu, key);
}
