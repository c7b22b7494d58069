// The print tab's cartridges: a double click gives every model the
// cartridge's extruder, a cartridge dragged onto a model in the 3D view
// gives that model its extruder, and a click on a cartridge of the offline
// printer opens the colour picker (so does a double click on one without a
// material), whose pick becomes the offline printer's cartridge and the 3D
// view's extruder colours. All of it only while the tab
// places models. GUI thread only.
#pragma once

#include <QPointF>

#include <memory>
#include <optional>

#include "app/core/print/CartridgeViewModel.h"
#include "app/core/print/ColorPicker.h"
#include "app/core/print/OpenGLViewModel.h"

class PrinterModel;

class PrintTabCartridges : public CartridgeDelegate {
 public:
  // What the cartridges read of the tab they belong to and tell it.
  class Tab {
   public:
    virtual ~Tab() = default;
    // The tab places models (preview, model mode).
    virtual bool placesModels() const = 0;
    // The tab's 3D view; none while it does not exist.
    virtual OpenGLViewModel* tabView() const = 0;
    virtual std::shared_ptr<PrinterModel> currentPrinter() const = 0;
    // The offline printer type now (0 Korvo 3, 1 Verdalo edition).
    virtual int offlinePrinterType() const = 0;
    // A colour was picked for the cartridge at the position.
    virtual void cartridgePicked(int position) = 0;
  };

  // What the picker and its pick ask of the widgets and the window.
  struct Screen {
    virtual ~Screen() = default;
    // A window point in the 3D view's points (origin bottom left), and
    // whether it lies inside the view.
    virtual std::optional<ViewPoint> pointInView(QPointF windowPosition) const = 0;
    // The picker goes on top of the tab (the window stops being
    // resizable) or comes off it (the 3D view and the cartridges show
    // again, the window is resizable again).
    virtual void showColorPicker(ColorPicker& picker) = 0;
    virtual void hideColorPicker() = 0;
    // The cartridge display of the side shows the pick; with hideMaterial
    // the material label gives way to the Verdalo badge. Dragging from it
    // is enabled.
    virtual void showPickedCartridge(int position, const PieViewModel& pick, bool hideMaterial) = 0;
    // The print and save buttons are enabled; the settings panel rebuilds
    // its supports and rafts menu.
    virtual void cartridgesAssigned() = 0;
  };

  // tab: none, the cartridges act on nothing.
  explicit PrintTabCartridges(Tab* tab);
  ~PrintTabCartridges() override;

  void setScreen(Screen* screen) { screen_ = screen; }

  // CartridgeDelegate.
  void cartridgeClicked(int position) override;
  void cartridgeDoubleClicked(int position) override;
  void cartridgeDragged(int position, QPointF windowPosition) override;
  void cartridgeDragEnded(int position, QPointF windowPosition) override;
  bool draggingCartridge() const { return draggingCartridge_; }

  // The colour picker (both open the same picker).
  void showColorPickerKorvo(int position) { showColorPicker(position); }
  void showColorPickerVerdalo(int position) { showColorPicker(position); }
  void dismissColorPicker();
  ColorPicker* colorPicker() const { return colorPicker_.get(); }

  // The 3D view gets the current printer's cartridges as its extruders.
  void updateExtruderData();
  // The viewer's record of a cartridge; none for a missing or absent one.
  static std::optional<ViewerCartridge> viewerCartridge(const CartridgeModel* cartridge);
  // "ABS" 0, "PLA" 1, anything else 3.
  static int getMaterialTypeFromString(const QString& material);

 private:
  void showColorPicker(int position);
  // The 3D view a cartridge drag acts on (none: nothing to do) and the
  // point in it (none: outside the view).
  OpenGLViewModel* dragTarget(QPointF windowPosition, std::optional<ViewPoint>& at) const;
  bool previewMode() const { return tab_ && tab_->placesModels(); }
  OpenGLViewModel* view() const { return tab_ ? tab_->tabView() : nullptr; }
  std::shared_ptr<PrinterModel> currentPrinter() const { return tab_ ? tab_->currentPrinter() : nullptr; }
  int offlineType() const;

  Tab* tab_ = nullptr;
  Screen* screen_ = nullptr;
  std::unique_ptr<ColorPicker> colorPicker_;
  bool draggingCartridge_ = false;
};
