// A page shows the user signed out ("login" account) while the application
// holds a login: the web sign-in was lost. The user is told once, the
// archived cookies go and the application logs out, keeping the shelf's
// data. Nothing happens when no one is logged in. Main thread only.
#pragma once

class Account;
class IAlerts;
class LoginCookies;

void checkLoginAccount(Account& account, LoginCookies* cookies, IAlerts* alerts);
