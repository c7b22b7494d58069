#include "app/ui/shell/WindowMenus.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/core/base/LocalizedString.h"
#include "app/ui/shell/MainWindowShell.h"

namespace {

// The main menu, by its keys.
const char* const kMainMenuKeys[] = {"File", "Edit", "View", "Tools"};

// The texts keep the main window's translation context.
QString menuText(const char* text) { return QCoreApplication::translate("AppWindowController", text); }

}  // namespace

WindowMenus::WindowMenus(MainWindowShell& window, Actions actions) : window_(window), actions_(std::move(actions)) {}

void WindowMenus::build(QMainWindow& window) {
  buildApplicationMenu(window);
  buildMainMenu(window);
}

void WindowMenus::buildApplicationMenu(QMainWindow& window) {
  // The Quit action asks as the close button does.
  auto* quit = new QAction(menuText("Quit Velmora Print"), &window);
  quit->setShortcut(QKeySequence::Quit);
  quit->setShortcutContext(Qt::ApplicationShortcut);
  connect(quit, &QAction::triggered, this, [this] { window_.closeThisWindow(); });
  window.addAction(quit);
  applicationMenu_ = window.menuBar()->addMenu(menuText("Velmora Print"));
  connect(applicationMenu_->addAction(menuText("About Velmora Print")), &QAction::triggered, this, [this] {
    if (actions_.showAbout) actions_.showAbout();
  });
  // The application's settings action: this window's settings panel.
  connect(applicationMenu_->addAction(localizedString("Settings")), &QAction::triggered, this,
          [this] { window_.showAppsettingView(); });
  applicationMenu_->addSeparator();
  applicationMenu_->addAction(quit);
}

void WindowMenus::buildMainMenu(QMainWindow& window) {
  QMenuBar* bar = window.menuBar();
  for (std::size_t at = 0; at < mainMenus_.size(); ++at) {
    const QString key = QLatin1String(kMainMenuKeys[at]);
    mainMenus_[at] = bar->addMenu(localizedString(kMainMenuKeys[at]));
    mainMenus_[at]->menuAction()->setData(key);
    mainMenuItems_.addEntry(key, QString());
    // What is enabled is asked again each time a menu opens.
    connect(mainMenus_[at], &QMenu::aboutToShow, this, &WindowMenus::refresh);
  }
  helpMenu_ = bar->addMenu(localizedString("Help"));
  connect(helpMenu_->addAction(menuText("Velmora Print Help")), &QAction::triggered, this, [this] {
    if (actions_.showHelp) actions_.showHelp();
  });
  // The shelf answers the menus' titles and File's "Add..." and "Export
  // As..." (their shortcuts are the shelf view's own, as is its Delete).
  QMenu* file = mainMenu(QStringLiteral("File"));
  for (const char* key : {"Add...", "Export As..."}) {
    QAction* action = file->addAction(localizedString(key));
    addMainMenuEntry(QStringLiteral("File"), QLatin1String(key), action);
  }
  // The entries the print tab works with are there from the start, so each
  // menu opens with its entries on every tab; who answers them, and so
  // which are enabled, follows the tab shown.
  for (const MainMenuItems::EntryKey& entry : MainMenuItems::printTabEntries()) {
    QAction* action = mainMenu(QLatin1String(entry.menu))->addAction(localizedString(entry.key));
    action->setData(QString::fromLatin1(entry.key));
    if (entry.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
    addMainMenuEntry(QLatin1String(entry.menu), QLatin1String(entry.key), action);
  }
  mainMenuItems_.setAnswerer(MainMenuItems::Target::Shelf, this);
  refresh();
}

bool WindowMenus::answersMenuItem(const QString& menu, const QString& key) const {
  return key.isEmpty() ||
         (menu == QLatin1String("File") && (key == QLatin1String("Add...") || key == QLatin1String("Export As...")));
}

bool WindowMenus::validatesMenuItem(const QString&, const QString& key) const {
  ShelfPageView* page = window_.shelfTab();
  return key.isEmpty() || (page && page->validateMenuItem(key));
}

void WindowMenus::performMenuItem(const QString&, const QString& key) {
  if (ShelfPageView* page = window_.shelfTab()) page->performMenuItem(key);
}

QAction* WindowMenus::mainMenuAction(const QString& menuKey, const QString& key) const {
  for (const MainMenuEntry& entry : mainMenuEntries_) {
    if (entry.menu == menuKey && entry.key == key) return entry.action;
  }
  return nullptr;
}

QMenu* WindowMenus::mainMenu(const QString& menuKey) const {
  for (std::size_t at = 0; at < mainMenus_.size(); ++at) {
    if (menuKey == QLatin1String(kMainMenuKeys[at])) return mainMenus_[at];
  }
  return nullptr;
}

void WindowMenus::addMainMenuEntry(const QString& menuKey, const QString& key, QAction* action) {
  if (!action) return;
  mainMenuItems_.addEntry(menuKey, key);
  mainMenuEntries_.append({menuKey, key, action});
  connect(action, &QAction::triggered, this, [this, menuKey, key] { mainMenuItems_.perform(menuKey, key); });
  // It answers to nobody until the next tab shown takes it.
  refresh();
}

void WindowMenus::refresh() {
  for (std::size_t at = 0; at < mainMenus_.size(); ++at) {
    if (mainMenus_[at]) {
      mainMenus_[at]->menuAction()->setEnabled(mainMenuItems_.isEnabled(QLatin1String(kMainMenuKeys[at])));
    }
  }
  for (const MainMenuEntry& entry : std::as_const(mainMenuEntries_)) {
    if (entry.action) entry.action->setEnabled(mainMenuItems_.isEnabled(entry.menu, entry.key));
  }
}
