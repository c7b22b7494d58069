// The object store "Velmora_Print.storedata" in the support folder, as the
// launch and quitting use it: opened once (the application cannot run
// without it), with the application-state row made on the first launch,
// saved when it has changes. The storage manager answers it. Main thread
// only.
#pragma once

#include <QString>

#include "app/ports/Alerts.h"

class ApplicationStore {
 public:
  virtual ~ApplicationStore() = default;
  // Opens the store and makes its application-state row (and the sample
  // models) on the first launch; false with the error (domain, code, texts)
  // when it cannot be used.
  virtual bool open(AppError* error) = 0;
  virtual bool isOpen() const = 0;
  virtual bool hasChanges() const = 0;
  // Commits the pending changes; false with the reason when that failed.
  virtual bool save(QString* reason) = 0;
  // Clears the sample model's thumbnail so that it is drawn again.
  virtual void replaceDefaultModel() = 0;
};
