// The print-file operations over the connectivity bridge, run on the
// bridge's worker thread (they read and write whole files); each result
// goes back to the main thread for a caller that is still there.
#pragma once

#include "app/ports/PrintFilePacker.h"

class BridgeWorker;
class QRNBridgeVarEzeWrapper;

class BridgePrintFilePacker : public PrintFilePacker {
 public:
  // The worker outlives this object.
  BridgePrintFilePacker(QRNBridgeVarEzeWrapper& bridge, BridgeWorker& worker) : bridge_(bridge), worker_(worker) {}

  void createKorvoitInputXML(const SlicingJobConfig& config, const QString& outputFilePath, QObject* context,
                             std::function<void(int)> done) override;
  void createKorvoZPBFile(const QString& zpbFilePath, const PrintFileInputs& inputs, QObject* context,
                          std::function<void(int, const PrintFileHeader&)> done) override;
  void readKorvoZPBFile(const QString& zpbFilePath, const QString& thumbnailImage, const QString& frontViewImage,
                        QObject* context, std::function<void(int, const PrintFileHeader&)> done) override;
  void convertPngToBmp(const QString& pngFile, const QString& bmpFile, QObject* context,
                       std::function<void(int)> done) override;

 private:
  QRNBridgeVarEzeWrapper& bridge_;
  BridgeWorker& worker_;
};
