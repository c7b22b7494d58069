// The print tab's printer panel: the printer carousel, the offline printer
// type's switch and button, and the current printer's two cartridges, with
// the colour picker laid over the 3D view when an offline cartridge is
// clicked. It shows the print tab's state and forwards the user's choices
// (PrintTabCartridges, PrintTabPrinterChoice).
#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <optional>
#include <utility>

#include "app/core/print/PrintTabCartridges.h"
#include "app/core/print/SlidingControlModel.h"

class AppScheduler;
class ColorPickerView;
class OfflinePrinterSwitchView;
class PrintTabPrinterChoice;
class PrintTabViewController;
class PrinterListModel;
class PrinterTypeManager;
class SettingsList;
class QLabel;
class QPushButton;
class QRNCartridgeView;
class SlidingControl;

class PrintTabCartridgePanel : public QWidget, private PrintTabCartridges::Screen, private SlidingControlDelegate {
 public:
  // What the panel shows and forwards to: the tab (its tooltips, warnings
  // and carousel), the tab's cartridges and printer choice, the offline
  // printer's type, the settings list that keeps the default type (none:
  // no type switch), the clock of the clicks and the printer list.
  struct Parts {
    PrintTabViewController& printTab;
    PrintTabCartridges& cartridges;
    PrintTabPrinterChoice& printerChoice;
    PrinterTypeManager& printerTypes;
    SettingsList* settings = nullptr;
    AppScheduler& scheduler;
    PrinterListModel& printers;
  };

  // glView: the tab's 3D view (none without one); overlayParent: the widget
  // the colour picker is laid on.
  PrintTabCartridgePanel(const Parts& parts, QWidget* glView, QWidget* overlayParent, QWidget* parent = nullptr);
  ~PrintTabCartridgePanel() override;

  SlidingControl* carousel() const { return carousel_; }
  QRNCartridgeView* leftCartridge() const { return cartridges_[0]; }
  QRNCartridgeView* rightCartridge() const { return cartridges_[1]; }
  QLabel* warningSymbol(int side) const { return warnings_[side]; }
  QPushButton* offlineTypeButton() const { return typeButton_; }
  OfflinePrinterSwitchView* offlinePrinterSwitch() const { return switch_; }
  ColorPickerView* colorPickerView() const;
  // Shows the printer list and the current printer's cartridges again.
  void refresh();

 private:
  // SlidingControlDelegate: the tab pages to the carousel's printer.
  void nextClicked() override;
  void previousClicked() override;
  // PrintTabCartridges::Screen.
  std::optional<ViewPoint> pointInView(QPointF windowPosition) const override;
  void showColorPicker(ColorPicker& picker) override;
  void hideColorPicker() override;
  void showPickedCartridge(int position, const PieViewModel& pick, bool hideMaterial) override;
  void cartridgesAssigned() override;

  PrintTabViewController& printTab_;
  PrintTabCartridges& tabCartridges_;
  PrintTabPrinterChoice& printerChoice_;
  PrinterTypeManager& printerTypes_;
  AppScheduler& scheduler_;
  PrinterListModel& printers_;
  QPointer<QWidget> glView_;
  QWidget* overlayParent_;
  SlidingControl* carousel_ = nullptr;
  QPushButton* typeButton_ = nullptr;
  OfflinePrinterSwitchView* switch_ = nullptr;
  QRNCartridgeView* cartridges_[2] = {nullptr, nullptr};
  // The low-material warnings under the cartridges.
  QLabel* warnings_[2] = {nullptr, nullptr};
  QPointer<ColorPickerView> pickerView_;
  // The window's least and greatest size while the picker holds it.
  std::optional<std::pair<QSize, QSize>> windowLimits_;
};
