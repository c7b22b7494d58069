/*
 * Drives one level of the nested print-settings popover: a click on a row chooses a preset or
 * value, prepares the rows of the level below and emits signals to show or hide it. didSelectCell
 * is the way in; it stores choices through togglePressed, builds or renews lists with the
 * initialize methods, then lets togglePopover decide. The levels below are objects of this same
 * class, owned by the level that opened them and sharing its row records. currentlySelectedCell,
 * chevronCell and displayed_ together describe what is open, so code that closes a popover has to
 * keep them in step.
 */
#include "app/core/settings/SettingsPopViewController.h"

#include "app/core/printers/PrinterModel.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/StoreEntities.h"

namespace {

// The record's number for supports or rafts switched off; 0 and 1 are the cartridge slots. The
// table in storeValue writes it as a literal -1, so the two must stay equal.
constexpr int kRowsOff = -1;
constexpr int kCellHeight = 35;
constexpr int kInformationHeight = 50;

// The constructor takes the image before the parent; makeRow takes the parent first so that
// callers can leave out the image.
std::shared_ptr<SettingsViewData> makeRow(int type, int viewType, const QString& title, bool hasChild = false,
                                          int parent = 0, const QString& image = QString()) {
  return std::make_shared<SettingsViewData>(type, viewType, title, hasChild, image, parent);
}

// Type 0 plays no part in a choice: didSelectCell refuses rows of this view type and markRowOfType
// passes them over.
std::shared_ptr<SettingsViewData> informationRow(const QString& text) {
  return makeRow(0, PrintSettingsViewTypeInformation, text);
}

// The explanation under the layer values, in the units of the record.
QString layerInformation(int units) {
  // Units 0 are millimetres, 1 inches. Another number gives an empty string.
  if (units == 0) {
    return QString::asprintf("Choose %.03f %s for high quality or %.03f %s for short print times.", 0.07, "mm", 0.2,
                             "mm");
  }
  if (units == 1) {
    return QString::asprintf("Choose %1.3f %s for high quality or %1.3f %s for short print times.",
                             static_cast<double>(VPStorageManager::convertToInches(0.07f)), "in",
                             static_cast<double>(VPStorageManager::convertToInches(0.2f)), "in");
  }
  return QString();
}

// The other value rows lose their mark, so passing -1, the result of the two functions below for
// an unknown number, leaves the list without a choice.
void markRowOfType(const SettingsRows& rows, int type) {
  for (const auto& row : rows) {
    if (row->viewType == PrintSettingsViewTypeTier3) row->isSelected = row->type == type;
  }
}

// The inverse of the density entries in storeValue. Change both together, or the list marks a
// different row from the one that was stored.
int densityRowType(int density) {
  switch (density) {
    case 0:
      return PrintSettingsViewTypeDensityHollow;
    case 1:
      return PrintSettingsViewTypeDensityStrong;
    case 2:
      return PrintSettingsViewTypeDensityAlmostSolid;
    default:
      return -1;
  }
}

// The numbers run against the order of the rows: the list shows Lines, Diamonds, Honeycomb, which
// are stored as 2, 1 and 0.
int patternRowType(int pattern) {
  switch (pattern) {
    case 0:
      return PrintSettingsViewTypePatternHoneycomb;
    case 1:
      return PrintSettingsViewTypePatternDiamonds;
    case 2:
      return PrintSettingsViewTypePatternLines;
    default:
      return -1;
  }
}

}  // namespace

SettingsPopViewController::SettingsPopViewController(PrintSettingsSources sources, QObject* parent)
    : QObject(parent), sources_(std::move(sources)) {}

SettingsPopViewController::~SettingsPopViewController() = default;

// Null for an index outside the list, -1 included, so the methods that take a row number test the
// result instead of the number.
std::shared_ptr<SettingsViewData> SettingsPopViewController::row(int r) const {
  return r >= 0 && r < numberOfRows() ? settingsValues_[r] : nullptr;
}

int SettingsPopViewController::heightOfViewType(int viewType) {
  switch (viewType) {
    case PrintSettingsViewTypeTier0:
    case PrintSettingsViewTypeTier1:
    case PrintSettingsViewTypeTier2:
    case PrintSettingsViewTypeTier3:
      return kCellHeight;
    case PrintSettingsViewTypeInformation:
      return kInformationHeight;
    default:
      return 0;
  }
}

int SettingsPopViewController::heightOfRow(int r) const {
  const auto record = row(r);
  return record ? heightOfViewType(record->viewType) : 0;
}

