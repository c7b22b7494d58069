/*
 * Looks up English interface texts by short keys in a constant table. The search compares keys
 * from the top and converts the first match to a QString; a key that is not found gives an empty
 * string and no message. Nothing here changes at run time, so lookups share no mutable state.
 */
#include "app/core/base/EnglishStrings.h"

#include <cstring>
#include <iterator>

namespace EnglishStrings {

namespace {

// Both members point at string literals, which last as long as the program, so the table can be
// constexpr and nothing has to be freed.
struct Entry {
  // The key is matched exactly as spelled, so changing one here means changing it wherever it is
  // passed in; a mismatch shows only as an empty text.
  const char* key;
  // Held as UTF-8, which is how text() decodes it, so a text with characters beyond ASCII must be
  // stored in that encoding.
  const char* text;
};

// A short table, searched from the top.
constexpr Entry kTable[] = {
    {"3DPrev", "3D Preview"},
    {"All3Dmodels", "All 3D models on the plate"},
    {"Auto center", "Auto center"},
    {"ChoosetheKorvo", "Choose the printer"},
    {"Dragcolor", "Drag a color onto a model to paint it"},
    {"MyAccount", "My Account"},
    {"PrintPrg", "Print Status"},
    {"SavetoFile", "Save to file"},
    {"SavetoShelf", "Save to shelf"},
    {"SendtoKorvo", "Send to printer"},
    {"Togetyoustarted", "To get you started, pick a model from the store or add your own files."},
    {"Welcometoshelf", "Welcome to your shelf"},
    {"Addfilesfromshop", "Models from the store and your own files are kept here."},
    {"account-tooltip", "Account"},
    {"appSettings", "Application Settings"},
    {"back-tooltip", "Back"},
    {"cart-tooltip", "Shopping cart"},
    {"centeralign-tooltip", "Center the models on the plate"},
    {"delete-tooltip", "Remove the selected model"},
    {"deletePrint-tooltip", "Remove the selected model"},
    {"designFilter-tooltip", "Filter designs"},
    {"frontView-Tooltip", "Front view"},
    {"korvoinfo", "Printer Info"},
    {"leftCart-Tooltip", "Left cartridge: double-click to give its material to every model, or drag it onto one"},
    {"leftCartNotAssigned-Tooltip", "No material in the left cartridge yet: click it to choose one"},
    {"offlienkorvoinfo", "Offline Printer"},
    {"preview-tooltip", "View directions"},
    {"printBtn-Tooltip", "Slice the models and print them on the chosen printer"},
    {"printSettings", "Print Settings"},
    {"printStatus-Tooltip", "Print status"},
    {"redo-tooltip", "Redo"},
    {"rightCart-Tooltip", "Right cartridge: double-click to give its material to every model, or drag it onto one"},
    {"rightCartNotAssigned-Tooltip", "No material in the right cartridge yet: click it to choose one"},
    {"rotate-tooltip", "Rotate"},
    {"saveToBtn-Tooltip",
     "Slice the models and save the print file to a drive (click a cartridge first to choose its material)"},
    {"saveToShelf-Tooltip",
     "Slice the models and save the print file on the shelf (click a cartridge first to choose its material)"},
    {"scale-tooltip", "Scale"},
    {"search-tooltip", "Search"},
    {"settings-tooltip", "Print settings"},
    {"shelfadd-tooltip", "Add files to the shelf"},
    {"shelfdelete-tooltip", "Delete the selected items"},
    {"shelfdeselect-tooltip", "Clear the selection"},
    {"shelfedit-tooltip", "Rename the model"},
    {"shelfexport-tooltip", "Export the selected items"},
    {"shelfinfo-tooltip", "Show details"},
    {"shelfresync-tooltip", "Sync the shelf with your account"},
    {"shopmenu-tooltip", "Store menu"},
    {"sideView-Tooltip", "Side view"},
    {"threeDPreview-Tooltip", "3D view"},
    {"topView-Tooltip", "Top view"},
    {"transform-tooltip", "Move"},
    {"undo-tooltip", "Undo"},
    {"vrdkorvoinfo", "Printer Info"},
    {"zoomIn-tooltip", "Zoom in"},
    {"zoomOut-tooltip", "Zoom out"},
    {"Renamemodel", "Rename model"},
};

}  // namespace

// Several keys may share a text, as "korvoinfo" and "vrdkorvoinfo" do, but a repeated key would
// have no effect, because the first match ends the search.
QString text(const char* key) {
  // strcmp must not be given a null pointer, so a null key is answered here like an unknown one.
  if (!key) return {};
  for (const Entry& entry : kTable) {
    // Compares the characters and not the pointers, so the key may come from any buffer. Case
    // counts: "topView-Tooltip" is found, "topView-tooltip" is not.
    if (std::strcmp(entry.key, key) == 0) return QString::fromUtf8(entry.text);
  }
  // The result is a null QString, for which isEmpty() is true, so a caller can test for a missing
  // key.
  return {};
}

}  // namespace EnglishStrings
