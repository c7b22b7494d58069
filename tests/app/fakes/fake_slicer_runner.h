// Test double of the slicing tool: installations and runs recorded; a run
// ends when the test says so.
#pragma once

#include <QStringList>

#include "app/ports/SlicerRunner.h"
#include "tests/app/fakes/call_log.h"

class FakeSlicerRunner : public SlicerRunner {
 public:
  bool installTool(const QString& source, const QString& destination) override {
    installs.append(source + QStringLiteral(" -> ") + destination);
    noteCall(log, QStringLiteral("installTool"));
    return installSucceeds;
  }
  void start(const QString& program, const QStringList& arguments, const QString& workingDirectory,
             SlicerRunEvents* runEvents) override {
    runs.append(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
    folders.append(workingDirectory);
    events = runEvents;
    running = true;
  }
  bool isRunning() const override { return running; }
  void cancel() override { ++cancels; }
  // The run ends with the status.
  void finish(int status, bool crashed = false) {
    running = false;
    if (events) events->slicerFinished(status, crashed);
  }

  QStringList installs;
  bool installSucceeds = true;
  QStringList runs;
  QStringList folders;  // each run's working folder
  SlicerRunEvents* events = nullptr;
  bool running = false;
  int cancels = 0;
  CallLog* log = nullptr;
};
