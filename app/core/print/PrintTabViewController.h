// The print tab's logic: its modes, the models placed for printing, the
// print file shown, and the sending of a print file to the chosen printer
// with its progress and its end. Its widget shows this state and forwards
// the user's choices; the parts of the tab that are not built yet (the 3D
// view, the print settings, slicing) keep their state here only.
// Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class BlockingPopupFlow;
class IAlerts;
class PrintJobTable;
class PrintRequestFlow;
class PrinterListModel;
class Printers;
class QRNModel;
class SlicerRunner;

class PrintTabViewController : public QObject {
  Q_OBJECT
 public:
  struct Context {
    Printers* printers = nullptr;
    PrinterListModel* printerList = nullptr;
    PrintJobTable* jobs = nullptr;
    IAlerts* alerts = nullptr;
    SlicerRunner* slicer = nullptr;
    BlockingPopupFlow* popups = nullptr;
  };

  explicit PrintTabViewController(Context context, QObject* parent = nullptr);

  bool isFileTransferComplete() const { return fileTransferComplete_; }
  void setIsFileTransferComplete(bool complete) { fileTransferComplete_ = complete; }
  bool previewMode() const { return previewMode_; }
  void setPreviewMode(bool mode) { previewMode_ = mode; }
  // 1 model mode; anything else is status mode.
  int printMode() const { return printMode_; }
  void setPrintMode(int mode) { printMode_ = mode; }
  // The tab shows an already sliced print file.
  bool isKorvoFileDisplayed() const { return korvoFileDisplayed_; }

  // The models placed for printing (the 3D view's, once it exists).
  const QList<std::shared_ptr<QRNModel>>& modelsInView() const { return modelsInView_; }
  // Shows the models of the list that the tab does not hold yet; a print
  // file among them is the file the tab sends.
  void load3DPrintPreviewView(const QList<std::shared_ptr<QRNModel>>& models);
  void unloadAllModels();
  void didLoadView() {}
  // The view-direction control's button (1 3D view ... 5 preview; -1 none).
  void highlightViewDirection(int value) { viewDirection_ = value; }
  int viewDirection() const { return viewDirection_; }
  void closePopovers() {}
  void setDefaultKorvo() {}
  void updateExtruderData() {}
  void didLogout() {}
  void didOpenPrintTab() {}
  // The printer list was refreshed: the current printer is one of it.
  void loadPrinters();
  void setCurrentPrinter() { loadPrinters(); }
  // The controls under the blocking popup are hidden while it is up.
  void setControlsHidden(bool hidden);
  bool controlsHidden() const { return controlsHidden_; }

  // The slicing run ends (its end is still reported).
  void cancelKorvoitOperation();
  void fileGenerationCancelHandle();
  void clearFrontViewImagePath() { frontViewImagePath_.clear(); }

  // Sends the print file shown to the current printer: refused with an
  // alert while the printer is busy; otherwise the print job is made and the
  // transfer popup follows the file.
  void startKorvoFileTransfer();
  // Sends the print file to the current printer as startKorvoFileTransfer()
  // does, the file being one the print request just made.
  void sendPrintFile(const std::shared_ptr<QRNModel>& file);
  // The print request that makes print files; the slicing cancel goes to it.
  void setPrintRequestFlow(PrintRequestFlow* flow) { printRequestFlow_ = flow; }
  // The status router's transfer events.
  void updateTransferPercentage(int percent);
  void fileTransferComplete(bool success, int deviceIndex);

  // What the tab says about the last transfer ("cube.korvo3 was sent to
  // Lab."); empty while none ended.
  const QString& transferReport() const { return transferReport_; }

 signals:
  void changed();
  // The print file reached the printer of the device index (told once per
  // transfer, after the print job was marked complete).
  void transferSucceeded(int deviceIndex);

 private:
  void populatePrintingInfoForModel(const QRNModel& model, int deviceIndex);

  Context context_;
  bool fileTransferComplete_ = true;
  bool abortMessageAlreadyDisplayed_ = false;
  bool previewMode_ = false;
  int printMode_ = 1;
  bool korvoFileDisplayed_ = false;
  bool controlsHidden_ = false;
  int viewDirection_ = -1;
  QList<std::shared_ptr<QRNModel>> modelsInView_;
  // The print file the tab sends.
  std::shared_ptr<QRNModel> printFile_;
  QString frontViewImagePath_;
  QString transferReport_;
  PrintRequestFlow* printRequestFlow_ = nullptr;
};