std::optional<SettingsCell> SettingsPopViewController::getCellForRow(int r) {
  const auto record = row(r);
  if (!record) return std::nullopt;
  SettingsCell cell;
  cell.title = record->title;
  // With nothing open (chevronCell is -1) any row may show a chevron; with row 1 open, only row 1
  // may. The cases below narrow this further.
  const bool chevronOfRow = r == chevronCell || chevronCell == -1;
  switch (record->viewType) {
    case PrintSettingsViewTypeTier0:
      cell.showThumbnail = true;
      cell.imageName = record->thumbImageName(sources_);
      // Rows 2 and 3 get no chevron whatever is open. The test goes by position, not by type, so
      // it must follow a change in the order of the root rows.
      cell.showChevron = chevronOfRow && r != 2 && r != 3;
      return cell;
    case PrintSettingsViewTypeTier1:
      cell.showRadio = true;
      cell.radioOn = record->isSelected;
      cell.greyTitle = isKorvoFile();
      cell.showChevron = chevronOfRow;
      return cell;
    case PrintSettingsViewTypeTier2:
      cell.showThumbnail = true;
      cell.showSubTitle = true;
      cell.subTitle = record->subTitle(sources_);
      cell.imageName = record->thumbImageName(sources_);
      // Only the list under Custom can be edited; under another preset or a print file the rows
      // keep the default of no chevron.
      if (record->parentType == PrintSettingsViewTypeCustom) {
        if (sources_.isKorvo3Printer()) {
          cell.showChevron = chevronOfRow;
        } else if (sources_.isVerdaloPrinter()) {
          // The layer thickness of a Verdalo printer is fixed.
          cell.showChevron = (r == chevronCell && r != 0) || chevronCell == -1;
          // Row 0 is Layers. didSelectCell returns at once for a read-only row, so this flag, kept
          // on the row record itself, is what stops a click from opening the layer values.
          if (chevronCell == -1 && r == 0) {
            record->isReadonly = true;
            cell.showChevron = false;
          }
        }
      }
      // Comes last so that a selected print file overrides the chevron chosen above.
      if (isKorvoFile()) cell.showChevron = false;
      return cell;
    case PrintSettingsViewTypeTier3:
      cell.showThumbnail = true;
      cell.showRadio = true;
      cell.imageName = record->thumbImageName(sources_);
      cell.radioOn = record->isSelected;
      cell.radioEnabled = !record->isReadonly;
      return cell;
    case PrintSettingsViewTypeInformation:
      cell.information = true;
      return cell;
    default:
      return std::nullopt;
  }
}

// ---- Clicks ------------------------------------------------------------------

void SettingsPopViewController::didSelectCell(int r) {
  // The first switch goes by type and acts on main-menu rows; the second goes by view type and
  // acts on values, settings and presets. Until the closing step, currentlySelectedCell still
  // holds the row of the previous click. togglePopover compares against it, so it must not be
  // updated earlier.
  const auto record = row(r);
  if (!record || record->isReadonly || record->viewType == PrintSettingsViewTypeInformation) return;
  chevronCell = r;
  switch (record->type) {
    case PrintSettingsViewTypePrintSettings:
    case PrintSettingsViewTypePrinterInformation: {
      if (record->viewType != PrintSettingsViewTypeTier0) break;
      const Popover popover = record->type == PrintSettingsViewTypePrinterInformation ? Popover::KorvoInfo
                              : isKorvoFile()                                         ? Popover::KorvoSetting
                                                                                      : Popover::Tier1;
      // The levels below close; the popover of this row keeps its state, so
      // that a second click on the row closes it rather than opening it anew.
      const bool shown = displayed_[index(popover)];
      performClose();
      displayed_[index(popover)] = shown;
      if (popover == Popover::KorvoInfo) {
        // The information popover has no level of its own; close reads this flag where it would
        // otherwise look for a controller.
        korvoInfoMade_ = true;
      } else {
        // Has to run before togglePopover, which does nothing for a popover without a level. For a
        // print file it also replaces the level, so a pointer taken from controllerOf before this
        // call is no longer valid.
        openPrintSettings();
      }
      togglePopover(popover, r);
      break;
    }
    case PrintSettingsViewTypeAbout:
      if (record->viewType == PrintSettingsViewTypeTier0) emit aboutRequested();
      break;
    case PrintSettingsViewTypeRecycleStatistics:
      if (record->viewType == PrintSettingsViewTypeTier0) emit recycleWindowRequested();
      break;
    default:
      break;
  }
  switch (record->viewType) {
    case PrintSettingsViewTypeTier3:
      togglePressed(r);
      break;
    case PrintSettingsViewTypeTier2:
      if (record->parentType != PrintSettingsViewTypeCustom) break;
      // A print file's settings cannot be changed.
      if (isKorvoFile()) return;
      switch (record->type) {
        case PrintSettingsViewTypeLayer:
        case PrintSettingsViewTypeDensity:
        case PrintSettingsViewTypeRaft:
        case PrintSettingsViewTypeSupports:
        case PrintSettingsViewTypeFillPattern:
          // One value level serves all five settings: its rows are swapped for those of the
          // clicked setting before the popover is shown or moved.
          initializeTier3PopupForParent(record->type);
          break;
        default:
          break;
      }
      togglePopover(Popover::Tier3, r);
      break;
    case PrintSettingsViewTypeTier1:
      // The preset is stored on each click of its row, including the click that closes the
      // settings popover again.
      togglePressed(r);
      switch (record->type) {
        case PrintSettingsViewTypeCustom:
          initializeTier2Popup(false, PrintSettingsViewTypeCustom);
          break;
        case PrintSettingsViewTypeStandard:
        case PrintSettingsViewTypePremium:
        case PrintSettingsViewTypeDraft:
          // Passing the preset's own type as parent is what locks the list: the Tier2 case above
          // and the chevron test in getCellForRow both look for Custom.
          initializeTier2Popup(true, record->type);
          break;
        default:
          break;
      }
      togglePopover(Popover::Tier2, r);
      break;
    default:
      break;
  }
  // A repeated click on one row clears the selection, which brings back the chevrons of the other
  // rows. Clicks on rows 1, 3 and 3 leave currentlySelectedCell at 1, 3 and -1.
  if (r == currentlySelectedCell) {
    currentlySelectedCell = -1;
    chevronCell = -1;
  } else {
    currentlySelectedCell = r;
  }
  refresh();
}

