// Test support: what a user at the whole program looks for on the way into
// the cloud account and around it: the toolbar's account button, an entry
// of the slid-in menu, the login window's page and the script that signs in
// there, the shelf's models, the application menu's Settings and the
// settings panel's environment switch. Each answers null (or nothing) while
// it is not on the screen.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QWebEngineView>
#include <QWidget>

#include <optional>

#include "app/ui/common/HoverControls.h"
#include "app/ui/common/LoginWindow.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/common/RightMenuView.h"

namespace account_steps {

// The toolbar's account button (at the right).
inline QAbstractButton* accountButton(QMainWindow& window) {
  auto* toolbar = window.findChild<OptionView*>();
  QAbstractButton* button = toolbar ? toolbar->rightMenuPanelDisplayButton() : nullptr;
  return button && button->isVisible() ? button : nullptr;
}

// Where to click the entry reading `text` of a menu that has slid in.
struct MenuEntry {
  QPointer<QWidget> viewport;
  QPoint centre;
};

inline std::optional<MenuEntry> menuEntry(QMainWindow& window, const QString& text) {
  for (RightMenuView* menu : window.findChildren<RightMenuView*>()) {
    if (!menu->isVisible() || menu->x() > 0) continue;
    QListWidget* rows = menu->rightMenuTableView();
    const QList<QListWidgetItem*> found = rows->findItems(text, Qt::MatchExactly);
    if (found.isEmpty()) continue;
    const QRect row = rows->visualItemRect(found.first());
    if (!rows->viewport()->rect().contains(row)) return std::nullopt;
    return MenuEntry{rows->viewport(), row.center()};
  }
  return std::nullopt;
}

// The login window's page, while the window shows.
inline QWebEngineView* loginPage() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<LoginWindow*>(widget) && widget->isVisible()) return widget->findChild<QWebEngineView*>();
  }
  return nullptr;
}

// Enters cloud-sim's account on its login page and presses "Sign in" once
// the script has answered (the page leaves then): "sent", or "waiting"
// while the page has no form.
inline QString signInScript() {
  return QStringLiteral(
      "(function() { var user = document.getElementById('user');"
      "  if (!user) return 'waiting';"
      "  user.value = 'sim-user';"
      "  document.getElementById('password').value = 'sim-password';"
      "  setTimeout(function() {"
      "    document.querySelector('#login button[type=submit]').click(); }, 0);"
      "  return 'sent'; })()");
}

// The names the Shelf tab lists.
inline QStringList shelfNames(QMainWindow& window) {
  QStringList names;
  auto* shelf = window.findChild<QListView*>(QStringLiteral("shelfList"));
  if (!shelf || !shelf->model()) return names;
  for (int row = 0; row < shelf->model()->rowCount(); ++row)
    names.append(shelf->model()->index(row, 0).data().toString());
  return names;
}

// The application menu's Settings, which opens the settings panel.
inline QAction* settingsAction(QMainWindow& window) {
  for (QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
    for (QAction* action : menu->actions()) {
      if (action->text() == QStringLiteral("Settings")) return action;
    }
  }
  return nullptr;
}

// The settings panel with its switch of the server environment.
struct EnvironmentSwitch {
  QPointer<QWidget> panel;
  QPointer<QTabBar> segments;
  // A segment of another environment than the one in use.
  int other() const { return segments->currentIndex() == 0 ? 1 : 0; }
};

inline std::optional<EnvironmentSwitch> environmentSwitch(QMainWindow& window) {
  auto* panel = window.findChild<QWidget*>(QStringLiteral("appSettingsView"));
  auto* segments = window.findChild<QTabBar*>(QStringLiteral("segmentControll"));
  if (!panel || !segments || !panel->isVisible() || !segments->isVisible()) return std::nullopt;
  return EnvironmentSwitch{panel, segments};
}

}  // namespace account_steps
