/*
 * Recognises the print tab's menu entries by their localized titles and decides which are enabled.
 * The key lists serve keyForTitle(), while validateMenuItem() compares with keys of its own, so an
 * entry added to a list needs a case there too.
 */
#include "app/core/print/PrintTabMenuItems.h"

#include "app/core/base/LocalizedString.h"

namespace PrintTabMenuItems {

const QStringList& viewKeys() {
  static const QStringList keys{QStringLiteral("Zoom In"), QStringLiteral("Zoom Out"), QStringLiteral("3DPrev"),
                                QStringLiteral("Front"),   QStringLiteral("Side"),     QStringLiteral("Top"),
                                QStringLiteral("PrintPrg")};
  return keys;
}

const QStringList& toolsKeys() {
  static const QStringList keys{QStringLiteral("Paint"), QStringLiteral("Scale"), QStringLiteral("Rotate"),
                                QStringLiteral("Move")};
  return keys;
}

const QStringList& editKeys() {
  static const QStringList keys{QStringLiteral("Undo"), QStringLiteral("Redo"), QStringLiteral("Delete")};
  return keys;
}

bool titleMatches(const QString& title, const char* key) { return title == localizedString(key); }

std::optional<QString> keyForTitle(const QString& title) {
  // The lists are searched in the order View, Tools, Edit; should two keys share one interface
  // text, the first wins.
  for (const QStringList* keys : {&viewKeys(), &toolsKeys(), &editKeys()}) {
    for (const QString& key : *keys) {
      if (titleMatches(title, key.toUtf8().constData())) return key;
    }
  }
  return std::nullopt;
}

bool validateMenuItem(const QString& title, const MenuState& state) {
  // An entry whose action the tab does not answer is shown disabled
  // without being asked.
  if (!state.actionAnswered) return false;
  auto matchesAny = [&](std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
      if (titleMatches(title, key)) return true;
    }
    return false;
  };
  // Must come before the single tests below: a selection enables Delete even while the toolbar's
  // button is off. Without a selection, Delete falls through to that button's state, and Move,
  // Rotate and Scale reach the final false.
  if (state.areObjectsSelected && matchesAny({"Move", "Rotate", "Scale", "Delete"})) return true;
  if (matchesAny({"Paint", "Zoom In", "Zoom Out", "3DPrev", "Front", "Side", "Top", "PrintPrg"})) return true;
  if (titleMatches(title, "Redo")) return state.isRedoEnabled;
  if (titleMatches(title, "Undo")) return state.isUndoEnabled;
  if (titleMatches(title, "Delete")) return state.deleteButtonEnabled;
  return false;
}

}  // namespace PrintTabMenuItems
