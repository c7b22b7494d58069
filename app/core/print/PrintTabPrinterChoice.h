// The print tab's printer choice: paging the printer carousel shows the
// printer paged to (the model selection and the tool buttons go), and the
// offline printer's type (Korvo 3 or Verdalo edition) is switched from the
// tab's button or set from the stored default at window load; a type change
// replaces the offline printer record, closes a visible colour picker and
// shows the current printer again. GUI thread only.
#pragma once

#include <QString>

#include <functional>

#include "app/core/print/SlidingControlModel.h"
#include "app/core/printers/PrinterTypeManager.h"

class SettingsList;

class PrintTabPrinterChoice : public SlidingControlDelegate, public PrinterManagerDelegate {
 public:
  struct Context {
    PrinterTypeManager* printerTypeManager = nullptr;
    SettingsList* settings = nullptr;
    // The carousel's index now.
    std::function<int()> carouselIndex;
    // Paging: the model selection ends and its tool buttons go.
    std::function<void()> clearSelection;
    // The tab shows the printer at the index, with its cartridges.
    std::function<void(int index)> changePrinterTo;
    std::function<void()> updateExtruderData;
    // The colour picker: whether it shows, and closing it without a pick;
    // a new type's swatches and layout for a picker that exists.
    std::function<bool()> colorPickerVisible;
    std::function<void()> removeColorPickerFromView;
    std::function<void(int type)> changeOfflinePrinterCartridgeViewToPrinterType;
    // A fresh offline printer record of the new type replaces the old one.
    std::function<void()> replaceOfflinePrinter;
    // The printer list was refreshed; the application's current printer index.
    std::function<void()> loadPrinters;
    std::function<int()> currentPrinterIndex;
    // The carousel is put on the index at once.
    std::function<void(int index)> showCarouselItem;
  };

  explicit PrintTabPrinterChoice(Context context);
  ~PrintTabPrinterChoice() override;

  // SlidingControlDelegate: both page the same way.
  void nextClicked() override { printerPaged(); }
  void previousClicked() override { printerPaged(); }

  // The tab's type button: switches to the other type and answers the
  // button's new title ("Verdalo" or "Korvo", the type now chosen); empty
  // when nothing changed.
  QString changeCurrentOfflinePrinterSelection();
  void setCurrentPrinterTypeAs(int type);
  // PrinterManagerDelegate.
  void didChangePrinterToType(int type) override;
  void refreshPrinterCollectionView();
  // The Verdalo edition shows no material label.
  bool shouldHideMaterial() const;
  // At window load: the stored default printer ("VRD" or "KORVO") sets the
  // type; any other value changes nothing.
  void setDefaultKorvo();

 private:
  void printerPaged();

  Context context_;
};
