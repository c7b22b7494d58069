// The application's main menu: which tab its entries answer to and whether
// each is enabled. The tab shown takes the entries it works with; an entry
// stays with its tab until another tab takes it. An entry is enabled when
// its tab answers it and the tab's own validation says yes; the design and
// store tabs answer nothing, so what they take is disabled while they show.
// Entries are named by their menu's key ("File", "Edit", "View", "Tools")
// and their own key; an empty key stands for the menu's title itself.
// Main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "app/core/shell/MenuAnswerer.h"

class MainMenuItems {
 public:
  enum class Target { None, Design, Shop, Shelf, Print };

  static Target targetForTab(int tab);

  // The entries the print tab works with, in menu order, by their menu's
  // key and their own, with their shortcuts.
  struct EntryKey {
    const char* menu;
    const char* key;
    const char* shortcut;
  };
  static const QList<EntryKey>& printTabEntries();

  // An entry of the menu; adding one twice keeps one. A new entry answers
  // to nobody until a tab takes it.
  void addEntry(const QString& menu, const QString& key);
  // The tab's answers to the entries it takes (none: the tab answers
  // nothing); the answerer stays registered until it is replaced.
  void setAnswerer(Target target, MenuAnswerer* answerer);

  // The tab's menu wiring: the design tab takes the entries of File, View
  // and Tools; the store tab those and the three menus' titles; the shelf
  // the three menus, their titles, the Edit menu's title and its "Delete";
  // the print tab every menu's title, the entries of File, View and Tools
  // and Edit's "Undo", "Redo" and "Delete".
  void updateMenuItems(Target tab);

  Target targetOf(const QString& menu, const QString& key = QString()) const;
  // Of what nobody has taken, the menus' titles are enabled.
  bool isEnabled(const QString& menu, const QString& key = QString()) const;
  // The entry's work, by the tab it answers to; nothing when disabled.
  void perform(const QString& menu, const QString& key);

 private:
  struct Entry {
    QString menu;
    QString key;
    Target target = Target::None;
  };

  QList<Entry> entries_;
  QHash<int, MenuAnswerer*> answerers_;
};
