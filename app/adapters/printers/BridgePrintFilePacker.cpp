/*
 * Runs each print-file operation as a job on the bridge's worker and sends its result code back,
 * for two of them with a file header. Arguments are converted while the job is being made, on the
 * caller's thread, so the job owns its copies and the caller's objects may change or go. Jobs
 * capture the bridge and the worker by reference but not this object, so those two must outlive
 * every queued job, while the packer itself need not.
 */
#include "app/adapters/printers/BridgePrintFilePacker.h"

#include <QPointer>

#include "app/adapters/printers/BridgeWorker.h"
#include "app/adapters/printers/PrinterSnapshots.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

namespace {

// Hands the result to `done` on the main thread, unless its context went.
template <class... Result>
void answer(BridgeWorker& worker, const QPointer<QObject>& context, std::function<void(Result...)> done,
            Result... result) {
  // The context is tested inside the delivered function, on the main thread, and not on the
  // worker, where it could go between the test and the call. A null context counts as gone, so
  // `done` is then never called.
  worker.deliver([context, done = std::move(done), result...] {
    if (context) done(result...);
  });
}

}  // namespace

void BridgePrintFilePacker::createKorvoitInputXML(const SlicingJobConfig& config, const QString& outputFilePath,
                                                  QObject* context, std::function<void(int)> done) {
  // The job is mutable so that `done` can be moved out of it; in a const closure the move would
  // quietly become a copy.
  worker_.post([&bridge = bridge_, &worker = worker_, job = PrinterSnapshots::toBridge(config),
                path = outputFilePath.toStdString(), context = QPointer<QObject>(context),
                done = std::move(done)]() mutable {
    const int result = bridge.CreateKorvoitInputXML(job, path);
    answer<int>(worker, context, std::move(done), result);
  });
}

void BridgePrintFilePacker::createKorvoZPBFile(const QString& zpbFilePath, const PrintFileInputs& inputs,
                                               QObject* context,
                                               std::function<void(int, const PrintFileHeader&)> done) {
  // toStdString gives UTF-8, so that is the form in which the path reaches the bridge.
  worker_.post([&bridge = bridge_, &worker = worker_, path = zpbFilePath.toStdString(),
                files = PrinterSnapshots::toBridge(inputs), context = QPointer<QObject>(context),
                done = std::move(done)]() mutable {
    QRNBridgeKorvoHeader header;
    const int result = bridge.CreateKorvoZPBFile(path, files, header);
    // The header is converted here on the worker, because the local one ends with the job. `done`
    // gets a reference to the copy inside the delivered function and must copy whatever it wants
    // to keep.
    worker.deliver([context, done = std::move(done), result, written = PrinterSnapshots::fromBridge(header)] {
      if (context) done(result, written);
    });
  });
}

void BridgePrintFilePacker::readKorvoZPBFile(const QString& zpbFilePath, const QString& thumbnailImage,
                                             const QString& frontViewImage, QObject* context,
                                             std::function<void(int, const PrintFileHeader&)> done) {
  worker_.post([&bridge = bridge_, &worker = worker_, path = zpbFilePath.toStdString(),
                thumbnail = thumbnailImage.toStdString(), front = frontViewImage.toStdString(),
                context = QPointer<QObject>(context), done = std::move(done)]() mutable {
    QRNBridgeKorvoHeader header;
    const int result = bridge.ReadKorvoZPBFile(path, thumbnail, front, header);
    // Delivered whatever the result code is, so `done` has to look at the code before relying on
    // the header.
    worker.deliver([context, done = std::move(done), result, read = PrinterSnapshots::fromBridge(header)] {
      if (context) done(result, read);
    });
  });
}

void BridgePrintFilePacker::convertPngToBmp(const QString& pngFile, const QString& bmpFile, QObject* context,
                                            std::function<void(int)> done) {
  worker_.post([&bridge = bridge_, &worker = worker_, png = pngFile.toStdString(), bmp = bmpFile.toStdString(),
                context = QPointer<QObject>(context), done = std::move(done)]() mutable {
    const int result = bridge.ConvertJPEGToBMP(png, bmp);
    // A bare code needs no conversion, so the shared helper delivers it.
    answer<int>(worker, context, std::move(done), result);
  });
}
