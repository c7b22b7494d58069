/*
 * Fills the panel's five choice boxes from the settings record and writes the user's picks back to
 * it. Entries stand in display order and carry the value to store, so filling searches by value
 * for the position to select, and a click goes from position to value. A click moves the box's
 * selection itself, without refilling it from the record. A box has no entries until its populate
 * method has run, so earlier clicks on it are ignored.
 */
#include "app/core/settings/PrintSettingsViewModel.h"

#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/logging/QRNLogging.h"

#include <algorithm>

namespace {
// Used for the menu texts only; a click stores the layer type, and the record sets its thickness
// from that.
constexpr float kPanelFineLayer = 0.07f;
constexpr float kPanelStandardLayer = 0.2f;
constexpr int kBoxOff = -1;
}  // namespace

QStringList PrintSettingsViewModel::Box::texts() const {
  QStringList texts;
  for (const Entry& entry : entries) texts.append(entry.text);
  return texts;
}

PrintSettingsViewModel::PrintSettingsViewModel(PrintSettingsSources sources) : sources_(std::move(sources)) {}

QString PrintSettingsViewModel::getUnits(int units) { return units != 0 ? QStringLiteral("in") : QStringLiteral("mm"); }

void PrintSettingsViewModel::awakeFromNib() {
  isOpened_ = true;
  populateLayersMenu();
  populateDensityMenu();
  populatePatternsMenu();
  // Without printers the supports and raft boxes stay empty, without even "Off".
  if (sources_.printers && !sources_.printers->isEmpty()) populateSupportsAndRaftsMenu();
}

int PrintSettingsViewModel::toggle(int headerHeight, int fullHeight) {
  // The target is taken from the old state, before the flip: with heights 30 and 200, an open
  // panel answers 30 and becomes closed.
  const int target = isOpened_ ? headerHeight : fullHeight;
  isOpened_ = !isOpened_;
  return target;
}

int PrintSettingsViewModel::positionOf(const Box& box, int value) {
  for (int i = 0; i < box.entries.size(); ++i) {
    if (box.entries[i].value == value) return i;
  }
  return -1;
}

void PrintSettingsViewModel::choose(Box& box, int position) {
  if (position >= 0 && position < box.entries.size()) box.selected = position;
}

void PrintSettingsViewModel::populateLayersMenu() {
  const CurrentPrintSettings record = sources_.current();
  const QString unit = getUnits(record.units);
  QRNLogDebug(QStringLiteral("printsettingsview: unit string is \"%1\"").arg(unit));
  float fine = kPanelFineLayer;
  float standard = kPanelStandardLayer;
  // Only the texts are converted; the entry values stay 1 and 0 in either unit.
  if (record.units != 0) {
    fine = VPStorageManager::convertToInches(fine);
    standard = VPStorageManager::convertToInches(standard);
  }
  // The entries stand for the layer types they store: fine 1, standard 0.
  layers_.entries = {{QString::asprintf("%.03f %s", static_cast<double>(fine), qPrintable(unit)), 1},
                     {QString::asprintf("%.02f %s", static_cast<double>(standard), qPrintable(unit)), 0}};
  QRNLogDebug(QStringLiteral("printsettingsview: layers default is %1").arg(record.layers, 0, 'f', 6));
  // The box opens on the record's layer type, the fine one when it holds
  // neither.
  const int position = positionOf(layers_, record.layerType);
  layers_.selected = position == -1 ? 0 : position;
}

void PrintSettingsViewModel::populateDensityMenu() {
  density_.entries = {{QStringLiteral("Hollow"), 0}, {QStringLiteral("Solid"), 2}, {QStringLiteral("Strong"), 1}};
  // Position and value differ: density 1 selects position 2, "Strong". A density without an entry
  // leaves nothing selected.
  density_.selected = positionOf(density_, sources_.current().density);
}

void PrintSettingsViewModel::populatePatternsMenu() {
  patterns_.entries = {{QStringLiteral("Lines"), 2}, {QStringLiteral("Diamond"), 1}, {QStringLiteral("Honeycomb"), 0}};
  patterns_.selected = positionOf(patterns_, sources_.current().patterns);
}

void PrintSettingsViewModel::populateSupportsAndRaftsMenu() {
  QList<Entry> entries{{QStringLiteral("Off"), kBoxOff}};
  const PrinterModel* printer = sources_.currentPrinter();
  // "Off" holds position 0 and each cartridge entry keeps its slot as value. With the left one
  // unavailable and the right one "Red", Red sits at position 1 with value 1.
  for (int slot = 0; printer && slot < 2; ++slot) {
    const std::shared_ptr<CartridgeModel> cartridge = printer->cartridge(slot);
    if (cartridge && cartridge->colorName != QLatin1String("Unavailable")) entries.append({cartridge->colorName, slot});
  }
  const CurrentPrintSettings record = sources_.current();
  supports_.entries = entries;
  rafts_.entries = entries;
  // A value whose cartridge has no entry selects "Off".
  supports_.selected = std::max(0, positionOf(supports_, record.supports));
  // Not found is -1, raised to position 0. The record keeps its value, so a later fill can select
  // that slot again once its cartridge has an entry.
  rafts_.selected = std::max(0, positionOf(rafts_, record.rafts));
}

void PrintSettingsViewModel::layersComboBoxClicked(int position) {
  if (!enabled_ || position < 0 || position >= layers_.entries.size()) return;
  choose(layers_, position);
  const int layerType = layers_.entries[position].value;
  // Without a record the selection still moves, but nothing is stored.
  if (!sources_.record) return;
  sources_.record->changeLayerType(layerType);
  // Type and thickness are stored together: the box opens on the type while a custom job takes the
  // thickness, so storing one alone would let them disagree.
  sources_.record->changeLayerValueForType(layerType);
}

void PrintSettingsViewModel::densityComboBoxClicked(int position) {
  if (!enabled_ || position < 0 || position >= density_.entries.size()) return;
  choose(density_, position);
  if (sources_.record) sources_.record->changeDensityValueTo(density_.entries[position].value);
}

void PrintSettingsViewModel::patternComboBoxClicked(int position) {
  if (!enabled_ || position < 0 || position >= patterns_.entries.size()) return;
  choose(patterns_, position);
  if (sources_.record) sources_.record->changePatternsValueTo(patterns_.entries[position].value);
}

void PrintSettingsViewModel::supportsComboBoxClicked(int position) {
  if (!enabled_ || position < 0 || position >= supports_.entries.size()) return;
  choose(supports_, position);
  if (sources_.record) sources_.record->changeSupportsValueTo(supports_.entries[position].value);
}

void PrintSettingsViewModel::raftsComboBoxClicked(int position) {
  if (!enabled_ || position < 0 || position >= rafts_.entries.size()) return;
  choose(rafts_, position);
  // Stores the entry's value, -1 for "Off" or else the cartridge slot, not the position.
  if (sources_.record) sources_.record->changeRaftsValueTo(rafts_.entries[position].value);
}
