// What the session flow shows: the main window's login window, and what
// follows a sign-in, a logout or a lost connection on the window's pages
// and its account entry. The main window implements it; before it has
// loaded there is no login window and no page. Main thread only.
#pragma once

class SignInWindow;

class SessionView {
 public:
  virtual ~SessionView() = default;

  // The login window; none before the main window has loaded.
  virtual SignInWindow* loginWindow() = 0;
  virtual bool isLoginWindowOpen() const = 0;
  // Whether it was opened from the shelf's start page.
  virtual bool isLoginWindowFromStartup() const = 0;
  // Marks it open, and from where, before the sign-in starts.
  virtual void markLoginWindowOpen(bool fromStartup) = 0;
  // Shows it modal; returns once it has closed.
  virtual void runLoginWindow() = 0;
  virtual void dismissLoginWindow() = 0;

  // The design and store pages load again for the new login (store first).
  virtual void refreshWebPages() = 0;
  // The design and store pages show whether the internet can be reached.
  virtual void showInternetReachable(bool reachable) = 0;
  // The shelf leaves its start page: after a sign-in (skipClicked), or
  // when the login window opened from it closes (skipToShelfView).
  virtual void skipShelfStartPage() = 0;
  virtual void showShelfAfterStartPage() = 0;
  virtual void syncShelf() = 0;
  virtual void reloadShelf() = 0;
  // The account entry's title was written anew.
  virtual void refreshAccountEntry() = 0;
};
