#include "app/adapters/slicer/KorvoitRunner.h"

#include "app/adapters/slicer/KorvoitInstaller.h"
#include "app/logging/QRNLogging.h"

KorvoitRunner::KorvoitRunner(QObject* parent) : QObject(parent) {
  killTimer_.setSingleShot(true);
  killTimer_.setInterval(kTerminateGraceMs);
  connect(&killTimer_, &QTimer::timeout, this, [this] {
    if (isRunning()) process_->kill();
  });
}

KorvoitRunner::~KorvoitRunner() { release(); }

bool KorvoitRunner::installTool(const QString& source, const QString& destination) {
  return KorvoitInstaller::install(source, destination);
}

void KorvoitRunner::release() {
  killTimer_.stop();
  if (!process_) return;
  process_->disconnect(this);
  // The child must not outlive its owner: a child still running is killed,
  // and QProcess reaps it as it goes (a killed child ends at once).
  if (process_->state() != QProcess::NotRunning) process_->kill();
  process_.reset();
}

void KorvoitRunner::start(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                          SlicerRunEvents* events) {
  release();
  events_ = events;
  process_ = std::make_unique<QProcess>();
  process_->setProgram(program);
  process_->setArguments(arguments);
  process_->setWorkingDirectory(workingDirectory);
  // Standard input is an empty pipe: the tool reads nothing from it.
  process_->setInputChannelMode(QProcess::ManagedInputChannel);
  QProcess* child = process_.get();
  connect(child, &QProcess::readyReadStandardOutput, this, [this, child] {
    const QString text = QString::fromLocal8Bit(child->readAllStandardOutput());
    QRNLogInfo(QStringLiteral("korvoitrunner: %1").arg(text));
    if (events_) events_->slicerOutput(text);
  });
  connect(child, &QProcess::readyReadStandardError, this, [this, child] {
    const QString text = QString::fromLocal8Bit(child->readAllStandardError());
    QRNLogInfo(QStringLiteral("korvoitrunner: %1").arg(text));
    if (events_) events_->slicerErrorOutput(text);
  });
  connect(child, &QProcess::finished, this, &KorvoitRunner::finished);
  connect(child, &QProcess::errorOccurred, this, &KorvoitRunner::failed);
  child->start();
  child->closeWriteChannel();
}

bool KorvoitRunner::isRunning() const { return process_ && process_->state() != QProcess::NotRunning; }

void KorvoitRunner::cancel() {
  if (!isRunning()) return;
  process_->terminate();
  killTimer_.start();
}

void KorvoitRunner::finished(int exitCode, QProcess::ExitStatus status) {
  killTimer_.stop();
  if (events_) events_->slicerFinished(exitCode, status == QProcess::CrashExit);
}

void KorvoitRunner::failed(QProcess::ProcessError error) {
  // A child that ran reports its end through finished().
  if (error != QProcess::FailedToStart) return;
  const QString reason = process_ ? process_->errorString() : QString();
  QRNLogError(QStringLiteral("korvoitrunner: the tool could not be started: %1").arg(reason));
  if (events_) {
    events_->slicerErrorOutput(reason);
    events_->slicerFinished(-1, true);
  }
}
