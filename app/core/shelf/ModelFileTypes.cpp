/*
 * Answers questions about file types from the name alone; no file is opened. The three tests share
 * one way of extracting the extension and ignore letter case.
 */
#include "app/core/shelf/ModelFileTypes.h"

#include <QFileInfo>

namespace StorageManagerFileTypes {

namespace {
QString extensionOf(const QString& fileName) {
  // Folders are cut off first, so a dot in one is not mistaken for the extension: "v1.2/part"
  // gives "part", not "2/part".
  const QString name = QFileInfo(fileName).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A name ending in a dot gives an empty text, which matches no extension.
  return dot < 0 ? name : name.mid(dot + 1);
}
}  // namespace

const QStringList& supportedExtensions() {
  static const QStringList extensions{QStringLiteral("3ds"), QStringLiteral("stl"), QStringLiteral("3dm"),
                                      QStringLiteral("obj"), QStringLiteral("ply"), QStringLiteral("korvo3")};
  return extensions;
}

bool isModelSupportedWithFileName(const QString& fileName) {
  return supportedExtensions().contains(extensionOf(fileName), Qt::CaseInsensitive);
}

bool isZPBModelWithFileName(const QString& fileName) {
  const QString extension = extensionOf(fileName);
  return extension.compare(QLatin1String("korvo3"), Qt::CaseInsensitive) == 0 ||
         extension.compare(QLatin1String("zpb"), Qt::CaseInsensitive) == 0;
}

bool isKorvo3FileName(const QString& fileName) {
  return extensionOf(fileName).compare(QLatin1String("korvo3"), Qt::CaseInsensitive) == 0;
}

}  // namespace StorageManagerFileTypes
