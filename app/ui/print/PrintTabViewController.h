// The print tab's controller as the main window sees it: the tab's page
// (the 3D view, the models list, the undo, redo and remove buttons), the
// view-direction popover, the print tab's menu entries and the toolbar's
// model buttons, all forwarding to the print tab's logic, which decides.
// The print half (printers, the print flow, the build status) is still the
// small stand-in part at the end.
#pragma once

#include <QList>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

#include "app/core/print/PrintTabLogic.h"
#include "app/ports/ModelViewer.h"
#include "app/ui/shell/TabViewControllers.h"

class AppWindowController;
class OpenGLView;
class PrewiewOverviewView;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QRNModel;
class SelectedModelsTableView;

class PrintTabViewController : public TabPageController, private PrintTabScreen {
  Q_OBJECT
  // First, so that everything after it may read it.
  std::unique_ptr<PrintTabLogic> logic_;

 public:
  // What every print tab of the process uses, set once by main before the
  // window is made: without a viewer the tab has no 3D view.
  struct Services {
    ModelViewerFactory makeViewer;
    QString handOffFolder;  // AS/KorvoFiles/ZPBArchive
  };
  static void setServices(Services services);

  explicit PrintTabViewController(QString title, QObject* parent = nullptr);
  ~PrintTabViewController() override;

  QWidget* view() override;
  PrintTabLogic& logic() { return *logic_; }
  OpenGLView* openGLView() const { return openGLView_; }
  SelectedModelsTableView* modelsList() const { return modelsList_; }
  PrewiewOverviewView* previewPopover() const { return previewPopover_; }
  QPushButton* undoButton() const { return undoButton_; }
  QPushButton* redoButton() const { return redoButton_; }
  QPushButton* removeButton() const { return removeButton_; }
  // The menu entry of a key ("Front", "Undo", ...), once the menus exist.
  QAction* menuAction(const QString& key) const;

  // --- What the main window asks ---

  bool isFileTransferComplete() const { return fileTransferComplete_; }
  void setIsFileTransferComplete(bool complete) { fileTransferComplete_ = complete; }
  bool previewMode() const { return logic_->previewMode(); }
  void setPreviewMode(bool mode) { logic_->setPreviewMode(mode); }
  // 1 model mode; anything else is status mode.
  int printMode() const { return logic_->printMode(); }
  void setPrintMode(int mode) { logic_->setPrintMode(mode); }
  bool isKorvoFileDisplayed() const { return logic_->isKorvoFileDisplayed(); }
  void setKorvoFileDisplayed(bool shown) { logic_->setKorvoFileDisplayed(shown); }
  void didLoadView() { record(QStringLiteral("didLoadView")); }
  // Shows the application's models; those not in the 3D view yet load.
  void load3DPrintPreviewView(const QList<std::shared_ptr<QRNModel>>& models);
  void unloadAllModels() { logic_->unloadAllModels(); }
  // The models in the 3D view, in load order.
  const QList<std::shared_ptr<QRNModel>>& modelsInView;
  void closePopovers();
  void highlightViewDirection(int value);
  void didOpenPrintTab();
  void setControlsHidden(bool hidden);
  bool controlsHidden = false;

  // The toolbar's and the menus' model actions.
  void undoClicked() { logic_->undoClicked(); }
  void redoClicked() { logic_->redoClicked(); }
  void deleteClicked() { logic_->deleteModelWithPrompt(); }
  void previewPopOverHandler(QWidget* sender);
  void updateMenuItems() override;

  // --- The print half, still standing in ---

  void startKorvoit(const QString& program, const QStringList& arguments);
  QProcess* korvoitProcess() const { return korvoit_.get(); }
  void cancelKorvoitOperation();
  void fileGenerationCancelHandle() { record(QStringLiteral("fileGenerationCancelHandle")); }
  void clearFrontViewImagePath() {
    logic_->clearFrontViewImagePath();
    record(QStringLiteral("clearFrontViewImagePath"));
  }
  void setDefaultKorvo() { record(QStringLiteral("setDefaultKorvo")); }
  void setCurrentPrinter() { record(QStringLiteral("setCurrentPrinter")); }
  void updateExtruderData() { record(QStringLiteral("updateExtruderData")); }
  void loadPrinters() { record(QStringLiteral("loadPrinters")); }
  void didLogout() { record(QStringLiteral("didLogout")); }

 private:
  // PrintTabScreen.
  void translationViewControl(int index) override;
  void showPrintTab() override;
  void goToPrintStatusView() override;
  void addOfflinePrinterRetainingPrinterState() override;
  void removeOfflinePrinterRetainingPrinterState() override;
  void setUndoControlsEnabled(bool enabled) override;
  void setRedoControlsEnabled(bool enabled) override;
  bool deleteButtonEnabled() const override;
  void removeFromGlobalModelsList(const QList<int>& positions) override;
  void selectListRow(int row) override;
  void deselectListRows() override;
  void reloadModelList() override;
  void closeManipulationPopover() override {}

  AppWindowController* mainWindow() const;
  void buildPage();
  void connectToolbar();
  void buildMenus();
  void refreshMenuStates();

  QPointer<QWidget> page_;
  OpenGLView* openGLView_ = nullptr;
  SelectedModelsTableView* modelsList_ = nullptr;
  QPushButton* undoButton_ = nullptr;
  QPushButton* redoButton_ = nullptr;
  QPushButton* removeButton_ = nullptr;
  PrewiewOverviewView* previewPopover_ = nullptr;
  QList<QPointer<QAction>> menuActions_;
  QList<QPointer<QMenu>> menus_;
  bool toolbarConnected_ = false;

  bool fileTransferComplete_ = true;
  std::unique_ptr<QProcess> korvoit_;
};
