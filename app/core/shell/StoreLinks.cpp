/*
 * Sorts a link found on a page into store tab, user's browser or nowhere, after making it
 * absolute.
 */
#include "app/core/shell/StoreLinks.h"

PageLinkTarget pageLinkTarget(const QString& link, const StoreLinks& links, QUrl* resolved) {
  const QUrl given(link.trimmed(), QUrl::StrictMode);
  if (link.trimmed().isEmpty() || !given.isValid()) return PageLinkTarget::Ignored;
  const QUrl absolute = given.isRelative() ? QUrl(links.designFeedLink()).resolved(given) : given;
  const QString scheme = absolute.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return PageLinkTarget::Ignored;
  if (absolute.host().isEmpty()) return PageLinkTarget::Ignored;
  // Reached only by http(s) links that name a host, so an Ignored result leaves *resolved as the
  // caller set it.
  if (resolved) *resolved = absolute;
  for (const QString& host : links.serviceHosts()) {
    if (absolute.host().compare(host, Qt::CaseInsensitive) == 0) return PageLinkTarget::StoreTab;
  }
  return PageLinkTarget::ExternalBrowser;
}
