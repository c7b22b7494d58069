// The slicing tool's installation and its runs as a QProcess child, driven
// by the child's signals: output and errors are read as they arrive, the end
// is reported when the child says so, and a cancel terminates the child and
// kills it if it is still there after a grace period. Nothing waits for the
// child on the caller's thread.
#pragma once

#include <QObject>
#include <QProcess>
#include <QTimer>

#include <memory>

#include "app/ports/SlicerRunner.h"

class KorvoitRunner : public QObject, public SlicerRunner {
  Q_OBJECT
 public:
  // How long a terminated child may take before it is killed.
  static constexpr int kTerminateGraceMs = 2000;

  explicit KorvoitRunner(QObject* parent = nullptr);
  ~KorvoitRunner() override;

  bool installTool(const QString& source, const QString& destination) override;
  void start(const QString& program, const QStringList& arguments, const QString& workingDirectory,
             SlicerRunEvents* events) override;
  bool isRunning() const override;
  void cancel() override;

 private:
  void finished(int exitCode, QProcess::ExitStatus status);
  void failed(QProcess::ProcessError error);
  // Drops the child: its signals reach nobody any more.
  void release();

  std::unique_ptr<QProcess> process_;
  SlicerRunEvents* events_ = nullptr;
  QTimer killTimer_;
};
