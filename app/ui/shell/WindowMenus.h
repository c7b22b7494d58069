// The main window's menu bar: the application's own menu (about, settings,
// quit), File, Edit, View and Tools, whose entries the tab shown answers
// (MainMenuItems), and the help menu. Made with the window; what is enabled
// is asked again each time a menu opens. Main thread only.
#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

#include "app/core/shell/MainMenuItems.h"
#include "app/core/shell/MenuAnswerer.h"

class MainWindowShell;
class QAction;
class QMainWindow;
class QMenu;

class WindowMenus : public QObject, private MenuAnswerer {
  Q_OBJECT
 public:
  // What the application's "About" and the help menu's entry show.
  struct Actions {
    std::function<void()> showAbout;
    std::function<void()> showHelp;
  };

  // The window outlives the menus.
  WindowMenus(MainWindowShell& window, Actions actions);

  // Fills the window's menu bar; the Quit action works from anywhere in
  // the application.
  void build(QMainWindow& window);

  MainMenuItems& mainMenuItems() { return mainMenuItems_; }
  QMenu* applicationMenu() const { return applicationMenu_; }
  QMenu* helpMenu() const { return helpMenu_; }
  QMenu* mainMenu(const QString& menuKey) const;
  // An entry of a menu: triggering it does the work of the tab it answers
  // to (none until a tab shown takes it); its enabled state follows
  // refresh.
  void addMainMenuEntry(const QString& menuKey, const QString& key, QAction* action);
  // The window's entry of a menu by its key; none when there is none.
  QAction* mainMenuAction(const QString& menuKey, const QString& key) const;
  void refresh();

 private:
  // MenuAnswerer: the shelf's entries (adding and exporting files, and the
  // menus' titles), done by the shelf's page.
  bool answersMenuItem(const QString& menu, const QString& key) const override;
  bool validatesMenuItem(const QString& menu, const QString& key) const override;
  void performMenuItem(const QString& menu, const QString& key) override;
  void buildApplicationMenu(QMainWindow& window);
  void buildMainMenu(QMainWindow& window);

  MainWindowShell& window_;
  Actions actions_;
  MainMenuItems mainMenuItems_;
  std::array<QMenu*, 4> mainMenus_{};
  QMenu* applicationMenu_ = nullptr;
  QMenu* helpMenu_ = nullptr;
  struct MainMenuEntry {
    QString menu;
    QString key;
    QPointer<QAction> action;
  };
  QList<MainMenuEntry> mainMenuEntries_;
};
