/*
 * Reads version numbers from an update manifest as a stream. Each start tag is remembered in
 * elementCheck, and the text that follows goes to the member fieldFor names for it. Fields are
 * written as they are met, so an error further on does not undo them; the return value tells
 * whether the whole document was read.
 */
#include "app/core/account/SoftwareUpdate.h"

#include <QXmlStreamReader>

QString* SoftwareUpdate::fieldFor(const QString& element) {
  if (element == QLatin1String("ios_client_version_pelorin")) return &iOS_ClientVersion;
  if (element == QLatin1String("mac_client_version_pelorin")) return &MAC_ClientVersion;
  if (element == QLatin1String("mac_client_min_version_pelorin")) return &MAC_Min_ClientVersion;
  if (element == QLatin1String("ios_client_min_version_pelorin")) return &iOSClientMinVersion;
  if (element == QLatin1String("firmware_version_pelorin")) return &FW_Version;
  if (element == QLatin1String("firmware_min_version_pelorin")) return &FW_Min_Version;
  if (element == QLatin1String("firmware_version_verdalo")) return &FW_Version_Vrd;
  if (element == QLatin1String("firmware_min_version_verdalo")) return &FW_Min_Version_Vrd;
  // Null marks an element to skip, so unknown tags are no error.
  return nullptr;
}

bool SoftwareUpdate::SWU_parseXML(const QByteArray& xml, QString* error) {
  QXmlStreamReader reader(xml);
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::DTD:
        // Raising an error also ends the loop, because atEnd then returns true.
        reader.raiseError(QStringLiteral("A document type declaration is not accepted."));
        break;
      case QXmlStreamReader::StartElement:
        elementCheck = reader.name().toString();
        break;
      case QXmlStreamReader::Characters: {
        const QString text = reader.text().trimmed().toString();
        QString* field = fieldFor(elementCheck);
        // The remembered name outlives its end tag, so the line break after
        // "</firmware_version_pelorin>" still maps to FW_Version; the empty test keeps it from
        // wiping the value.
        if (!text.isEmpty() && field) *field = text;
        break;
      }
      default:
        break;
    }
  }
  parserSuccess_ = !reader.hasError();
  parseError = parserSuccess_ ? QString()
                              : QStringLiteral("%1 (line %2, column %3)")
                                    .arg(reader.errorString())
                                    .arg(reader.lineNumber())
                                    .arg(reader.columnNumber());
  if (error) *error = parseError;
  return parserSuccess_;
}
