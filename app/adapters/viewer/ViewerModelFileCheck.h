// The model file check against the viewer library's own reader and load
// limits, on a worker thread of its own.
#pragma once

#include "app/adapters/printers/BridgeWorker.h"
#include "app/ports/ModelFileCheck.h"

class ViewerModelFileCheck : public ModelFileCheck {
 public:
  void checkModelFile(const QString& path, QObject* context, std::function<void(int status)> done) override;
  std::optional<ReaderStartFailure> modelReaderStartFailure() const override;
  // The check itself, on the calling thread.
  static int check(const QString& path);

 private:
  BridgeWorker worker_;
};
