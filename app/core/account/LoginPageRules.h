// What the login window decides from addresses alone: which load ends the
// sign-in, which pages get the window's scripts, which links may open in
// the browser, and the address of the login page for a request token. All
// decisions parse the address; none compares text prefixes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

namespace LoginPageRules {

// The sign-up and forgotten-password pages (the words as written, with
// their case) never end a sign-in and get no scripts.
bool isSignUpOrForgottenPasswordPage(const QUrl& url);

// The service sends the browser to its web site once the user has signed
// in: a main-frame load of the web site (same scheme, host and port as the
// configured site) outside the sign-up and forgotten-password pages.
bool isSignInSuccess(const QUrl& url, const QUrl& webSite, bool mainFrame);

// A page of one of the service's own sites (same scheme, host and port).
bool isServicePage(const QUrl& url, const QList<QUrl>& serviceSites);

// Links that a page wants in a new window open in the browser only when
// they are http or https.
bool opensInBrowser(const QUrl& url);

// The login page for a request-token answer: the login link, "?" and the
// answer's first "&"-separated part exactly as received.
QUrl loginPageUrl(const QString& loginPageLink, const QByteArray& answer);

}  // namespace LoginPageRules
