// The pictures of the toolbar's buttons, drawn in white line art at the
// toolbar's button size: "Filter", "Menu", "Cart", "CartEmpty", "Account",
// "Settings", "Search", "Back", "Add", "Reload", "Deselect", "Export",
// "Info", "Trash", "Edit", "Undo", "Redo", "Scale", "Move", "Rotate",
// "Preview", "CenterAlign", "ZoomIn", "ZoomOut". Main thread only.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace ToolbarImages {

// The picture of that name; a null icon for an unknown name.
QIcon image(const QString& name);
QStringList names();

}  // namespace ToolbarImages
