// The versions the last software-update manifest named: the desktop and
// mobile clients' latest and minimum versions and the printer firmware's,
// for the standard line and for the Verdalo edition. Each is the empty text
// before the first check ends and when the manifest named none. Compare
// them with FirmwareVersion (component by component). Main thread only.
#pragma once

#include <QString>

class SoftwareVersions {
 public:
  virtual ~SoftwareVersions() = default;
  virtual QString get_MAC_ClientVersion() const = 0;
  virtual QString get_Min_MAC_ClientVersion() const = 0;
  virtual QString get_iOS_ClientVersion() const = 0;
  virtual QString get_iOS_ClientMINVersion() const = 0;
  // Korvo 3.
  virtual QString get_FW_Version() const = 0;
  virtual QString get_FW_Min_Version() const = 0;
  // Verdalo edition.
  virtual QString get_FW_Version_Vrd() const = 0;
  virtual QString get_FW_Min_Version_Vrd() const = 0;
};
