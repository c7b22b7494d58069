/*
 * Carries out toolbar presses from one constant table. press() looks up the operation's row, which
 * says whether to log the tap, whether to close the menus first and which ToolbarTargets member to
 * call, so one path serves every button. A new operation needs a row in the table and a kRowCount
 * raised to match.
 */
#include "app/core/shell/ToolbarDispatch.h"

namespace toolbar_dispatch {

using Op = ToolbarOperation;
using T = ToolbarTargets;

// The menus' own buttons close or open the menus themselves; zoom, centre
// align and preview are frequent view changes and are not logged.
constexpr std::array<ToolbarDispatch::Row, ToolbarDispatch::kRowCount> kRows{{
    {Op::ShelfAdd, "shelf add", true, true, &T::addClicked},
    {Op::ShelfDelete, "shelf delete", true, true, &T::deleteClicked},
    {Op::ShelfDeselect, "shelf deselect", true, true, &T::deSelectButtonClicked},
    {Op::ShelfSave, "shelf save", true, true, &T::exportClicked},
    {Op::ShelfInfo, "shelf info", true, true, &T::infoClicked},
    {Op::ShelfReload, "shelf reload", true, true, &T::resyncClicked},
    {Op::ShelfEdit, "shelf edit", true, true, &T::renameModels},
    {Op::Delete, "delete", true, false, &T::deleteModelWithPrompt},
    {Op::Undo, "undo", true, false, &T::undoClicked},
    {Op::Redo, "redo", true, false, &T::redoClicked},
    {Op::Move, "move", true, false, &T::moveClicked},
    {Op::Scale, "scale", true, false, &T::scaleClicked},
    {Op::Rotate, "rotate", true, false, &T::rotateClicked},
    {Op::ZoomIn, "zoom in", false, false, &T::zoomIN},
    {Op::ZoomOut, "zoom out", false, false, &T::zoomOut},
    {Op::CenterAlign, "centre align", false, false, &T::autoPlaceObjectsInModelViewer},
    {Op::Preview, "preview", false, false, &T::previewPopOverHandler},
    // The targets below close the menus they need closed themselves.
    {Op::PrintSettings, "print settings", true, false, &T::settingsPressed},
    {Op::LeftMenu, "left menu", true, false, &T::leftMenuPressed},
    {Op::RightMenu, "right menu", false, false, &T::rightMenuPressed},
    {Op::Cart, "cart", false, false, &T::cartPressed},
    {Op::Back, "back", false, false, &T::backPressed},
}};

}  // namespace toolbar_dispatch

// The table is a compile-time constant, so the reference stays valid for the whole run.
const std::array<ToolbarDispatch::Row, ToolbarDispatch::kRowCount>& ToolbarDispatch::rows() {
  return toolbar_dispatch::kRows;
}

// Matches on the operation field, not on the position, so rows may be reordered freely.
const ToolbarDispatch::Row& ToolbarDispatch::row(ToolbarOperation operation) {
  for (const Row& r : toolbar_dispatch::kRows) {
    if (r.operation == operation) return r;
  }
  return toolbar_dispatch::kRows.front();  // unreachable: every operation has its row
}

// ShelfAdd logs the tap, closes the menus and calls addClicked(); Undo logs and calls
// undoClicked() with the menus left alone; ZoomIn goes straight to zoomIN().
void ToolbarDispatch::press(ToolbarOperation operation, QObject* sender) {
  const Row& r = row(operation);
  if (r.logged) targets_.logTap(sender);
  // Closing comes before the target runs, so a menu that the target opens is not closed again by
  // the same press.
  if (r.closesMenus) targets_.closeMenus();
  (targets_.*r.target)(sender);
}
