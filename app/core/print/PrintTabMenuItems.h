// The print tab's entries of the View, Tools and Edit menus, recognised by
// their titles, and which of them are enabled while the print tab is the
// menus' target.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace PrintTabMenuItems {

// The keys of the entries the print tab answers, by menu.
const QStringList& viewKeys();   // "Zoom In", "Zoom Out", "3DPrev", "Front", "Side", "Top", "PrintPrg"
const QStringList& toolsKeys();  // "Paint", "Scale", "Rotate", "Move"
const QStringList& editKeys();   // "Undo", "Redo", "Delete"

// Whether the title is the interface text of the key.
bool titleMatches(const QString& title, const char* key);
// The key an entry's title stands for, of all the keys above.
std::optional<QString> keyForTitle(const QString& title);

struct MenuState {
  bool areObjectsSelected = false;
  bool isUndoEnabled = false;
  bool isRedoEnabled = false;
  bool deleteButtonEnabled = false;  // the toolbar's delete button
  // Whether the tab answers the entry's action at all (Paint: nobody does).
  bool actionAnswered = true;
};

bool validateMenuItem(const QString& title, const MenuState& state);

}  // namespace PrintTabMenuItems