// A selected print file takes precedence over the kind of printer. For a printer of neither kind
// no level is made, and if none exists from before, togglePopover shows nothing.
void SettingsPopViewController::openPrintSettings() {
  if (isKorvoFile()) {
    createKorvoSettingsInPreset();
    initializeKorvoSettingPopUp();
    return;
  }
  if (sources_.isVerdaloPrinter())
    initializeTier1PopupVerdalo();
  else if (sources_.isKorvo3Printer())
    initializeTier1Popup();
}

// Opens, moves or closes a popover depending on the previous click. First click, on row 1: hidden,
// so it is shown there. Then row 3: it is closed, and since 3 differs from currentlySelectedCell,
// still 1, shown again at row 3. Row 3 once more: it is closed, and 3 equals 3, so it stays
// closed.
void SettingsPopViewController::togglePopover(Popover popover, int r) {
  // A reference into displayed_, written before the matching signal goes out, so a directly
  // connected slot that asks isPopoverDisplayed gets the new state.
  bool& shown = displayed_[index(popover)];
  if (popover != Popover::KorvoInfo && !controllerOf(popover)) return;
  if (shown) {
    if (SettingsPopViewController* level = controllerOf(popover)) level->performClose();
    shown = false;
    emit closePopover(popover);
  } else {
    shown = true;
    emit showPopover(popover, r);
  }
  if (!shown && r != currentlySelectedCell) {
    shown = true;
    emit showPopover(popover, r);
  }
}

// Tests whether the popover was ever made, not whether it is shown, so closePopover can be emitted
// for one already hidden. Slots have to accept the repeat.
void SettingsPopViewController::close(Popover popover) {
  const bool made = popover == Popover::KorvoInfo ? korvoInfoMade_ : controllerOf(popover) != nullptr;
  if (!made) return;
  displayed_[index(popover)] = false;
  emit closePopover(popover);
}

// Leaves this level's own currentlySelectedCell and chevronCell alone: didSelectCell still needs
// the old values when it calls this, and the other callers clear them themselves.
void SettingsPopViewController::performClose() {
  for (SettingsPopViewController* level :
       {settingsTier1Controller_.get(), settingsTier3Controller_.get(), settingsTier2Controller_.get()}) {
    if (!level) continue;
    level->currentlySelectedCell = -1;
    level->chevronCell = -1;
  }
  // Refreshing waits until all three selections are cleared, so that the cells are redrawn with
  // nothing open.
  for (SettingsPopViewController* level :
       {settingsTier3Controller_.get(), settingsTier2Controller_.get(), settingsTier1Controller_.get()}) {
    if (level) level->refresh();
  }
  // Goes down the tree before this level closes its own popovers, so the deepest ones close first.
  // It ends at levels that have made none below them.
  for (SettingsPopViewController* level : {settingsKorvoSettingController_.get(), settingsTier3Controller_.get(),
                                           settingsTier2Controller_.get(), settingsTier1Controller_.get()}) {
    if (level) level->performClose();
  }
  for (Popover popover : {Popover::Tier3, Popover::Tier2, Popover::Tier1, Popover::KorvoInfo, Popover::KorvoSetting}) {
    close(popover);
  }
}

void SettingsPopViewController::popoverWillClose(Popover popover) {
  displayed_[index(popover)] = false;
  if (SettingsPopViewController* level = controllerOf(popover)) {
    // performClose does not touch the selection of the level it is called on, so the two lines
    // after it do; the list then has nothing open when it is next shown.
    level->performClose();
    level->chevronCell = -1;
    level->currentlySelectedCell = -1;
  }
  // The mouse is over the row that opened the popover, so a click on that row may follow. Were the
  // selection kept, that click would show the popover again and then, finding r equal to
  // currentlySelectedCell, clear the selection while the popover is open.
  if (hoveredRow_ == currentlySelectedCell) {
    currentlySelectedCell = -1;
    chevronCell = -1;
    refresh();
  }
}

