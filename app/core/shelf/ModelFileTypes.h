// The two lists of accepted file extensions. The storage manager's list
// decides what the desktop, drops, print at home and the cloud sync take
// and has no "zpb"; QRNFileExtensionValidator's list, used by the shelf's
// Add panel, has it. Both compare without regard to letter case, on the
// text after the last '.' of the file name (the whole name without one).
#pragma once

#include <QString>
#include <QStringList>

namespace StorageManagerFileTypes {
// "3ds", "stl", "3dm", "obj", "ply", "korvo3".
const QStringList& supportedExtensions();
bool isModelSupportedWithFileName(const QString& fileName);
// "korvo3" or "zpb".
bool isZPBModelWithFileName(const QString& fileName);
// Only "korvo3": the print file that opens for printing.
bool isKorvo3FileName(const QString& fileName);
}  // namespace StorageManagerFileTypes
