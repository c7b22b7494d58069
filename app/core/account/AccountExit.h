// What leaving the account asks of the rest of the application, before the
// logout starts: every way out (the account entry, a web page that signed
// the user out) first takes the cloud's models out of the print tab. The
// application delegate implements it. Main thread only.
#pragma once

class AccountExit {
 public:
  virtual ~AccountExit() = default;
  virtual void leavingAccount() = 0;
};
