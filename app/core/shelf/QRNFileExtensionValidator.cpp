/*
 * Checks file extensions against one fixed list, whose entries must stay in lower case because the
 * extension asked about is lowered before the comparison.
 */
#include "app/core/shelf/QRNFileExtensionValidator.h"

const QStringList& QRNFileExtensionValidator::validExtensions() {
  static const QStringList extensions = {QStringLiteral("stl"), QStringLiteral("3dm"), QStringLiteral("obj"),
                                         QStringLiteral("3ds"), QStringLiteral("ply"), QStringLiteral("korvo3"),
                                         QStringLiteral("zpb")};
  return extensions;
}

bool QRNFileExtensionValidator::fileExtensionIsSupported(const QString& extension) {
  return validExtensions().contains(extension.toLower());
}

bool QRNFileExtensionValidator::pathHasSupportedExtension(const QString& path) {
  // Cutting off the folders first keeps a dot in a folder name from counting: "parts.stl/readme"
  // has no extension.
  const QString name = path.section(QLatin1Char('/'), -1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return false;
  return fileExtensionIsSupported(name.mid(dot + 1));
}
