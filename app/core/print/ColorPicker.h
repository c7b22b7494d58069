// The colour picker of the offline printer's cartridges, without its widget:
// the swatches of the offline printer type (23 colours for the Korvo 3, 4
// for the Verdalo edition), the material buttons, the pick, and Set and
// Cancel. The picker only records the choice; its owner applies it when the
// picker is dismissed. GUI thread only.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "app/core/print/PieViewModel.h"
#include "app/core/printers/PrinterModel.h"

class ColorPicker {
 public:
  // Layout of a showing for a printer type.
  struct Layout {
    double heightCollectionView = 0.0;
    double verticalSpacingBetweenCollectionViewAndMaterialView = 0.0;
    bool showsKorvoSelector = false;  // ABS and PLA
    bool showsVrdSelector = false;    // VRD
    double height = 0.0;
    std::optional<double> distanceBottomBox;  // none: unchanged
  };

  // type: the offline printer type now (0 Korvo 3, 1 Verdalo edition).
  // dismiss: the owner's dismissColorPicker.
  ColorPicker(int type, std::function<void()> dismiss);

  bool isVisible() const { return isVisible_; }
  void setIsVisible(bool visible) { isVisible_ = visible; }
  bool isSet() const { return isSet_; }
  int cartridgePosition() const { return cartridgePosition_; }
  const std::optional<PieViewModel>& selectedCartridge() const { return selectedCartridge_; }
  const QList<CartridgeModel>& colorPickerCartridges() const { return swatches_; }
  // The swatch selected; -1 none.
  int selectionIndex() const { return selection_; }
  // What the picker's own cartridge display shows while it is open.
  const PieViewModel& shownCartridge() const { return shown_; }

  // The swatches of a type: 0 the Korvo 3 list, 1 the Verdalo list; any
  // other type leaves the list.
  void initializeOfflineCartridgesForPrinterType(int type);
  // Layout for a type; none for a type other than 0 and 1.
  static std::optional<Layout> layoutForPrinterType(int type);
  void initializeColorPickerConstraintsForPrinterType(int type);
  const std::optional<Layout>& layout() const { return layout_; }
  // A showing for the cartridge at position (0 left, 1 right); the
  // cartridge is the current printer's at that position (may be none).
  void initializeColorPickerView(int position, const CartridgeModel* cartridge);

  // The swatch at the index is chosen (-1: none).
  void setSelectionIndex(int index);
  void selectABS();
  void selectPLA();
  void selectVRD();
  bool isAbsSelected() const { return abs_; }
  bool isPLaSelected() const { return pla_; }
  bool isVrdSelected() const { return vrd_; }

  // "Set": applies the pick through the owner; nothing without a swatch.
  void selectClicked();
  // "Cancel": the pick is dropped, then the owner dismisses the picker.
  void cancelClicked();
  void removeColorPickerFromView();

  // Called on every change of what the picker shows.
  std::function<void()> changed;

 private:
  void assignSelectedColor();
  void setTitle(const char* title);
  void notify();

  std::function<void()> dismiss_;
  QList<CartridgeModel> swatches_;
  std::optional<Layout> layout_;
  bool isVisible_ = false;
  bool isSet_ = false;
  int cartridgePosition_ = 0;
  int selection_ = -1;
  std::optional<PieViewModel> selectedCartridge_;
  PieViewModel shown_;
  bool abs_ = false;
  bool pla_ = false;
  bool vrd_ = false;
};
