/*
 * Keeps the state of a colour pick: the swatch list and layout follow the printer type, while the
 * material flags and the chosen swatch follow the user. initializeColorPickerView resets the pick
 * for one cartridge position, setSelectionIndex builds a new pick from a swatch and the current
 * material, and the material buttons retitle it. The result stays in selectedCartridge_ for the
 * owner to read. Swatch, material and layout changes end in notify, so a widget can redraw from
 * the getters.
 */
#include "app/core/print/ColorPicker.h"

#include "app/core/printers/PrinterTypeManager.h"
#include "app/logging/QRNLogging.h"

namespace {

struct PickerSwatch {
  const char* hex;
  const char* name;
};

constexpr PickerSwatch kKorvoSwatches[] = {
    {"FFFFFF", "White"},
    {"A3A3A3", "Silver"},
    {"000000", "Black"},
    {"5F3417", "Brown"},
    {"CEA161", "Tan"},
    {"B1F104", "Neon green"},
    {"56ED81", "Glow in the dark neon green"},
    {"44AE0A", "Green"},
    {"00bcb7", "Teal"},
    {"155DFF", "Blue"},
    {"53B9FC", "Glow in the dark neon blue"},
    {"A020F0", "Purple"},
    {"EC44B0", "Magenta"},
    {"FF0000", "Red"},
    {"FF7900", "Neon orange"},
    {"FFFF00", "Yellow"},
    {"53565A", "Dark grey"},
    {"FB637E", "Coral"},
    {"034638", "Forest green"},
    {"E3E48D", "Pale yellow"},
    {"004C97", "Navy blue"},
    {"85714D", "Gold"},
    {"8B634B", "Bronze"},
};

// The Verdalo texts carry more digits than a colour has; only the low six
// count (VarezeConstants::colorWithHexColorString).
constexpr PickerSwatch kVerdaloSwatches[] = {
    {"FFFFFFF", "White"},
    {"FFFFFBDE", "Natural"},
    {"FFFF0000", "Red"},
    {"FF000000", "Black"},
};

// N is deduced from the array, so a table can grow without a count to keep in step. Each swatch is
// entered as ABS, but a pick takes just its colour and name; the material title comes from the
// buttons.
template <std::size_t N>
QList<CartridgeModel> pickerSwatches(const PickerSwatch (&table)[N]) {
  QList<CartridgeModel> list;
  for (const PickerSwatch& swatch : table) {
    list.append(CartridgeModel(CartridgeModel::kMaterialABS, QString::fromLatin1(swatch.hex),
                               QString::fromLatin1(swatch.name), 100.0));
  }
  return list;
}

}  // namespace

// The changed callback is still empty here, so the notify calls in both steps reach nobody.
ColorPicker::ColorPicker(int type, std::function<void()> dismiss) : dismiss_(std::move(dismiss)) {
  initializeOfflineCartridgesForPrinterType(type);
  initializeColorPickerConstraintsForPrinterType(type);
}

void ColorPicker::initializeOfflineCartridgesForPrinterType(int type) {
  if (type == PrinterTypeManager::kKorvo3) {
    swatches_ = pickerSwatches(kKorvoSwatches);
  } else if (type == PrinterTypeManager::kVerdalo) {
    swatches_ = pickerSwatches(kVerdaloSwatches);
  } else {
    return;
  }
  // The old selection named a swatch of the old list.
  selection_ = -1;
  notify();
}

std::optional<ColorPicker::Layout> ColorPicker::layoutForPrinterType(int type) {
  Layout layout;
  if (type == PrinterTypeManager::kKorvo3) {
    layout.heightCollectionView = 362.0;
    layout.verticalSpacingBetweenCollectionViewAndMaterialView = 43.0;
    layout.showsKorvoSelector = true;
    layout.height = 500.0;
    return layout;
  }
  if (type == PrinterTypeManager::kVerdalo) {
    layout.heightCollectionView = 130.0;
    layout.showsVrdSelector = true;
    layout.height = 450.0;
    layout.distanceBottomBox = 400.0;
    return layout;
  }
  return std::nullopt;
}

