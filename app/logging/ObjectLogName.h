// Log names of interface objects: a button press logs "\"<name>\" tapped"
// under the name given to the object, or the object's description when it
// has none.
#pragma once

#include <QString>

class QObject;

// Stores the object's log name (an object property, so it lives and dies
// with the object).
void qrn_setLogName(QObject* object, const QString& name);
// The text qrn_log writes for the object.
QString qrn_logText(const QObject* object);
// Logs qrn_logText at info level, as text (never as a format).
void qrn_log(const QObject* object);
