// The small images of the print-settings rows (layers, density, fill
// pattern, raft and supports on and off, the main menu's rows), drawn once.
#pragma once

#include <QPixmap>
#include <QString>

namespace SettingsImages {

// The image of that name; a plain dot for a name it does not know.
QPixmap image(const QString& name);

}  // namespace SettingsImages
