// The print tab: makes and owns its parts and hands them out (the model
// workspace PrintTabModel, the object tools, the cartridges, the printer
// choice), and keeps what is its own: the print file shown and its sending
// to the chosen printer, the Print press and the print control with its
// progress and its end as the print job machine tells them, and the printer
// switch with the cartridges' tooltips. Its widgets show this state and
// forward the user's choices; what the workspace asks of the window and of
// the widgets goes to the screen the widget attaches. Nothing points back to
// the tab: it observes the machine and the printer list. Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>

#include "app/core/print/PrintRequestFlow.h"
#include "app/core/print/PrintTabCartridges.h"
#include "app/core/print/PrintTabModel.h"
#include "app/core/print/PrintTabObjectTools.h"
#include "app/core/print/PrintTabPrinterChoice.h"
#include "app/core/printers/PrinterServices.h"
#include "app/ports/ModelViewer.h"

class AppScheduler;
class PrintJobMachine;
class PrinterTypeManager;
class LatestFirmware;
class OfflinePrinterList;
class QRNModel;
class SettingsList;
class ShelfModel;
struct ShellState;
class VPStorageManager;

class PrintTabViewController : public QObject,
                               private PrintTabScreen,
                               private PrintTabCartridges::Tab,
                               private PrintTabPrinterChoice::Tab {
  Q_OBJECT
 public:
  // The printers, the printer list, the print-job table (the progress
  // picture follows it) and the questions, and:
  struct Context : PrinterServices {
    // Each printer's print, which the tab observes.
    PrintJobMachine* machine = nullptr;
    // The shelf's list of the models sent to the tab, the offline printer
    // the workspace adds or removes and its type (none: Korvo 3, fixed).
    ShelfModel* shelf = nullptr;
    OfflinePrinterList* offlinePrinters = nullptr;
    PrinterTypeManager* offlinePrinterTypes = nullptr;
    // Makes the viewer of the tab's 3D view; none: the tab has no 3D view.
    ModelViewerFactory makeViewer{};
    // AS/KorvoFiles/ZPBArchive, where pictures and STL files go.
    QString handOffFolder{};
    // The stored default printer type; the clock of the default-printer
    // question and of the object tools' repeating buttons.
    SettingsList* settings = nullptr;
    AppScheduler* scheduler = nullptr;
    // The print request that makes print files from the Print press (made
    // before the tab by its owner); none: Print starts nothing.
    PrintRequestFlow* printRequest = nullptr;
    // The shell's flags (the current printer's firmware check) and the
    // latest firmware by printer kind (none: no firmware is ever newer).
    ShellState* state = nullptr;
    const LatestFirmware* latestFirmware = nullptr;
    // The shelf's rows (the log-out names those left on the shelf).
    VPStorageManager* storage = nullptr;
  };

  explicit PrintTabViewController(Context context, QObject* parent = nullptr);
  ~PrintTabViewController() override;

  // The parts the tab is made of, handed out to whoever works on them.
  // The model workspace: the models on the bed, the modes, selection,
  // removal, undo, view directions, menu state, export and pictures.
  PrintTabModel& logic() { return *logic_; }
  const PrintTabModel& logic() const { return *logic_; }
  // The object tools: move, scale and rotate with their popovers, the
  // rotation axis, removal. The toolbar calls their switches.
  PrintTabObjectTools& tools() { return *tools_; }
  // The cartridges (clicks, drags, the colour picker) and the printer
  // choice (carousel paging, the offline printer type).
  PrintTabCartridges& cartridges() { return *cartridges_; }
  PrintTabPrinterChoice& printerChoice() { return *printerChoice_; }
  const ModelViewerFactory& viewerFactory() const { return context_.makeViewer; }
  // The tab's widgets and the window around them, while they exist; the
  // screen outlives its attachment.
  void setScreen(PrintTabScreen* screen) { screen_ = screen; }

  // No print file is on its way to a printer.
  bool isFileTransferComplete() const;

  // Shows the application's models: those not in the 3D view yet load; a
  // print file sent alone is shown instead, and is the file the tab sends.
  // A printer of the list becomes current when none is, and a real current
  // printer is woken and asked for its print-jet temperatures.
  void load3DPrintPreviewView(const QList<std::shared_ptr<QRNModel>>& models);
  void unloadAllModels();
  // Takes the model out of the 3D view when it is loaded there.
  void removeModel(const std::shared_ptr<QRNModel>& model);
  // The view-direction control's button (1 3D view ... 5 preview; -1 none).
  void highlightViewDirection(int value);
  int viewDirection() const { return viewDirection_; }
  void closePopovers();
  // The tab shows the printer at the index of the printer list: a real
  // printer is woken and asked for its print-jet temperatures, and the kind
  // of the printer (the settings', the job's printer code), its firmware
  // check and the cartridges' tooltips follow at once.
  void changePrinterTo(int index) override;
  // The list moved its row as printers came or went: the printer at the
  // index is current and shown as above, and not woken (no one chose it).
  void followPrinterTo(int index);
  // The localised-text keys of the cartridge views' tooltips (0 left, 1
  // right) as the last printer switch or colour pick left them.
  const char* cartridgeToolTip(int slot) const;
  // The key of the Print button's tooltip: Save to Shelf's for the offline
  // printer, Print's otherwise.
  const char* printButtonToolTip() const;
  // The low-material warning of the current printer's cartridge (0 left, 1
  // right): shown at 19 % and less. The offline printer's cartridges hold
  // no level and show none.
  bool cartridgeWarningShown(int slot) const;
  // The user logged out: the models from the cloud shelf leave the tab.
  void didLogout();
  // After a log-out: the log names every model left on the shelf ("Model
  // left =<name>"); nothing changes.
  void refreshViewOnLogOut();
  void didOpenPrintTab();
  // The printer list was refreshed: the current printer is one of it.
  void loadPrinters() override;
  // The controls under the blocking popup are hidden while a print file is
  // made or sent.
  bool controlsHidden() const;

  // Sends the print file shown to the current printer: refused with an
  // alert while the printer is busy; otherwise the print job is made and the
  // transfer popup follows the file.
  void startKorvoFileTransfer();
  // The Print button's press: the models of the 3D view go to the print
  // request (their sizes, their STL export and the three pictures). False
  // when nothing was started (no request flow, or a check stopped it).
  bool printClicked(bool saveToDrive = false);
  // The save-to-drive control's press: the print file made is saved to a
  // drive instead of sent.
  bool saveToUsbClicked() { return printClicked(true); }
  // The Print button is enabled: models in the 3D view (not a print file),
  // a printer chosen (the offline printer with a colour on a cartridge), no
  // print under way.
  bool canPrint() const;
  // "Save to Shelf" for the offline printer, "Print" for a real one.
  QString printButtonTitle() const;
  // The save-to-drive control shows with the offline printer.
  bool saveToDriveShown() const;
  // The current printer's status sentence ("Lab is printing"), with the
  // time remaining while it prints; empty without a reporting printer.
  QString buildStatusText() const;
  // The running build's progress picture: the model's front view, grey,
  // filled from the bottom to the completion percentage; shown while the
  // current printer's print job has started and the tab is not in preview.
  struct ProgressFace {
    bool shown = false;
    QString picturePath;
    QString percentageText;  // "40%"
    double fillFraction = 0.0;
  };
  ProgressFace progressFace() const;
  // The current printer prints or is paused: Pause/Resume and Cancel act.
  bool canControlBuild() const;
  bool buildPaused() const;
  // What the tab says about the last transfer ("cube.korvo3 was sent to
  // Lab."); empty while none ended.
  const QString& transferReport() const { return transferReport_; }

 signals:
  void changed();
  // The tab's popovers close (another tab or page comes to the front).
  void popoversClosed();
  // The carousel paged: the model tool buttons go.
  void printerPaged();
  // The offline printer type changed: the carousel shows the printer at
  // the index at once.
  void carouselItemShown(int index);
  // A second after the preview opened: the first-print help was seen and no
  // default printer type is set, so the window offers the default-printer
  // dialog (unless a help overlay is open).
  void defaultPrinterDialogWanted();

 private:
  void makeCartridgeHandlers();
  // What follows the printer shown: its kind, its firmware check and the
  // cartridges' tooltips.
  void showPrinter(const PrinterModel& printer);
  void observeMachine();
  void showDefaultKorvoSelectionPopUp();
  // The printer at the index current and shown; woken when asked.
  void switchPrinterTo(int index, bool wake);
  // The models face entered: the current printer chosen (the last one when
  // none is) and shown, and a real one woken.
  void loadPrintersAndWake();

  // PrintTabScreen: the offline printer and the shelf's list are the core's;
  // the rest goes to the attached screen.
  void translationViewControl(int index) override;
  void showPrintTab() override;
  void goToPrintStatusView() override;
  void addOfflinePrinterRetainingPrinterState() override;
  void removeOfflinePrinterRetainingPrinterState() override;
  void setUndoControlsEnabled(bool enabled) override;
  void setRedoControlsEnabled(bool enabled) override;
  bool deleteButtonEnabled() const override;
  void removeFromGlobalModelsList(const QList<int>& positions) override;
  void updateMenuItems() override;
  void selectListRow(int row) override;
  void deselectListRows() override;
  void reloadModelList() override;
  void closeManipulationPopover() override;

  // PrintTabCartridges::Tab.
  bool placesModels() const override;
  OpenGLViewModel* tabView() const override;
  std::shared_ptr<PrinterModel> currentPrinter() const override;
  int offlinePrinterType() const override;
  void cartridgePicked(int position) override;
  // PrintTabPrinterChoice::Tab (with changePrinterTo and loadPrinters).
  int carouselIndex() const override { return carouselIndex_; }
  void clearSelection() override;
  void updateExtruderData() override;
  bool colorPickerVisible() const override;
  void removeColorPickerFromView() override;
  void changeOfflinePrinterCartridgeViewToPrinterType(int type) override;
  void replaceOfflinePrinter() override;
  int currentPrinterIndex() const override;
  void showCarouselItem(int index) override;

  Context context_;
  PrintTabScreen* screen_ = nullptr;
  std::unique_ptr<PrintTabModel> logic_;
  std::unique_ptr<PrintTabObjectTools> tools_;
  int viewDirection_ = -1;
  // The print file the tab sends.
  std::shared_ptr<QRNModel> printFile_;
  QString transferReport_;
  // The context's flow (its owner may end it first).
  QPointer<PrintRequestFlow> printRequestFlow_;
  std::unique_ptr<PrintTabCartridges> cartridges_;
  std::unique_ptr<PrintTabPrinterChoice> printerChoice_;
  // The carousel's index (the widget's carousel keeps it in step).
  int carouselIndex_ = 0;
  static constexpr const char* kLeftCartridgeToolTip = "leftCart-Tooltip";
  static constexpr const char* kRightCartridgeToolTip = "rightCart-Tooltip";
  std::array<const char*, 2> cartridgeToolTips_{kLeftCartridgeToolTip, kRightCartridgeToolTip};

 public:
  void setCarouselIndex(int index) { carouselIndex_ = index; }
};
