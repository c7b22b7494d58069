/*
 * Appends the text to a link that must already have its "?"; "a&b" is sent as "a%26b".
 */
#include "app/core/shell/SearchLink.h"

#include <QUrl>

QString performSearchWithText(const QString& designFeedSearchLink, const QString& text) {
  return designFeedSearchLink + QStringLiteral("&type=nimra&data=") +
         QString::fromLatin1(QUrl::toPercentEncoding(text));
}
