/*
 * Turns clicks, double clicks and drags on the two cartridges into extruder assignments in the 3D
 * view, and runs the colour picker that gives the offline printer's cartridges a colour and a
 * material. Printer, view and offline type are read afresh from the tab when needed; only the open
 * picker and the drag flag last between calls. Cartridges reach the view as viewerCartridge()
 * records. A pick ends in dismissColorPicker(), which writes the cartridge first, then updates the
 * view, then tells the tab and the screen.
 */
#include "app/core/print/PrintTabCartridges.h"

#include "app/core/printers/PrinterModel.h"
#include "app/core/printers/PrinterTypeManager.h"
#include "app/core/printers/VarezeConstants.h"

PrintTabCartridges::PrintTabCartridges(Tab* tab) : tab_(tab) {}

int PrintTabCartridges::offlineType() const { return tab_ ? tab_->offlinePrinterType() : PrinterTypeManager::kKorvo3; }

PrintTabCartridges::~PrintTabCartridges() = default;

std::optional<ViewerCartridge> PrintTabCartridges::viewerCartridge(const CartridgeModel* cartridge) {
  if (!cartridge || !cartridge->isPresent) return std::nullopt;
  ViewerCartridge out;
  out.materialType = cartridge->materialType;
  // A present cartridge without a colour still yields a record; its color just keeps the initial
  // value.
  if (!cartridge->color.isEmpty()) {
    const VarezeConstants::Rgb rgb = VarezeConstants::colorWithHexColorString(cartridge->color);
    out.color = std::array<double, 4>{rgb.red, rgb.green, rgb.blue, rgb.alpha};
  }
  return out;
}

// The match is exact and case-sensitive: "pla" ends as kMaterialVRD.
int PrintTabCartridges::getMaterialTypeFromString(const QString& material) {
  if (material == QLatin1String("ABS")) return CartridgeModel::kMaterialABS;
  if (material == QLatin1String("PLA")) return CartridgeModel::kMaterialPLA;
  return CartridgeModel::kMaterialVRD;
}

void PrintTabCartridges::cartridgeDoubleClicked(int position) {
  if (!previewMode()) return;
  const std::shared_ptr<PrinterModel> printer = currentPrinter();
  if (!printer) return;
  // An offline cartridge without a material has none to give: the double
  // click asks for one, as a click does.
  const std::shared_ptr<CartridgeModel> cartridge = printer->cartridge(position);
  if (printer->isOffline && !(cartridge && cartridge->isSet)) {
    cartridgeClicked(position);
    return;
  }
  OpenGLViewModel* glView = view();
  if (!glView) return;
  glView->forceAssignExtruderData(viewerCartridge(printer->cartridge(0).get()),
                                  viewerCartridge(printer->cartridge(1).get()), position);
}

OpenGLViewModel* PrintTabCartridges::dragTarget(QPointF windowPosition, std::optional<ViewPoint>& at) const {
  // A null return tells the callers to ignore the event, which leaves a running drag as it is. A
  // view with an empty point means the pointer is outside it, and there a running drag is stopped.
  if (!previewMode() || !screen_) return nullptr;
  OpenGLViewModel* glView = view();
  if (glView) at = screen_->pointInView(windowPosition);
  return glView;
}

void PrintTabCartridges::cartridgeDragged(int position, QPointF windowPosition) {
  std::optional<ViewPoint> at;
  OpenGLViewModel* glView = dragTarget(windowPosition, at);
  if (!glView) return;
  // The view sees one drag per stay inside it. Points in, in, out, in give startDrag and
  // updateDrag, then updateDrag, then stopDrag, then startDrag and updateDrag again. Outside with
  // no drag running, nothing is called.
  if (draggingCartridge_ && at) {
    glView->updateDrag(position, *at);
  } else if (draggingCartridge_) {
    glView->stopDrag();
    draggingCartridge_ = false;
  } else if (at) {
    draggingCartridge_ = true;
    glView->startDrag();
    glView->updateDrag(position, *at);
  }
}

