// Whether a model file a user hands over can be loaded by the 3D view,
// asked before the file is copied or given a shelf row. The file is read
// off the GUI thread; the answer comes back on it.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ModelFileCheck {
 public:
  // A model reader program that could not be started: where it was looked
  // for, and the system's reason.
  struct ReaderStartFailure {
    QString program;
    QString reason;
  };
  // The model-load status of a file whose reader program could not be
  // started (none of the file's doing).
  static constexpr int kReaderNotStarted = 0x204;

  virtual ~ModelFileCheck() = default;
  // `done` hears 0 when the file loads, else the viewer's model-load
  // status; it runs on the GUI thread, and only while `context` lives.
  virtual void checkModelFile(const QString& path, QObject* context, std::function<void(int status)> done) = 0;
  // The last start of a model reader that failed (a load or check that
  // answered kReaderNotStarted); none while every start succeeded.
  virtual std::optional<ReaderStartFailure> modelReaderStartFailure() const = 0;
};
