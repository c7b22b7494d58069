// The alert that tells the user a step failed: critical, with the failure
// icon, the message, the informative text under it (the reason, or the file
// concerned) and one button. The caller translates the texts in its own
// context. Pure values; any thread.
#pragma once

#include <QString>

#include "app/ports/Alerts.h"

AlertRequest criticalAlert(const QString& message, const QString& informativeText, const QString& button);
