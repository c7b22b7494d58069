// Logging out empties the shared cookie storage. Only the names of the
// five login cookies are logged, never a value and never another name.
#pragma once

#include <QStringList>

class QRNSharedCookieStorage;

// Deletes every cookie; returns the names that were logged.
QStringList removeAllCookiesOnLogout(QRNSharedCookieStorage& storage);
