/*
 * Keeps an object's log name in a Qt property and builds the logged text from it, falling back on
 * Qt's debug description for an unnamed or null object.
 */
#include "app/logging/ObjectLogName.h"

#include <QDebug>
#include <QObject>
#include <QVariant>

#include "app/logging/QRNLogging.h"

namespace {
constexpr const char* kLogNameProperty = "logText";
}

void qrn_setLogName(QObject* object, const QString& name) {
  if (object) object->setProperty(kLogNameProperty, name);
}

QString qrn_logText(const QObject* object) {
  // A null object and an unset property both give an empty name.
  const QString name = object ? object->property(kLogNameProperty).toString() : QString();
  if (!name.isEmpty()) return QStringLiteral("\"%1\" tapped").arg(name);
  QString description;
  QDebug(&description).nospace() << object;
  return QStringLiteral("trying to log for \"%1\"").arg(description);
}

void qrn_log(const QObject* object) { QRNLogInfo(qrn_logText(object)); }
