// The print tab's printer choice: paging the printer carousel shows the
// printer paged to (the model selection and the tool buttons go), and the
// offline printer's type (Korvo 3 or Verdalo edition) is switched from the
// tab's button or set from the stored default at window load; a type change
// replaces the offline printer record, closes a visible colour picker and
// shows the current printer again. GUI thread only.
#pragma once

#include <QString>

#include "app/core/print/SlidingControlModel.h"
#include "app/core/printers/PrinterTypeManager.h"

class SettingsList;

class PrintTabPrinterChoice : public SlidingControlDelegate, public PrinterManagerDelegate {
 public:
  // What the choice asks of the tab it belongs to.
  class Tab {
   public:
    virtual ~Tab() = default;
    // The carousel's index now.
    virtual int carouselIndex() const = 0;
    // Paging: the model selection ends and its tool buttons go.
    virtual void clearSelection() = 0;
    // The tab shows the printer at the index, with its cartridges.
    virtual void changePrinterTo(int index) = 0;
    virtual void updateExtruderData() = 0;
    // The colour picker: whether it shows, and closing it without a pick;
    // a new type's swatches and layout for a picker that exists.
    virtual bool colorPickerVisible() const = 0;
    virtual void removeColorPickerFromView() = 0;
    virtual void changeOfflinePrinterCartridgeViewToPrinterType(int type) = 0;
    // A fresh offline printer record of the new type replaces the old one.
    virtual void replaceOfflinePrinter() = 0;
    // The printer list was refreshed; the application's current printer index.
    virtual void loadPrinters() = 0;
    virtual int currentPrinterIndex() const = 0;
    // The carousel is put on the index at once.
    virtual void showCarouselItem(int index) = 0;
  };

  struct Context {
    PrinterTypeManager* printerTypeManager = nullptr;
    SettingsList* settings = nullptr;
    // None: the choice changes the type alone.
    Tab* tab = nullptr;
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
