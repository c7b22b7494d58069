/*
 * Turns the manifest into four numbers and one text, then replaces the stored row with them. In
 * the token loop a recognised element sets the awaited key and the next piece of text uses it up;
 * the row is written after the loop, even when reading stopped at an error. The version comparison
 * works on the text kept by the parse, so it must come after it.
 */
#include "app/core/account/SoftwareValidatorDataParser.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include "app/core/printers/FirmwareVersion.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/PackageUpdateStore.h"

float SoftwareValidatorDataParser::leadingNumber(const QString& text) {
  // Leading white space, a sign, a bare fraction and an exponent are accepted, and reading stops
  // at the first character that does not fit: "1.10.3" gives 1.1 and ".5" gives 0.5.
  static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?))"));
  const QRegularExpressionMatch match = number.match(text);
  return match.hasMatch() ? match.captured(1).toFloat() : 0.0f;
}

bool SoftwareValidatorDataParser::pleaseParseInputData(const QByteArray& data, PackageUpdateStore* store) {
  QRNLogInfo(QString(62, QLatin1Char('*')));
  QRNLogInfo(QString::fromLatin1(data));
  QXmlStreamReader reader(data);
  QString currentParseKey;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    // Raising an error makes atEnd() true, so the loop ends here and nothing after the declaration
    // is read.
    if (token == QXmlStreamReader::DTD) {
      reader.raiseError(QStringLiteral("A document type declaration is not accepted."));
    } else if (token == QXmlStreamReader::StartElement) {
      const QString name = reader.name().toString();
      static const QStringList recognised{
          QStringLiteral("ios_client_version_pelorin"), QStringLiteral("mac_client_version_pelorin"),
          QStringLiteral("firmware_version_pelorin"), QStringLiteral("firmware_min_version_pelorin")};
      // An element that is not recognised clears the key, so its text is not taken for that of the
      // element around it.
      currentParseKey = recognised.contains(name) ? name : QString();
    } else if (token == QXmlStreamReader::Characters && !currentParseKey.isEmpty()) {
      const QString text = reader.text().toString();
      const float value = leadingNumber(text);
      if (currentParseKey == QLatin1String("ios_client_version_pelorin")) {
        softwareversionios = value;
        QRNLogInfo(QStringLiteral("Ios version=%1").arg(value));
      } else if (currentParseKey == QLatin1String("mac_client_version_pelorin")) {
        softwareversionmac = value;
        softwareVersionMacText = text.trimmed();
        QRNLogInfo(QStringLiteral("mac version=%1").arg(value));
      } else if (currentParseKey == QLatin1String("firmware_version_pelorin")) {
        firmwareversionrequired = value;
        QRNLogInfo(QStringLiteral("firmware required version=%1").arg(value));
      } else {
        // The key can only be the firmware minimum here, as it is one of the four recognised names
        // and the other three are handled above.
        firmwareversionminimum = value;
        QRNLogInfo(QStringLiteral("firmware min version=%1").arg(value));
      }
      currentParseKey.clear();
    }
  }
  if (reader.hasError()) QRNLogWarn(QStringLiteral("softwarevalidatordataparser: %1").arg(reader.errorString()));
  // The end of the document, or where reading stopped.
  return updateDataModel(store);
}

// Returns true only when the old rows could be listed, the new row was made and the save
// succeeded. The save is not tried after an earlier failure, so a new row is not saved beside old
// ones that could not be listed.
bool SoftwareValidatorDataParser::updateDataModel(PackageUpdateStore* store) {
  if (!store) return false;
  QString reason;
  const auto rows = store->fetchPackageUpdateModels(&reason);
  if (rows) {
    for (const auto& row : *rows) store->deletePackageUpdateModel(row);
  }
  const std::shared_ptr<PackageUpdateModel> row = store->insertPackageUpdateModel();
  if (row) {
    // Widening keeps the float's rounding: 1.6 is stored as about 1.60000002, so an exact
    // comparison with the double 1.6 fails.
    row->softwareversionios = double(softwareversionios);
    row->softwareversionmac = double(softwareversionmac);
    row->requiredfirmwareversion = double(firmwareversionrequired);
    row->minimumfirmwareversion = double(firmwareversionminimum);
    QRNLogInfo(QStringLiteral("mac update version =%1").arg(softwareversionmac));
  }
  if (rows && row && store->save(&reason)) return true;
  QRNLogError(QStringLiteral("Unresolved error %1").arg(reason));
  return false;
}

bool SoftwareValidatorDataParser::compareMacOsVersionWithDataBaseVersion(const QString& applicationVersion) const {
  QRNLogInfo(QStringLiteral("Software version=%1").arg(softwareVersionMacText));
  // The text is compared because the number loses components: "1.10" reads as 1.1, which would
  // count as older than 1.9.
  return FirmwareVersion::isUpdateAvailable(softwareVersionMacText, applicationVersion);
}
