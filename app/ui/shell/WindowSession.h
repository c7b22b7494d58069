// The main window's side of its session flow (SessionView): the login window,
// made when the window loads (a plain one unless a maker is given), and what
// a sign-in or logout refreshes: the web pages, the shelf and the right
// menu's account entry. It holds the session flow and forwards the window's
// login and logout to it. Main thread only.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

#include "app/core/account/SessionView.h"
#include "app/ui/common/LoginWindow.h"

class MainWindowShell;
class SessionFlow;

class WindowSession : public QObject, public SessionView {
  Q_OBJECT
 public:
  // The window outlives its session.
  explicit WindowSession(MainWindowShell& window);
  ~WindowSession() override;

  // The session flow over this view (made before the window loads); it
  // goes before the window, so it never calls back into it.
  void setSession(std::unique_ptr<SessionFlow> session);
  void endSession();
  SessionFlow* flow() const { return session_.get(); }
  void setLoginWindowFactory(std::function<std::unique_ptr<LoginWindow>()> factory) {
    makeLoginWindow_ = std::move(factory);
  }
  // The window has loaded: the login window is made and the reachability
  // watched.
  void windowLoaded();

  // The window's login and logout, run by the session flow.
  void showLoginWindow(bool fromStartup);
  void closeLoginWindow(bool showAlert);
  void didFinishLogout();
  // Publishes the stored login's flag and the account menu's title.
  void updateLogInLogOutState();
  // The server environment changed (which signs out).
  void serverEnvironmentChanged();
  void startSyncingShelf();

  // SessionView.
  LoginWindow* loginWindow() override { return loginWindow_.get(); }
  LoginWindow* loginWindow() const { return loginWindow_.get(); }
  bool isLoginWindowOpen() const override;
  bool isLoginWindowFromStartup() const override;
  void markLoginWindowOpen(bool fromStartup) override;
  void runLoginWindow() override;
  void dismissLoginWindow() override;
  void refreshWebPages() override;
  void showInternetReachable(bool reachable) override;
  void skipShelfStartPage() override;
  void showShelfAfterStartPage() override;
  void syncShelf() override;
  void reloadShelf() override;
  void refreshAccountEntry() override;

 private:
  MainWindowShell& window_;
  std::unique_ptr<SessionFlow> session_;
  std::function<std::unique_ptr<LoginWindow>()> makeLoginWindow_;
  std::unique_ptr<LoginWindow> loginWindow_;
};
