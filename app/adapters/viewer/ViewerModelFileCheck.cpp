/*
 * Runs the viewer library's file check on a posted worker job and hands the status back through
 * the same worker. Paths go through QFile's encoding and the library's wide string both ways round
 * a check or a reader failure.
 */
#include "app/adapters/viewer/ViewerModelFileCheck.h"

#include <QFile>
#include <QPointer>

#include <string>

#include "viewer/QRNModelViewerManager.h"

int ViewerModelFileCheck::check(const QString& path) {
  return QRNModelViewerManager::CheckModelFile(ON_wString(std::string(QFile::encodeName(path).constData())));
}

void ViewerModelFileCheck::checkModelFile(const QString& path, QObject* context, std::function<void(int status)> done) {
  worker_.post([&worker = worker_, path, context = QPointer<QObject>(context), done = std::move(done)]() mutable {
    const int status = check(path);
    worker.deliver([context, done = std::move(done), status] {
      // The context may be destroyed while the check runs, so it is tested again here, just before
      // done.
      if (context) done(status);
    });
  });
}

std::optional<ModelFileCheck::ReaderStartFailure> ViewerModelFileCheck::modelReaderStartFailure() const {
  std::string program, reason;
  if (!QRNModelViewerManager::GetModelReaderStartFailure(program, reason)) return std::nullopt;
  return ReaderStartFailure{QFile::decodeName(program.c_str()), QString::fromLocal8Bit(reason.c_str())};
}