SettingsPopViewController* SettingsPopViewController::controllerOf(Popover popover) const {
  switch (popover) {
    case Popover::Tier1:
      return settingsTier1Controller_.get();
    case Popover::Tier2:
      return settingsTier2Controller_.get();
    case Popover::Tier3:
      return settingsTier3Controller_.get();
    case Popover::KorvoSetting:
      return settingsKorvoSettingController_.get();
    case Popover::KorvoInfo:
      return nullptr;
  }
  return nullptr;
}

QSize SettingsPopViewController::popoverSize(Popover popover) const {
  switch (popover) {
    case Popover::Tier1:
      // The height follows the presets, 40 a row: four rows for a Korvo 3 printer give 160, three
      // for a Verdalo 120. It is 0 until the list is built.
      return QSize(kWidth, static_cast<int>(settingsTier1Array_.size()) * kRowSlot);
    case Popover::Tier2:
      // Five settings at kRowSlot each: 5 x 40 = 200. A further row in initializeTier2Popup needs
      // a new height here.
      return QSize(kWidth, 200);
    case Popover::Tier3:
      return QSize(kWidth, 165);
    case Popover::KorvoSetting:
      return QSize(kWidth, 200);
    case Popover::KorvoInfo:
      return korvoInfoLayout().size;
  }
  return QSize();
}

PrinterInformationLayout SettingsPopViewController::korvoInfoLayout() const {
  PrinterInformationLayout layout;
  const PrinterModel* printer = sources_.currentPrinter();
  // Having no current printer counts as offline; the firmware button then keeps its default,
  // disabled.
  layout.offline = !printer || printer->isOffline;
  if (layout.offline) {
    layout.size = QSize(336, 133);
  } else {
    layout.updateFirmwareEnabled = sources_.firmwareAvailableForCurrentPrinter();
    layout.size = QSize(336, 361);
  }
  return layout;
}

void SettingsPopViewController::closeKorvoInfo() {
  // Hides the popover but keeps this level's selection. If that were not cleared below, the next
  // click on the information row would open the popover and at once drop its selection.
  performClose();
  currentlySelectedCell = -1;
  chevronCell = -1;
  displayed_[index(Popover::KorvoInfo)] = false;
  refresh();
}

// The list is copied but the row records are shared, so a parentType, title or mark changed by
// this level shows in the one below after a refresh. The unique_ptr owns the level; it gets no
// QObject parent.
std::unique_ptr<SettingsPopViewController> SettingsPopViewController::makeLevel(SettingsRows rows, bool readOnly) {
  auto level = std::make_unique<SettingsPopViewController>(sources_);
  level->setSettingsValues(std::move(rows));
  level->isReadOnly = readOnly;
  return level;
}

// ---- The tree ----------------------------------------------------------------

void SettingsPopViewController::initializeTier1Popup() {
  // Built once: later calls keep the level and the marks togglePressed has set on its rows.
  if (!settingsTier1Array_.isEmpty()) return;
  settingsTier1Array_ = {
      makeRow(PrintSettingsViewTypeCustom, PrintSettingsViewTypeTier1, QStringLiteral("Custom"), true),
      makeRow(PrintSettingsViewTypeStandard, PrintSettingsViewTypeTier1, QStringLiteral("Standard"), true),
      makeRow(PrintSettingsViewTypePremium, PrintSettingsViewTypeTier1, QStringLiteral("Premium"), true),
      makeRow(PrintSettingsViewTypeDraft, PrintSettingsViewTypeTier1, QStringLiteral("Draft"), true)};
  const int stored = sources_.storedPreset();
  if (stored >= PrintSettingsPresets::kCustom && stored <= PrintSettingsPresets::kQuickDraft) {
    // Relies on presets numbered from kCustom as 1 in the order of the rows: 1 is row 0, Custom,
    // and 4 is row 3, Draft. A number outside the range leaves no row marked.
    settingsTier1Array_[stored - 1]->isSelected = true;
    // A preset other than Custom is stored again.
    if (stored != PrintSettingsPresets::kCustom) setPrintSettingsOfType(settingsTier1Array_[stored - 1]->type);
  }
  settingsTier1Controller_ = makeLevel(settingsTier1Array_, false);
}

