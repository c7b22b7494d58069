// NimraLib's process-wide state, one record: the single manager and its
// counter, the factory of the framework objects a manager is built over, and
// the console log's settings.
//
// The factory makes the real frameworks; a test may put doubles in place
// before the manager is made (GetInstance) and must put the real ones back
// after Destroy.
#pragma once

#include "viewer/QRNGraphicsLogger.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QRNGraphicsManager;
class QRNOpenNURBSModelManager;
class QRNModelViewerManager;

namespace NimraLib {

struct FrameworkFactory {
  std::function<std::unique_ptr<QRNGraphicsManager>()> graphics;
  // true for the main model, false for the thumbnail, platform and axis models.
  std::function<std::unique_ptr<QRNOpenNURBSModelManager>(bool mainModel)> model;
};

FrameworkFactory RealFrameworks();

// Deletes the manager through its own type (its destructor is not public).
struct ManagerDeleter {
  void operator()(QRNModelViewerManager* manager) const;
};

struct ViewerState {
  // Declared first so that they outlive the manager when the process ends.
  std::atomic<int> canLog{0};
  std::atomic<int> logLevel{QRN_LOG_VERBOSE};
  std::atomic<QRNGraphicsLogger::Sink> logSink{nullptr};

  FrameworkFactory frameworks = RealFrameworks();

  // Guards making and destroying the manager.
  std::mutex instanceLock;
  // Managers made and not destroyed: 0 or 1.
  int instanceCount = 0;
  std::unique_ptr<QRNModelViewerManager, ManagerDeleter> instance;
};

ViewerState& State();

}  // namespace NimraLib
