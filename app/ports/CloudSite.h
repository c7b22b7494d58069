// The cloud service's web site of the current server environment, as the
// texts name it. It follows a change of environment. Main thread only.
#pragma once

#include <QString>

class CloudSite {
 public:
  virtual ~CloudSite() = default;
  virtual QString cloudSiteName() const = 0;
};
