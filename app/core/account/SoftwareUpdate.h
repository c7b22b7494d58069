// The reader of the software-update manifest: an XML document whose
// elements are recognised by name alone, wherever they stand. The text of
// an element, trimmed of white space and new lines, goes into the field of
// the element that started last; empty text changes nothing and a later
// piece replaces an earlier one. Every version is kept as text. Documents
// with a DTD are refused.
#pragma once

#include <QByteArray>
#include <QString>

class SoftwareUpdate {
 public:
  // Reads the manifest; false with the parser's error when it is not
  // well-formed XML. Fields read before an error keep their values.
  bool SWU_parseXML(const QByteArray& xml, QString* error);

  const QString& get_iOS_ClientVersion() const { return iOS_ClientVersion; }
  const QString& get_MAC_ClientVersion() const { return MAC_ClientVersion; }
  const QString& get_Min_MAC_ClientVersion() const { return MAC_Min_ClientVersion; }
  const QString& get_iOS_ClientMinVersion() const { return iOSClientMinVersion; }
  const QString& get_FW_Version() const { return FW_Version; }
  const QString& get_FW_Min_Version() const { return FW_Min_Version; }
  const QString& get_FW_Version_Vrd() const { return FW_Version_Vrd; }
  const QString& get_FW_Min_Version_Vrd() const { return FW_Min_Version_Vrd; }
  bool parserSuccess() const { return parserSuccess_; }

 private:
  QString* fieldFor(const QString& element);

  QString iOS_ClientVersion;
  QString MAC_ClientVersion;
  QString MAC_Min_ClientVersion;
  QString iOSClientMinVersion;
  QString FW_Version;
  QString FW_Min_Version;
  QString FW_Version_Vrd;
  QString FW_Min_Version_Vrd;
  QString elementCheck;
  QString parseError;
  bool parserSuccess_ = false;
};
