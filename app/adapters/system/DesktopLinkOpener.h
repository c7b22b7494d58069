// Links opened by the desktop: the user's default web browser. Main thread
// only.
#pragma once

#include "app/ports/LinkOpener.h"

class DesktopLinkOpener : public LinkOpener {
 public:
  void openLink(const QUrl& url) override;
};
