// Tells whether a path names a file the application takes as a model or a
// print file, by the extension after the last '.' of its last component,
// in any letter case.
#pragma once

#include <QString>
#include <QStringList>

class QRNFileExtensionValidator {
 public:
  // "stl", "3dm", "obj", "3ds", "ply", "korvo3", "zpb", in this order.
  static const QStringList& validExtensions();
  static bool fileExtensionIsSupported(const QString& extension);
  static bool pathHasSupportedExtension(const QString& path);
};