void SettingsPopViewController::initializeTier1PopupVerdalo() {
  if (!settingsTier1Array_.isEmpty()) return;
  settingsTier1Array_ = {
      makeRow(PrintSettingsViewTypeCustom, PrintSettingsViewTypeTier1, QStringLiteral("Custom"), true),
      makeRow(PrintSettingsViewTypeStandard, PrintSettingsViewTypeTier1, QStringLiteral("Standard"), true),
      makeRow(PrintSettingsViewTypeDraft, PrintSettingsViewTypeTier1, QStringLiteral("Draft"), true)};
  // With no Premium row the index cannot be worked out from the preset number, so each case names
  // its row. A preset not listed here marks none.
  switch (sources_.storedPreset()) {
    case PrintSettingsPresets::kQuickDraft:
      settingsTier1Array_[2]->isSelected = true;
      setPrintSettingsOfType(PrintSettingsViewTypeDraft);
      break;
    case PrintSettingsPresets::kRegular:
      settingsTier1Array_[1]->isSelected = true;
      setPrintSettingsOfType(PrintSettingsViewTypeStandard);
      break;
    case PrintSettingsPresets::kCustom:
      settingsTier1Array_[0]->isSelected = true;
      break;
    default:
      break;
  }
  settingsTier1Controller_ = makeLevel(settingsTier1Array_, false);
}

void SettingsPopViewController::initializeTier2Popup(bool readOnly, int parent) {
  // Rows and level are made together, so a filled array means that the controller exists. The same
  // five rows serve all presets; a new parentType switches them between editable and locked.
  if (!settingsTier2Array_.isEmpty()) {
    settingsTier2Controller_->isReadOnly = readOnly;
    for (const auto& row : settingsTier2Array_) row->parentType = parent;
    settingsTier2Controller_->refresh();
    return;
  }
  // Runs when the list is first made: layer type 0, the 0.200 mm one, is stored, to agree with the
  // Layers row that getCellForRow locks.
  if (sources_.isVerdaloPrinter() && sources_.record) {
    sources_.record->changeLayerType(0);
    sources_.record->changeLayerValueForType(0);
  }
  for (const auto& [type, title] : {std::pair{PrintSettingsViewTypeLayer, "Layers"},
                                    {PrintSettingsViewTypeDensity, "Density"},
                                    {PrintSettingsViewTypeFillPattern, "Fill Pattern"},
                                    {PrintSettingsViewTypeSupports, "Supports"},
                                    {PrintSettingsViewTypeRaft, "Raft"}}) {
    settingsTier2Array_.append(makeRow(type, PrintSettingsViewTypeTier2, QLatin1String(title), true, parent));
  }
  settingsTier2Controller_ = makeLevel(settingsTier2Array_, readOnly);
}

// Lists the usable cartridges, then OFF, then a text. Building the list can change the record:
// with 1 stored and only slot 0 usable, the record goes to -1 and the rows are slot 0, OFF
// (marked) and the text.
SettingsRows SettingsPopViewController::extruderRows(bool raft) {
  const int parent = raft ? PrintSettingsViewTypeRaft : PrintSettingsViewTypeSupports;
  const QString on = raft ? QStringLiteral("SettingsRaftON") : QStringLiteral("SettingsSupportON");
  const QString off = raft ? QStringLiteral("SettingsRaftOff") : QStringLiteral("SettingsSupportOff");
  const bool usable[2] = {sources_.cartridgeUsable(0), sources_.cartridgeUsable(1)};
  std::shared_ptr<SettingsViewData> extruders[2];
  for (int slot = 0; slot < 2; ++slot) {
    // Adding the slot needs each Right type to follow its Left type directly in the enum;
    // storeValue later finds the row by this type.
    const int type = raft ? PrintSettingsViewTypeRaftLeft + slot : PrintSettingsViewTypeSupportsLeft + slot;
    extruders[slot] =
        makeRow(type, PrintSettingsViewTypeTier3,
                usable[slot] ? sources_.cartridgeColorName(slot) : QStringLiteral("Unavailable"), false, parent, on);
    extruders[slot]->isReadonly = !usable[slot];
  }
  const auto offRow = makeRow(raft ? PrintSettingsViewTypeRaftOff : PrintSettingsViewTypeSupportsOff,
                              PrintSettingsViewTypeTier3, QStringLiteral("OFF"), false, parent, off);

  const CurrentPrintSettings record = sources_.current();
  const int stored = raft ? record.rafts : record.supports;
  // The range test guards the array lookups below. A number that is neither a slot nor kRowsOff
  // leaves all rows unmarked.
  if (stored == 0 || stored == 1) {
    if (usable[stored]) {
      extruders[stored]->isSelected = true;
    } else {
      if (sources_.record) {
        if (raft)
          sources_.record->changeRaftsValueTo(kRowsOff);
        else
          sources_.record->changeSupportsValueTo(kRowsOff);
      }
      offRow->isSelected = true;
    }
  } else if (stored == kRowsOff) {
    offRow->isSelected = true;
  }

  SettingsRows rows;
  for (int slot = 0; slot < 2; ++slot) {
    if (usable[slot]) rows.append(extruders[slot]);
  }
  rows.append(offRow);
  const PrinterModel* printer = sources_.currentPrinter();
  QString text;
  // The request to pick colours appears only if both slots are unusable and the printer's
  // deviceIndex is -1. With no current printer the general text is used.
  if (printer && printer->deviceIndex == -1 && !usable[0] && !usable[1]) {
    text = raft ? QStringLiteral("Please select cartridge colors to enable Raft settings.")
                : QStringLiteral("Please select cartridge colors to enable Support settings.");
  } else {
    text = raft ? QStringLiteral(
                      "Rafts are printed during the first few layers to help your model stick to the "
                      "print plate.")
                : QStringLiteral(
                      "Supports are structures that are automatically printed under overhanging parts of "
                      "your model.");
  }
  rows.append(informationRow(text));
  return rows;
}