void PrintTabCartridges::cartridgeDragEnded(int position, QPointF windowPosition) {
  std::optional<ViewPoint> at;
  OpenGLViewModel* glView = dragTarget(windowPosition, at);
  if (!glView) return;
  // Only a release inside the view during a running drag assigns the extruder, and the last point
  // is passed on first so that the drop happens where the button was released. stopDrag() follows
  // in either case, even if no drag had started.
  if (draggingCartridge_ && at) {
    glView->updateDrag(position, *at);
    glView->performDrag();
  }
  glView->stopDrag();
  draggingCartridge_ = false;
}

void PrintTabCartridges::cartridgeClicked(int position) {
  if (!previewMode()) return;
  const std::shared_ptr<PrinterModel> printer = currentPrinter();
  if (!printer || !printer->isOffline) return;
  const int type = offlineType();
  if (type == PrinterTypeManager::kKorvo3) {
    showColorPickerKorvo(position);
  } else if (type == PrinterTypeManager::kVerdalo) {
    showColorPickerVerdalo(position);
  }
}

void PrintTabCartridges::showColorPicker(int position) {
  // A picker that is still open is reused and only aimed at the new position; the printer type is
  // read just when a picker is made.
  if (!colorPicker_) {
    const int type = offlineType();
    colorPicker_ = std::make_unique<ColorPicker>(type, [this] { dismissColorPicker(); });
  }
  const std::shared_ptr<PrinterModel> printer = currentPrinter();
  colorPicker_->initializeColorPickerView(position, printer ? printer->cartridge(position).get() : nullptr);
  colorPicker_->setIsVisible(true);
  if (screen_) screen_->showColorPicker(*colorPicker_);
}

void PrintTabCartridges::dismissColorPicker() {
  // The member is emptied before the screen is touched, so a nested call ends here.
  if (!colorPicker_) return;
  // The picker goes after this call; it may be the one calling.
  std::unique_ptr<ColorPicker> picker = std::move(colorPicker_);
  picker->setIsVisible(false);
  if (screen_) screen_->hideColorPicker();
  const std::shared_ptr<PrinterModel> printer = currentPrinter();
  const std::shared_ptr<CartridgeModel> cartridge = printer ? printer->cartridge(picker->cartridgePosition()) : nullptr;
  // A material chosen without a swatch names no colour to apply.
  if (picker->isSet() && picker->selectedCartridge() && cartridge) {
    const PieViewModel& pick = *picker->selectedCartridge();
    const int position = picker->cartridgePosition();
    if (screen_) {
      const int type = offlineType();
      screen_->showPickedCartridge(position, pick, type == PrinterTypeManager::kVerdalo);
    }
    // The fields are written before the view is told, because viewerCartridge() answers none while
    // isPresent is false.
    cartridge->color = pick.sliceColor;
    cartridge->colorName = pick.sliceColorName;
    cartridge->materialType = getMaterialTypeFromString(pick.overlayTitle);
    cartridge->isSet = true;
    cartridge->isPresent = true;
    if (OpenGLViewModel* glView = view()) {
      const std::optional<ViewerCartridge> left = viewerCartridge(printer->cartridge(0).get());
      const std::optional<ViewerCartridge> right = viewerCartridge(printer->cartridge(1).get());
      // With both cartridges or neither, the colours are just updated. With exactly one, the
      // models must go to the extruder that has it: only the right one present gives position 1,
      // only the left one 0.
      if (left.has_value() == right.has_value()) {
        glView->updateExtruderData(left, right);
      } else {
        glView->forceAssignExtruderData(left, right, right ? 1 : 0);
      }
    }
    if (tab_) tab_->cartridgePicked(position);
    if (screen_) screen_->cartridgesAssigned();
  }
  // Picker callbacks that outlive this call find no picker.
  picker->changed = nullptr;
}

void PrintTabCartridges::updateExtruderData() {
  OpenGLViewModel* glView = view();
  const std::shared_ptr<PrinterModel> printer = currentPrinter();
  // The mode is not checked here, so the extruders can be brought up to date while the tab places
  // no models.
  if (!glView || !printer) return;
  glView->updateExtruderData(viewerCartridge(printer->cartridge(0).get()),
                             viewerCartridge(printer->cartridge(1).get()));
}
