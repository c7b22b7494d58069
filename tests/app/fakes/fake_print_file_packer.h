// Test double of the print-file operations: every request recorded; a read
// answers the header and result given (a path holding "corrupt" reads as
// -3), later on the main thread as the real one does, writing empty
// pictures where it was asked to. Jobs and packing inputs are kept.
#pragma once

#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>

#include "app/ports/PrintFilePacker.h"

class FakePrintFilePacker : public PrintFilePacker {
 public:
  void createKorvoitInputXML(const SlicingJobConfig& config, const QString& path, QObject* context,
                             std::function<void(int)> done) override {
    requests.append(QStringLiteral("createKorvoitInputXML ") + path);
    jobs.append(config);
    answer(context, [done, result = this->result] { done(result); });
  }
  void createKorvoZPBFile(const QString& path, const PrintFileInputs& inputs, QObject* context,
                          std::function<void(int, const PrintFileHeader&)> done) override {
    requests.append(QStringLiteral("createKorvoZPBFile ") + path);
    packed.append(inputs);
    if (writesPrintFile && result == 0) QFile(path).open(QIODevice::WriteOnly);
    answer(context, [done, result = this->result, header = this->header] { done(result, header); });
  }
  void readKorvoZPBFile(const QString& path, const QString& thumbnailImage, const QString& frontViewImage,
                        QObject* context, std::function<void(int, const PrintFileHeader&)> done) override {
    requests.append(QStringLiteral("readKorvoZPBFile ") + path);
    const int read = path.contains(QLatin1String("corrupt")) ? -3 : result;
    if (read == 0) {
      for (const QString& picture : {thumbnailImage, frontViewImage}) {
        if (!picture.isEmpty()) QFile(picture).open(QIODevice::WriteOnly);
      }
    }
    answer(context, [done, read, header = this->header] { done(read, header); });
  }
  void convertPngToBmp(const QString& png, const QString&, QObject* context, std::function<void(int)> done) override {
    requests.append(QStringLiteral("convertPngToBmp ") + png);
    answer(context, [done, result = this->result] { done(result); });
  }

  int result = 0;
  // A successful pack leaves an (empty) print file at its path.
  bool writesPrintFile = false;
  PrintFileHeader header;
  QList<SlicingJobConfig> jobs;
  QList<PrintFileInputs> packed;
  QStringList requests;

 private:
  template <class Answer>
  static void answer(QObject* context, Answer&& work) {
    QMetaObject::invokeMethod(context, std::forward<Answer>(work), Qt::QueuedConnection);
  }
};
