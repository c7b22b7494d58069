// Small web documents (the update manifests) over the cloud HTTP client:
// http or https only, within a size limit.
#pragma once

#include "app/adapters/cloud/CloudHttp.h"
#include "app/ports/WebDocumentFetcher.h"

class CloudDocumentFetcher : public WebDocumentFetcher {
 public:
  // A manifest is a few hundred bytes; anything beyond a megabyte is refused.
  explicit CloudDocumentFetcher(CloudHttpSettings settings = {});

  void fetch(const QUrl& url, QObject* context,
             std::function<void(std::optional<QByteArray> document, QString failure)> done) override;

 private:
  CloudHttp http_;
};
