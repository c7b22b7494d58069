// The store and design pages' links of the current server environment, and
// where a link taken from a page may be opened: in the store tab only when
// it is an http(s) link to one of the service's own hosts, in the user's
// browser when it is any other http(s) link, nowhere otherwise.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include "app/core/shell/WebPageRequestRouter.h"

class StoreLinks {
 public:
  virtual ~StoreLinks() = default;
  // The design feed page of the current environment.
  virtual QString designFeedLink() const = 0;
  // The service's own hosts in the current environment.
  virtual QStringList serviceHosts() const = 0;
};

// Links given once (until the URL table of the environments supplies them).
class FixedStoreLinks : public StoreLinks {
 public:
  FixedStoreLinks(QString designFeedLink, QStringList serviceHosts)
      : designFeedLink_(std::move(designFeedLink)), serviceHosts_(std::move(serviceHosts)) {}
  QString designFeedLink() const override { return designFeedLink_; }
  QStringList serviceHosts() const override { return serviceHosts_; }

 private:
  QString designFeedLink_;
  QStringList serviceHosts_;
};

// Links read anew at every use, so they follow a change of environment.
class CurrentStoreLinks : public StoreLinks {
 public:
  // The source outlives these links.
  explicit CurrentStoreLinks(const WebTabLinkSource& links) : links_(links) {}
  QString designFeedLink() const override { return links_.webTabLinks().designFeedLink; }
  QStringList serviceHosts() const override { return links_.webTabLinks().serviceHosts; }

 private:
  const WebTabLinkSource& links_;
};

enum class PageLinkTarget { StoreTab, ExternalBrowser, Ignored };

// Where the page's link goes. A relative link is taken against the design
// feed page; *resolved receives the absolute link.
PageLinkTarget pageLinkTarget(const QString& link, const StoreLinks& links, QUrl* resolved = nullptr);