// Makes new row objects at each call, so a level showing the former list has to be given the new
// one through setSettingsValues.
void SettingsPopViewController::initializeSupportsArray() { settingsTier3SupportsArray_ = extruderRows(false); }

void SettingsPopViewController::initializeRaftsArray() { settingsTier3RaftArray_ = extruderRows(true); }

void SettingsPopViewController::initializeTier3PopupForParent(int settingType) {
  const CurrentPrintSettings record = sources_.current();
  // Copies a list as it stands at the time of the call, so it must be called after the lists are
  // built or renewed.
  auto listOf = [this](int type) -> SettingsRows {
    switch (type) {
      case PrintSettingsViewTypeLayer:
        return settingsTier3LayerArray_;
      case PrintSettingsViewTypeDensity:
        return settingsTier3DensityArray_;
      case PrintSettingsViewTypeRaft:
        return settingsTier3RaftArray_;
      case PrintSettingsViewTypeSupports:
        return settingsTier3SupportsArray_;
      case PrintSettingsViewTypeFillPattern:
        return settingsTier3FillPatternArray_;
      default:
        return {};
    }
  };

  // The first call builds all five lists and the level, whichever setting was clicked. Later calls
  // renew only the list asked for.
  if (!hasTier3Array_) {
    if (settingsTier3LayerArray_.isEmpty()) {
      auto fine = makeRow(PrintSettingsViewTypeLayerFine, PrintSettingsViewTypeTier3,
                          VPStorageManager::layersStringForUnit(record.units, 1), false, PrintSettingsViewTypeLayer);
      auto standard =
          makeRow(PrintSettingsViewTypeLayerStandard, PrintSettingsViewTypeTier3,
                  VPStorageManager::layersStringForUnit(record.units, 0), false, PrintSettingsViewTypeLayer);
      fine->isSelected = record.layerType == 1;
      standard->isSelected = record.layerType == 0;
      settingsTier3LayerArray_ = {standard, fine, informationRow(layerInformation(record.units))};
    }
    if (settingsTier3DensityArray_.isEmpty()) {
      settingsTier3DensityArray_ = {
          makeRow(PrintSettingsViewTypeDensityHollow, PrintSettingsViewTypeTier3, QStringLiteral("Hollow"), false,
                  PrintSettingsViewTypeDensity),
          makeRow(PrintSettingsViewTypeDensityStrong, PrintSettingsViewTypeTier3, QStringLiteral("Strong"), false,
                  PrintSettingsViewTypeDensity),
          makeRow(PrintSettingsViewTypeDensityAlmostSolid, PrintSettingsViewTypeTier3, QStringLiteral("Almost Solid"),
                  false, PrintSettingsViewTypeDensity),
          informationRow(QStringLiteral("Choose hollow for short print times and low material use or almost solid "
                                        "for stronger prints."))};
      markRowOfType(settingsTier3DensityArray_, densityRowType(record.density));
    }
    if (settingsTier3FillPatternArray_.isEmpty()) {
      settingsTier3FillPatternArray_ = {
          makeRow(PrintSettingsViewTypePatternLines, PrintSettingsViewTypeTier3, QStringLiteral("Lines"), false,
                  PrintSettingsViewTypeFillPattern),
          makeRow(PrintSettingsViewTypePatternDiamonds, PrintSettingsViewTypeTier3, QStringLiteral("Diamonds"), false,
                  PrintSettingsViewTypeFillPattern),
          makeRow(PrintSettingsViewTypePatternHoneycomb, PrintSettingsViewTypeTier3, QStringLiteral("Honeycomb"), false,
                  PrintSettingsViewTypeFillPattern),
          informationRow(QStringLiteral("Choose lines for short print times, honeycomb for strength and diamonds for "
                                        "a compromise."))};
      markRowOfType(settingsTier3FillPatternArray_, patternRowType(record.patterns));
    }
    // Both lists are built even if another setting was clicked, so opening Layers first can
    // already store OFF for a raft or supports whose cartridge is unusable.
    initializeSupportsArray();
    initializeRaftsArray();
    settingsTier3Array_ = listOf(settingType);
    hasTier3Array_ = true;
    settingsTier3Controller_ = makeLevel(settingsTier3Array_, false);
    // Lets togglePressed in the value level refresh this one, so that the settings rows are drawn
    // again after a choice.
    settingsTier3Controller_->delegate = this;
    return;
  }

  settingsTier3Array_.clear();
  switch (settingType) {
    case PrintSettingsViewTypeLayer:
      for (const auto& row : settingsTier3LayerArray_) {
        if (row->type == PrintSettingsViewTypeLayerFine || row->type == PrintSettingsViewTypeLayerStandard) {
          const bool fine = row->type == PrintSettingsViewTypeLayerFine;
          // The titles depend on the units, which may have changed since the rows were made.
          row->title = VPStorageManager::layersStringForUnit(record.units, fine ? 1 : 0);
          if (record.layerType == (fine ? 1 : 0)) row->isSelected = true;
        } else if (row->viewType == PrintSettingsViewTypeInformation && (record.units == 0 || record.units == 1)) {
          // Limited to units 0 and 1, because layerInformation returns an empty string for others
          // and would blank the text.
          row->title = layerInformation(record.units);
        }
      }
      break;
    case PrintSettingsViewTypeDensity:
      markRowOfType(settingsTier3DensityArray_, densityRowType(record.density));
      break;
    case PrintSettingsViewTypeFillPattern: {
      int type = patternRowType(record.patterns);
      if (type == -1) {
        QRNLogWarn(QStringLiteral("settingspopviewcontroller: pattern %1 for printsettingsviewtypefillpattern is not "
                                  "handled")
                       .arg(record.patterns));
        // Only the mark falls back to Lines; the record keeps its number until a row is chosen.
        type = PrintSettingsViewTypePatternLines;
      }
      markRowOfType(settingsTier3FillPatternArray_, type);
      break;
    }
    case PrintSettingsViewTypeRaft:
      initializeRaftsArray();
      break;
    case PrintSettingsViewTypeSupports:
      initializeSupportsArray();
      break;
    default:
      break;
  }
  settingsTier3Array_ = listOf(settingType);
  // The level holds its own copy of the list, so assigning settingsTier3Array_ does not reach it.
  settingsTier3Controller_->setSettingsValues(settingsTier3Array_);
  settingsTier3Controller_->refresh();
}

