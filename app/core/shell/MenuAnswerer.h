// What a tab answers of the main menu's entries it has taken: whether it
// answers an entry at all, whether an entry it answers is enabled now, and
// the entry's work. The tab's page implements it and registers it with the
// window's main menu (MainMenuItems) for as long as it lives. Entries are
// named by their menu's key ("File", "Edit", "View", "Tools") and their own;
// an empty key stands for the menu's title. Main thread only.
#pragma once

#include <QString>

class MenuAnswerer {
 public:
  virtual ~MenuAnswerer() = default;
  virtual bool answersMenuItem(const QString& menu, const QString& key) const = 0;
  // Asked only of an entry the tab answers; enabled unless it says no.
  virtual bool validatesMenuItem(const QString& /*menu*/, const QString& /*key*/) const { return true; }
  virtual void performMenuItem(const QString& menu, const QString& key) = 0;
};
