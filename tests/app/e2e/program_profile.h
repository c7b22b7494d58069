// Test support: a new user's home for one run of the whole program. Its
// folders, the variables that point the program there (secrets in memory:
// no session bus), and the update check on a loopback port where nothing
// listens; the user defaults file is returned for more.
#pragma once

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>

#include <cstdlib>
#include <memory>

namespace program_profile {

inline void setVariable(const char* name, const QString& value) { setenv(name, value.toLocal8Bit().constData(), 1); }

// The user defaults of the profile; null when a folder could not be made.
inline std::unique_ptr<QSettings> make(const QString& home) {
  for (const char* folder : {"support", "config", "data", "cache", "runtime", "work"}) {
    if (!QDir(home).mkpath(QLatin1String(folder))) return nullptr;
  }
  QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  setVariable("HOME", home);
  setVariable("VELMORA_SUPPORT_DIR", home + QStringLiteral("/support"));
  setVariable("XDG_CONFIG_HOME", home + QStringLiteral("/config"));
  setVariable("XDG_DATA_HOME", home + QStringLiteral("/data"));
  setVariable("XDG_CACHE_HOME", home + QStringLiteral("/cache"));
  setVariable("XDG_RUNTIME_DIR", home + QStringLiteral("/runtime"));
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  auto defaults =
      std::make_unique<QSettings>(home + QStringLiteral("/config/com.dralvik/Velmora.conf"), QSettings::IniFormat);
  defaults->setValue(QStringLiteral("com.velmora.servers/updates/scheme"), QStringLiteral("http"));
  defaults->setValue(QStringLiteral("com.velmora.servers/updates/webHost"), QStringLiteral("127.0.0.1:9"));
  defaults->setValue(QStringLiteral("com.velmora.servers/updates/testHost"), QStringLiteral("127.0.0.1:9"));
  defaults->sync();
  return defaults;
}

}  // namespace program_profile