void SettingsPopViewController::createKorvoSettingsInPreset() {
  const std::shared_ptr<QRNModel> file = sources_.selectedPrintFile();
  // Without a single selected print file, or without presets, the settings set earlier stay as
  // they are.
  if (!file || !sources_.presets) return;
  const double thickness = file->modelLayerThickness.value_or(0.0);
  PrintSettingsPreset settings;
  settings.layers = thickness;
  // Compares the thickness as text rounded to three decimals, so small deviations do not matter:
  // 0.0704 becomes 0.070 and gives type 1, while 0.2 becomes 0.200 and gives 0. A missing
  // thickness becomes 0.000, also 0.
  settings.layerType =
      QString::asprintf("%.03f", static_cast<double>(static_cast<float>(thickness))) == QLatin1String("0.070") ? 1 : 0;
  settings.density = file->modelDensity.value_or(0);
  settings.fillPattern = file->modelFillPattern.value_or(0);
  settings.supports = file->modelSupports.value_or(0);
  settings.raft = file->modelRafts.value_or(0);
  sources_.presets->setCurrentlySelectedKorvoSettings(settings);
}

void SettingsPopViewController::initializeKorvoSettingPopUp() {
  settingsKorvoSettingArray_.clear();
  for (const auto& [type, title] : {std::pair{PrintSettingsViewTypeLayer, "Layers"},
                                    {PrintSettingsViewTypeDensity, "Density"},
                                    {PrintSettingsViewTypeFillPattern, "Fill Pattern"},
                                    {PrintSettingsViewTypeSupports, "Supports"},
                                    {PrintSettingsViewTypeRaft, "Raft"}}) {
    // The print-file parent keeps these rows locked: didSelectCell opens values only under Custom.
    settingsKorvoSettingArray_.append(
        makeRow(type, PrintSettingsViewTypeTier2, QLatin1String(title), false, PrintSettingsViewTypeKorvoFile));
  }
  // Replaces and destroys the level of the previous opening.
  settingsKorvoSettingController_ = makeLevel(settingsKorvoSettingArray_, true);
}

void SettingsPopViewController::setPrintSettingsOfType(int type) {
  if (type < PrintSettingsViewTypeCustom || type > PrintSettingsViewTypeDraft) return;
  // Maps the row types onto the presets by offset, so both must run in the same order: type 6
  // stores kCustom, type 8 kCustom + 2.
  sources_.storePreset(type - PrintSettingsViewTypeCustom + PrintSettingsPresets::kCustom);
}

void SettingsPopViewController::togglePressed(int r) {
  const auto record = row(r);
  if (!record) return;
  // Compares the pointers, not the contents, so exactly the clicked row ends up marked.
  for (const auto& other : settingsValues_) other->isSelected = other == record;
  if (record->viewType == PrintSettingsViewTypeTier1) {
    setPrintSettingsOfType(record->type);
    return;
  }
  if (record->viewType != PrintSettingsViewTypeTier3) {
    QRNLogWarn(QStringLiteral("settingspopviewcontroller: unhandled view type %1").arg(record->viewType));
    return;
  }
  // The value is stored before the level above is refreshed, so that its cells are drawn from the
  // new setting.
  storeValue(*record);
  if (delegate) delegate->refreshParent();
}

