// The controllers of the main window's tabs and pages as the main window
// sees them. The design and store pages, the shelf, the print tab, the
// print status view, the printer settings page and the default printer
// dialog are built by their own subsystems; until then these stand-ins
// show an empty page and record what the main window asked of them. The
// Shelf tab is app/ui/shelf/ShelfTabViewController.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include <memory>

class QRNModel;

// A page of the window: its view is made on first use and then belongs to
// the widget it is put into.
class TabPageController : public QObject {
  Q_OBJECT
 public:
  explicit TabPageController(QString title, QObject* parent = nullptr);
  ~TabPageController() override;
  QWidget* view();
  void setParentWindowController(QObject* controller) { parentWindowController_ = controller; }
  QObject* parentWindowController() const { return parentWindowController_; }
  // What the main window asked, in order.
  QStringList calls;

 protected:
  void record(const QString& call) { calls.append(call); }

 private:
  QString title_;
  QPointer<QWidget> view_;
  QPointer<QObject> parentWindowController_;
};

// The design page (tab 0) and the store page (tab 1).
class WebTabViewController : public TabPageController {
  Q_OBJECT
 public:
  using TabPageController::TabPageController;
  void reloadPage() { record(QStringLiteral("reload")); }
  void refresh() { record(QStringLiteral("refresh")); }
  void hideDisconnect() { record(QStringLiteral("hideDisconnect")); }
  void showDisconnect() { record(QStringLiteral("showDisconnect")); }
  void linkToRefresh(const QString& link) { record(QStringLiteral("linkToRefresh ") + link); }
  void backButtonPressed() { record(QStringLiteral("backButtonPressed")); }
};

// The print tab in model mode: its 3D view is the list of models loaded.
class PrintTabViewController : public TabPageController {
  Q_OBJECT
 public:
  using TabPageController::TabPageController;
  ~PrintTabViewController() override;

  bool isFileTransferComplete() const { return fileTransferComplete_; }
  void setIsFileTransferComplete(bool complete) { fileTransferComplete_ = complete; }
  bool previewMode() const { return previewMode_; }
  void setPreviewMode(bool mode) { previewMode_ = mode; }
  // 1 model mode; anything else is status mode.
  int printMode() const { return printMode_; }
  void setPrintMode(int mode) { printMode_ = mode; }
  // The tab shows an already sliced print file.
  bool isKorvoFileDisplayed() const { return korvoFileDisplayed_; }
  void setKorvoFileDisplayed(bool shown) { korvoFileDisplayed_ = shown; }

  // The slicing tool's run; cancelling ends it.
  void startKorvoit(const QString& program, const QStringList& arguments);
  QProcess* korvoitProcess() const { return korvoit_.get(); }
  void cancelKorvoitOperation();
  void fileGenerationCancelHandle() { record(QStringLiteral("fileGenerationCancelHandle")); }
  void clearFrontViewImagePath() { record(QStringLiteral("clearFrontViewImagePath")); }

  void didLoadView() { record(QStringLiteral("didLoadView")); }
  // Loads the models of the list that the 3D view does not hold yet.
  void load3DPrintPreviewView(const QList<std::shared_ptr<QRNModel>>& models);
  void unloadAllModels() { modelsInView.clear(); }
  QList<std::shared_ptr<QRNModel>> modelsInView;

  void closePopovers() { record(QStringLiteral("closePopovers")); }
  void setDefaultKorvo() { record(QStringLiteral("setDefaultKorvo")); }
  void setCurrentPrinter() { record(QStringLiteral("setCurrentPrinter")); }
  void updateExtruderData() { record(QStringLiteral("updateExtruderData")); }
  void loadPrinters() { record(QStringLiteral("loadPrinters")); }
  void didLogout() { record(QStringLiteral("didLogout")); }
  void didOpenPrintTab() { record(QStringLiteral("didOpenPrintTab")); }
  void highlightViewDirection(int value) { record(QStringLiteral("highlightViewDirection %1").arg(value)); }
  void setControlsHidden(bool hidden) { controlsHidden = hidden; }
  bool controlsHidden = false;

 private:
  bool fileTransferComplete_ = true;
  bool previewMode_ = false;
  int printMode_ = 1;
  bool korvoFileDisplayed_ = false;
  std::unique_ptr<QProcess> korvoit_;
};

class PrintStatusViewController : public TabPageController {
  Q_OBJECT
 public:
  using TabPageController::TabPageController;
  void loadPrinters() { record(QStringLiteral("loadPrinters")); }
};

class SettingsViewController : public TabPageController {
  Q_OBJECT
 public:
  using TabPageController::TabPageController;
  void initializeSettingsPage() { record(QStringLiteral("initializeSettingsPage")); }
};
