// Opening a link outside the application, in the user's web browser. Main
// thread only.
#pragma once

#include <QUrl>

class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  virtual void openLink(const QUrl& url) = 0;
};