void SettingsPopViewController::storeValue(const SettingsViewData& row) {
  struct Choice {
    int parent;
    int type;
    void (PrintSettingsRecord::*change)(int);
    int value;
    const char* log;
  };
  // One entry for each value row outside Layers; the numbers must match densityRowType,
  // patternRowType and the slots in extruderRows. The density words in the log differ from the
  // titles: the Strong row logs "medium", and "strong" is Almost Solid.
  static const Choice choices[] = {
      {PrintSettingsViewTypeDensity, PrintSettingsViewTypeDensityHollow, &PrintSettingsRecord::changeDensityValueTo, 0,
       "setting density to light"},
      {PrintSettingsViewTypeDensity, PrintSettingsViewTypeDensityStrong, &PrintSettingsRecord::changeDensityValueTo, 1,
       "setting density to medium"},
      {PrintSettingsViewTypeDensity, PrintSettingsViewTypeDensityAlmostSolid,
       &PrintSettingsRecord::changeDensityValueTo, 2, "setting density to strong"},
      {PrintSettingsViewTypeFillPattern, PrintSettingsViewTypePatternLines, &PrintSettingsRecord::changePatternsValueTo,
       2, "setting fill pattern to lines"},
      {PrintSettingsViewTypeFillPattern, PrintSettingsViewTypePatternDiamonds,
       &PrintSettingsRecord::changePatternsValueTo, 1, "setting fill pattern to diamonds"},
      {PrintSettingsViewTypeFillPattern, PrintSettingsViewTypePatternHoneycomb,
       &PrintSettingsRecord::changePatternsValueTo, 0, "setting fill pattern to honeycomb"},
      {PrintSettingsViewTypeSupports, PrintSettingsViewTypeSupportsLeft, &PrintSettingsRecord::changeSupportsValueTo, 0,
       "setting supports to left"},
      {PrintSettingsViewTypeSupports, PrintSettingsViewTypeSupportsRight, &PrintSettingsRecord::changeSupportsValueTo,
       1, "setting supports to right"},
      {PrintSettingsViewTypeSupports, PrintSettingsViewTypeSupportsOff, &PrintSettingsRecord::changeSupportsValueTo, -1,
       "setting supports to off"},
      {PrintSettingsViewTypeRaft, PrintSettingsViewTypeRaftLeft, &PrintSettingsRecord::changeRaftsValueTo, 0,
       "setting rafts to left"},
      {PrintSettingsViewTypeRaft, PrintSettingsViewTypeRaftRight, &PrintSettingsRecord::changeRaftsValueTo, 1, nullptr},
      {PrintSettingsViewTypeRaft, PrintSettingsViewTypeRaftOff, &PrintSettingsRecord::changeRaftsValueTo, -1,
       "setting rafts to off"},
  };
  // May be null; the choice is then logged but not stored.
  PrintSettingsRecord* record = sources_.record.get();
  if (row.parentType == PrintSettingsViewTypeLayer &&
      (row.type == PrintSettingsViewTypeLayerFine || row.type == PrintSettingsViewTypeLayerStandard)) {
    const int layerType = row.type == PrintSettingsViewTypeLayerFine ? 1 : 0;
    QRNLogInfo(QStringLiteral("settingspopviewcontroller: setting layer thickness to %1")
                   .arg(layerType == 1 ? QStringLiteral("0.070 mm") : QStringLiteral("0.200 mm")));
    if (record) {
      // Layer type and layer value are changed as a pair, which is why Layers is handled apart
      // from the table, where an entry makes a single call.
      record->changeLayerType(layerType);
      record->changeLayerValueForType(layerType);
    }
    return;
  }
  for (const Choice& choice : choices) {
    if (choice.parent != row.parentType || choice.type != row.type) continue;
    // An entry without a log text is stored silently.
    if (choice.log) QRNLogInfo(QStringLiteral("settingspopviewcontroller: ") + QLatin1String(choice.log));
    if (record) (record->*choice.change)(choice.value);
    return;
  }
  // Reached when no entry fits. A known parent is reported with the row's type; an unknown parent
  // is ignored without a message.
  const char* setting = nullptr;
  switch (row.parentType) {
    case PrintSettingsViewTypeLayer:
      setting = "layer";
      break;
    case PrintSettingsViewTypeDensity:
      setting = "density";
      break;
    case PrintSettingsViewTypeFillPattern:
      setting = "fillpattern";
      break;
    case PrintSettingsViewTypeSupports:
      setting = "supports";
      break;
    case PrintSettingsViewTypeRaft:
      setting = "raft";
      break;
    default:
      return;
  }
  QRNLogWarn(QStringLiteral("settingspopviewcontroller: unhandled printsettingsviewtype%1 type %2")
                 .arg(QLatin1String(setting))
                 .arg(row.type));
}
