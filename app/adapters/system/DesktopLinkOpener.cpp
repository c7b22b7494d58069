/*
 * Hands links to Qt's desktop services; the opening result is dropped.
 */
#include "app/adapters/system/DesktopLinkOpener.h"

#include <QDesktopServices>

void DesktopLinkOpener::openLink(const QUrl& url) { QDesktopServices::openUrl(url); }
