// The print-file port over the real bridge, on the print file of the sample
// job as korvoit slices it and the application packs it: its header and
// pictures are read on the bridge's worker and handed back on the main
// thread. A program of its own, since it needs korvoit.
#include "app/adapters/printers/BridgePrintFilePacker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <optional>
#include <utility>

#include "app/adapters/printers/BridgeWorker.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"
#include "tests/app/qt_wait.h"
#include "tests/app/sample_print_file.h"
#include "tests/app/temp_folder.h"

namespace {

TEST(PrintFileReadingTest, HeaderAndPicturesOfASlicedJobArriveOnTheMainThread) {
  TempFolder folder;
  QString error;
  const QString printFile = makeSamplePrintFile(folder.path(), &error);
  ASSERT_FALSE(printFile.isEmpty()) << error.toStdString();

  BridgeWorker worker;
  BridgePrintFilePacker packer(*QRNBridgeVarEzeWrapper::sharedWrapper(), worker);
  QObject context;
  std::optional<std::pair<int, PrintFileHeader>> read;
  bool onMain = false;
  const QString isometric = folder.file(QStringLiteral("iso.png"));
  packer.readKorvoZPBFile(printFile, isometric, folder.file(QStringLiteral("front.png")), &context,
                          [&](int result, const PrintFileHeader& header) {
                            onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
                            read.emplace(result, header);
                          });
  // Not inside the call.
  EXPECT_FALSE(read.has_value());
  ASSERT_TRUE(waitUntil([&] { return read.has_value(); }));
  EXPECT_TRUE(onMain);
  EXPECT_EQ(read->first, 0);
  EXPECT_GT(read->second.printTime, 0);
  EXPECT_EQ(read->second.percentFillup, 42.0f);
  QFile thumbnail(isometric);
  ASSERT_TRUE(thumbnail.open(QIODevice::ReadOnly));
  EXPECT_EQ(thumbnail.readAll(), QByteArray("isometric"));
  worker.stop();
}

}  // namespace
