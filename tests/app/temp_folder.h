// Test support: a fresh temporary folder, removed with its content.
#pragma once

#include <QString>
#include <QTemporaryDir>

class TempFolder {
 public:
  TempFolder() { dir_.setAutoRemove(true); }
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
  bool isValid() const { return dir_.isValid(); }

 private:
  QTemporaryDir dir_;
};
