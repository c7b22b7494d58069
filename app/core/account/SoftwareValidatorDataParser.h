// Reads four versions from the software-update manifest (the desktop and
// mobile clients' latest versions, the latest and minimum printer firmware)
// as numbers into the store's one package-update row, which replaces every
// row before it, and keeps the desktop version's text for the comparison.
// Only the first piece of text after a recognised element counts; each
// reads as its leading decimal number (0 when it does not begin with one).
#pragma once

#include <QByteArray>
#include <QString>

class PackageUpdateStore;

class SoftwareValidatorDataParser {
 public:
  // Reads the manifest and stores the row; false when the store could not
  // be written (the values read are kept here all the same).
  bool pleaseParseInputData(const QByteArray& data, PackageUpdateStore* store);
  // Whether the manifest names a desktop version newer than the running
  // one, compared component by component.
  bool compareMacOsVersionWithDataBaseVersion(const QString& applicationVersion) const;

  // "1.6abc" reads 1.6, "v2" reads 0.
  static float leadingNumber(const QString& text);

  float softwareversionmac = 0;
  float softwareversionios = 0;
  float firmwareversionrequired = 0;
  float firmwareversionminimum = 0;
  QString softwareVersionMacText;

 private:
  bool updateDataModel(PackageUpdateStore* store);
};
