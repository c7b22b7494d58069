// The web site's account cookies. Only the names of the five login
// cookies are logged, never a value and never another name.
#pragma once

#include <QStringList>

class SharedCookieStore;

// Deletes every cookie; returns the names that were logged.
QStringList removeAllCookiesOnLogout(SharedCookieStore& storage);
// Deletes the five login cookies (names compared ignoring case) and keeps
// the others; returns the names that were logged.
QStringList removeLoginCookies(SharedCookieStore& storage);
