/*
 * Runs the korvoit tool through the slicer runner and reports how it went. runUnixTask clears the
 * last run's state and starts the tool; the runner then calls back with output and, at the end,
 * slicerFinished, which deletes the input files and emits completed. Error output serves twice: as
 * progress text while the tool runs and as the source of the failure reasons.
 */
#include "app/core/print/KorvoitTask.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include "app/logging/QRNLogging.h"

namespace {

QString korvoitText(const char* text) { return QCoreApplication::translate("PrintTabViewController", text); }

// The reasons the tool gave for a job it did not build: its lines
// "... Build failed: <reason>".
QStringList refusalReasons(const QString& errorOutput) {
  static const QLatin1String kMarker("Build failed: ");
  QStringList reasons;
  for (const QString& line : errorOutput.split(QLatin1Char('\n'))) {
    // In "korvoit: Build failed: no space" the marker starts at 9 and is 14 long, so the text from
    // 23 on, "no space", is the reason.
    const qsizetype at = line.indexOf(kMarker);
    if (at >= 0) reasons.append(line.mid(at + kMarker.size()).trimmed());
  }
  reasons.removeAll(QString());
  return reasons;
}

}  // namespace

KorvoitTask::KorvoitTask(SlicerRunner& runner, QObject* parent) : QObject(parent), runner_(runner) {}

void KorvoitTask::runUnixTask(const QString& toolFolder, const QString& xmlFilePath, const QString& file1,
                              const QString& file2) {
  xmlFilePath_ = xmlFilePath;
  file1_ = file1;
  file2_ = file2;
  errorOutput_.clear();
  cancelled_ = false;
  running_ = true;
  const QString tool = toolFolder + QStringLiteral("/korvoit");
  runner_.start(tool, {xmlFilePath, tool}, toolFolder, this);
}

void KorvoitTask::cancelKorvoitOperation() {
  if (!running_) return;
  cancelled_ = true;
  runner_.cancel();
}

void KorvoitTask::slicerOutput(const QString& text) {
  if (text.isEmpty()) return;
  QRNLogInfo(QStringLiteral("printtabviewcontroller: korvoit stdout \"%1\"").arg(text.trimmed()));
}

void KorvoitTask::slicerErrorOutput(const QString& text) {
  if (text.isEmpty()) return;
  QRNLogInfo(QStringLiteral("printtabviewcontroller: korvoit errout \"%1\"").arg(text.trimmed()));
  // Chunks are joined, so a line split between two of them is whole again when refusalReasons
  // reads it.
  errorOutput_ += text;
  progressText_ = text;
  emit progressTextChanged(progressText_);
}

void KorvoitTask::slicerFinished(int exitStatus, bool crashed) {
  // A finish report counts once per run; a second would delete files and emit completed again.
  if (!running_) return;
  running_ = false;
  QRNLogInfo(QStringLiteral("printtabviewcontroller: task completed or was stopped with exit code %1").arg(exitStatus));
  for (const QString& file : {xmlFilePath_, file1_, file2_}) {
    if (!file.isEmpty()) QFile::remove(file);
  }
  // A cancelled run fails even when the tool still exits with 0.
  const bool success = exitStatus == 0 && !crashed && !cancelled_;
  QString failure;
  if (success) {
    progressText_ = korvoitText("Success");
  } else {
    progressText_ = korvoitText("Terminated with non-zero exit code");
    const QStringList reasons = refusalReasons(errorOutput_);
    failure = reasons.isEmpty() ? progressText_ : reasons.join(QLatin1Char('\n'));
  }
  emit progressTextChanged(progressText_);
  emit completed(success, cancelled_, failure);
}
