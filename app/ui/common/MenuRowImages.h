// The small images of the menus' rows (radio on and off, check box on and
// off, the store menu's arrow), drawn once.
#pragma once

#include <QIcon>
#include <QString>

namespace MenuRowImages {

// The image of that name ("radio_on_white.png", "radio_off_white.png",
// "check_on", "check_off", "arrow"); none for an unknown name.
QIcon image(const QString& name);

}  // namespace MenuRowImages