void ColorPicker::initializeColorPickerConstraintsForPrinterType(int type) {
  std::optional<Layout> layout = layoutForPrinterType(type);
  // An unknown type keeps the layout in force and sends no notification.
  if (!layout) return;
  layout_ = layout;
  notify();
}

void ColorPicker::initializeColorPickerView(int position, const CartridgeModel* cartridge) {
  selection_ = -1;
  selectedCartridge_.reset();
  isSet_ = false;
  PieViewModel model;
  model.completePercent = 100.0f;
  model.sliceColor = cartridge ? cartridge->color : QString();
  // A cartridge without a colour shows the empty-cartridge picture.
  if (model.sliceColor.isEmpty()) model.backgroundImage = QStringLiteral(":/images/cartridge_offline.png");
  shown_ = model;
  // No cartridge gives -1, which matches neither ABS nor VRD and so selects PLA, as does any other
  // material.
  const int material = cartridge ? cartridge->materialType : -1;
  abs_ = material == CartridgeModel::kMaterialABS;
  vrd_ = material == CartridgeModel::kMaterialVRD;
  pla_ = !abs_ && !vrd_;
  cartridgePosition_ = position;
  notify();
}

void ColorPicker::setSelectionIndex(int index) {
  // With the four Verdalo swatches, 0 to 3 are taken; 4 or -5 becomes -1, which keeps the lookup
  // in assignSelectedColor within the list.
  selection_ = index >= 0 && index < swatches_.size() ? index : -1;
  assignSelectedColor();
}

void ColorPicker::assignSelectedColor() {
  if (selection_ < 0) {
    selectedCartridge_.reset();
    notify();
    return;
  }
  const CartridgeModel& swatch = swatches_.at(selection_);
  PieViewModel model;
  model.overlayTitle = abs_ ? QStringLiteral("ABS") : pla_ ? QStringLiteral("PLA") : QStringLiteral("VRD");
  model.completePercent = 100.0f;
  model.sliceColor = swatch.color;
  model.sliceColorName = swatch.colorName;
  QRNLogInfo(QStringLiteral("cartridge material color is \"%1\" and slice color name is \"%2\"")
                 .arg(model.sliceColor, model.sliceColorName));
  selectedCartridge_ = model;
  isSet_ = true;
  shown_ = model;
  notify();
}

// Retitles an existing pick and keeps its colour: Red chosen under PLA becomes Red under ABS.
// Without a pick the display stays as it is. The callers notify, after they have moved the
// material flags.
void ColorPicker::setTitle(const char* title) {
  isSet_ = true;
  if (selectedCartridge_) {
    selectedCartridge_->overlayTitle = QString::fromLatin1(title);
    shown_ = *selectedCartridge_;
  }
}

void ColorPicker::selectABS() {
  setTitle("ABS");
  pla_ = false;
  abs_ = true;
  notify();
}

void ColorPicker::selectPLA() {
  setTitle("PLA");
  abs_ = false;
  pla_ = true;
  notify();
}

void ColorPicker::selectVRD() {
  setTitle("VRD");
  abs_ = false;
  pla_ = false;
  vrd_ = true;
  notify();
}

void ColorPicker::selectClicked() {
  QRNLogInfo(QStringLiteral("\"Set\" tapped"));
  // A material button alone gives no pick, so Set then does nothing beyond the log line.
  if (!selectedCartridge_ || !dismiss_) return;
  // The owner drops the picker while it is dismissed.
  const std::function<void()> dismiss = dismiss_;
  dismiss();
}

void ColorPicker::cancelClicked() {
  QRNLogInfo(QStringLiteral("\"Cancel\" tapped"));
  removeColorPickerFromView();
}

void ColorPicker::removeColorPickerFromView() {
  // Cleared before the owner is called, so an owner that reads selectedCartridge while dismissing
  // finds no pick.
  selectedCartridge_.reset();
  isSet_ = false;
  if (!dismiss_) return;
  // A copy, as in selectClicked: dismiss_ itself could be destroyed with the picker while it is
  // still running.
  const std::function<void()> dismiss = dismiss_;
  dismiss();
}

void ColorPicker::notify() {
  if (changed) changed();
}
