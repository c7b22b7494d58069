// One run of the slicing tool korvoit for a print request: the tool of the
// application's korvoit folder, started in that folder on the job file
// (the job file, then the tool's own path, as its arguments); what it
// writes is relayed as it arrives; when it ends the job file and the STL
// files are deleted and the outcome is told. A job the tool refuses ends
// with the tool's own reason. Main thread only; nothing waits for the tool.
#pragma once

#include <QObject>
#include <QString>

#include "app/ports/SlicerRunner.h"

class KorvoitTask : public QObject, public SlicerRunEvents {
  Q_OBJECT
 public:
  // The tool's exit status for a job it refused (a model larger than the
  // plate, a job it cannot read).
  static constexpr int kJobRefused = 3;

  explicit KorvoitTask(SlicerRunner& runner, QObject* parent = nullptr);

  // Starts the tool of the folder (toolFolder/korvoit) on the job file;
  // file1 and file2 are the STL files (empty: none).
  void runUnixTask(const QString& toolFolder, const QString& xmlFilePath, const QString& file1, const QString& file2);
  // Asks the tool to end; its end is still told (as cancelled).
  void cancelKorvoitOperation();
  bool isRunning() const { return running_; }
  // The last chunk the tool wrote to its standard error; "Success" or
  // "Terminated with non-zero exit code" once it ended.
  const QString& progressText() const { return progressText_; }

  void slicerOutput(const QString& text) override;
  void slicerErrorOutput(const QString& text) override;
  void slicerFinished(int exitStatus, bool crashed) override;

 signals:
  void progressTextChanged(const QString& text);
  // The run ended. success: exit status 0 and not cancelled. failure: what
  // the user is told (the tool's own reasons when it gave any).
  void completed(bool success, bool cancelled, const QString& failure);

 private:
  SlicerRunner& runner_;
  bool running_ = false;
  bool cancelled_ = false;
  QString xmlFilePath_;
  QString file1_;
  QString file2_;
  QString progressText_;
  // Everything the tool wrote to its standard error during this run.
  QString errorOutput_;
};
