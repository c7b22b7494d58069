// The slicing tool korvoit: its folder installed beside the application's
// files at every launch, and one run of it as a child process at a time.
// The run is driven by the child's own notifications: nothing waits for it.
#pragma once

#include <QString>
#include <QStringList>

class SlicerRunEvents {
 public:
  virtual ~SlicerRunEvents() = default;
  // Each chunk the tool writes, as it arrives.
  virtual void slicerOutput(const QString& text) = 0;
  virtual void slicerErrorOutput(const QString& text) = 0;
  // The run ended: its exit status, or crashed (signalled, killed or never
  // started, with the reason in errorOutput first).
  virtual void slicerFinished(int exitStatus, bool crashed) = 0;
};

class SlicerRunner {
 public:
  virtual ~SlicerRunner() = default;
  // Replaces the tool folder at destination by the one at source; false
  // when the tool is not in place afterwards (logged; the launch goes on).
  virtual bool installTool(const QString& source, const QString& destination) = 0;
  // Starts the program with an empty standard input; the events reach
  // `events` on the main thread. A run still going is killed first, and its
  // end is not reported.
  virtual void start(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                     SlicerRunEvents* events) = 0;
  virtual bool isRunning() const = 0;
  // Asks the run to end (terminated, killed if it does not go soon); its
  // end is still reported. Returns at once.
  virtual void cancel() = 0;
};
