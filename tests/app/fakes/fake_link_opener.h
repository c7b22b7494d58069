// Test double of the web browser: every link it is asked to open, in order.
#pragma once

#include <QList>

#include "app/ports/LinkOpener.h"

class FakeLinkOpener : public LinkOpener {
 public:
  void openLink(const QUrl& url) override { opened.append(url); }
  QList<QUrl> opened;
};
