// The logged-in flag and the account menu entry's title, written from the
// stored login by the main window and the web tabs, read by the menus.
// One per process (the account area's record); main thread only.
#pragma once

#include <QString>

class SharedLoginState {
 public:
  // "<user>-Logout" logged in with a user name, "Logout" logged in without
  // one, "Login" otherwise. A login held for this session only (the secret
  // service did not keep it) says so after the logout.
  static QString titleFor(bool loggedIn, const QString& userName, bool forThisSessionOnly);
  // What a logout title of a login held for this session only ends with.
  static QString forThisSessionOnlyNote();

  static SharedLoginState& getSharedInstance();

  bool loginState() const { return loginState_; }
  void setLoginState(bool loggedIn) { loginState_ = loggedIn; }
  const QString& loginStateString() const { return loginStateString_; }
  void setLoginStateString(const QString& title) { loginStateString_ = title; }

 private:
  bool loginState_ = false;
  QString loginStateString_ = QStringLiteral("Login");
};
