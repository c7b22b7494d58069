/*
 * Makes a print file for tests by running the korvoit program on a sample cube and packing the
 * result with small pictures through the bridge. The steps depend on each other: the samples are
 * copied first, the slicer works on the copies, and the packing reads files from that same folder.
 * A step that fails returns an empty path and, if the caller passed a string for it, the reason.
 */
#include "tests/app/sample_print_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <lodepng.h>

#include <vector>

#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

namespace {

constexpr int kKorvoitPatienceMs = 120000;

bool fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

}  // namespace

QString makeSamplePrintFile(const QString& folder, QString* error) {
  const QString support = folder + QStringLiteral("/support");
  const QString handOff = folder + QStringLiteral("/hand.off");
  QDir().mkpath(support + QStringLiteral("/korvoit"));
  QDir().mkpath(handOff);
  const QString korvoit = QStringLiteral(KORVOIT_PATH);
  const QString samples = QStringLiteral(VELMORA_SAMPLES_DIR);
  QFile::copy(QFileInfo(korvoit).absolutePath() + QStringLiteral("/ConfigurationKorvo123.xml"),
              support + QStringLiteral("/korvoit/ConfigurationKorvo123.xml"));
  for (const char* name : {"cube.xml", "cube_Left.stl", "cube_Right.stl"}) {
    // QFile::copy does not overwrite, so a second call with the same folder fails here; give each
    // call a fresh one.
    if (!QFile::copy(samples + QLatin1Char('/') + QLatin1String(name),
                     handOff + QLatin1Char('/') + QLatin1String(name))) {
      fail(error, QStringLiteral("cannot copy the sample %1").arg(QLatin1String(name)));
      return {};
    }
  }

  QProcess slicer;
  // Starts from the current environment, so the child keeps its usual variables and only the
  // support folder is set.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("VELMORA_SUPPORT_DIR"), support);
  slicer.setProcessEnvironment(environment);
  slicer.setWorkingDirectory(handOff);
  slicer.start(korvoit, {handOff + QStringLiteral("/cube.xml"), korvoit});
  if (!slicer.waitForFinished(kKorvoitPatienceMs) || slicer.exitCode() != 0) {
    fail(error, QStringLiteral("korvoit failed: %1").arg(QString::fromLocal8Bit(slicer.readAllStandardError())));
    return {};
  }

  QRNBridgeVarEzeWrapper bridge;
  const std::string base = handOff.toStdString() + "/";
  {
    // The inner block closes the file at its end, which puts the buffered bytes on disk before the
    // bridge is given the path.
    QFile isometric(handOff + QStringLiteral("/cube_iso.png"));
    isometric.open(QIODevice::WriteOnly);
    isometric.write("isometric");
  }
  // Eight by six pixels with four bytes each: 192 bytes, all 200.
  const std::vector<unsigned char> front(8 * 6 * 4, 200);
  // The order matters: the conversion reads the PNG that the first call writes, and is skipped if
  // that call fails.
  if (lodepng::encode(base + "cube_front.png", front, 8, 6) != 0 ||
      bridge.ConvertJPEGToBMP(base + "cube_front.png", base + "cube_front.bmp") != 0) {
    fail(error, QStringLiteral("cannot make the pictures"));
    return {};
  }
  QRNBridgeKorvoZPBInput input;
  input.slicedFile = base + "cube.korvo3";
  input.slicedFileSummary = base + "cube_summary.xml";
  input.thumbnailImage = base + "cube_iso.png";
  input.statusViewImage = base + "cube_front.png";
  input.statusViewBMPImage = base + "cube_front.bmp";
  input.basePath = base;
  input.percentFillup = 42.0f;
  // Shares its name with the sliced file but lies one folder up, so packing does not overwrite its
  // own input.
  const QString printFile = folder + QStringLiteral("/cube.korvo3");
  QRNBridgeKorvoHeader header;
  if (bridge.CreateKorvoZPBFile(printFile.toStdString(), input, header) != 0) {
    fail(error, QStringLiteral("cannot pack the print file"));
    return {};
  }
  return printFile;
}
