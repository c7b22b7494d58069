#include "app/core/printers/PrinterModel.h"

#include <QCoreApplication>

QString CartridgeModel::getColorNameFromCode(int code) {
  // The material codes of a print file's header name the colour of the
  // cartridge the file was sliced for.
  switch (code) {
    case 0: return QCoreApplication::translate("CartridgeModel", "Select material");
    case 1: return QStringLiteral("White");
    case 2: return QStringLiteral("Black");
    case 3: return QStringLiteral("Red");
    case 4: return QStringLiteral("Blue");
    case 5: return QStringLiteral("Green");
    case 6: return QStringLiteral("Yellow");
    default: return QStringLiteral("Unknown");
  }
}
