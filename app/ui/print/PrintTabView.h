// The print tab's widget: the 3D view with the models list beside it and
// its undo, redo and remove buttons, the view-direction popover, the print
// tab's menu entries on the main window's menu bar and the toolbar's model
// buttons; beside them the printers the application follows (name, state
// and cartridges, from the printer list model), the print file brought from
// the shelf, the button that sends it to the chosen printer, and what the
// last transfer came to. It shows the print tab's state and forwards the
// user's choices to it (PrintTabViewController and its workspace); it is
// the workspace's screen while it exists.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "app/core/print/PrintTabModel.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/settings/PrintSettingsSources.h"
#include "app/core/shell/MenuAnswerer.h"

class AppScheduler;
class Navigation;
class PrintRequestFlow;
class PrintTabCartridges;
class PrintTabPrinterChoice;
class PrinterTypeManager;
class SettingsList;
class PrintTabObjectTools;
class PrinterListModel;
class QRNVitalParametersCallBack;
class OpenGLView;
class PrewiewOverviewView;
class PrintTabCartridgePanel;
class PrintTabToolsView;
class QAction;
class QHBoxLayout;
class QLabel;
class QLayout;
class QListView;
class QMenu;
class QPushButton;
class SelectedModelsTableView;
class WindowFrame;

class PrintTabView : public QWidget, private PrintTabScreen, private MenuAnswerer {
  Q_OBJECT
 public:
  // What the tab shows and forwards the user's choices to; everything
  // outlives the widget.
  struct Parts {
    // The print control: the Print press, the build's state, the transfer.
    PrintTabViewController& printTab;
    // The models in the 3D view and their tools.
    PrintTabModel& workspace;
    PrintTabObjectTools& tools;
    // The cartridges, the printer carousel and the offline printer's type.
    PrintTabCartridges& cartridges;
    PrintTabPrinterChoice& printerChoice;
    PrinterTypeManager& printerTypes;
    PrinterListModel& printers;
    QRNVitalParametersCallBack& buildStatus;
    // The print-settings panel's records.
    PrintSettingsSources settings;
    // The tab shown and the print status page.
    Navigation& navigation;
    // The stored settings and the clock of the cartridge clicks (no clock:
    // no cartridge panel); the Print press's flow (none: Print starts
    // nothing).
    SettingsList* settingsList = nullptr;
    AppScheduler* scheduler = nullptr;
    PrintRequestFlow* printRequest = nullptr;
  };

  // The window outlives the widget.
  PrintTabView(Parts parts, WindowFrame& window, QWidget* parent = nullptr);
  ~PrintTabView() override;

  // The printers and the print file.
  QListView* printerList() const { return printerList_; }
  QPushButton* sendButton() const { return sendButton_; }
  QLabel* printFileLabel() const { return printFileLabel_; }
  QLabel* transferReport() const { return transferReport_; }
  // The models of the 3D view are sliced and printed on the chosen
  // printer; the build on it is shown and controlled.
  QPushButton* printButton() const { return printButton_; }
  QPushButton* saveToUsbButton() const { return saveToUsbButton_; }
  QLabel* buildStatus() const { return buildStatus_; }
  QLabel* progressPicture() const { return progressPicture_; }
  QLabel* percentageText() const { return percentageText_; }
  QPushButton* pauseResumeButton() const { return pauseResumeButton_; }
  QPushButton* cancelBuildButton() const { return cancelBuildButton_; }
  // The printer carousel, the offline printer type and the cartridges.
  PrintTabCartridgePanel* cartridgePanel() const { return cartridgePanel_; }

  // The model workspace; no 3D view in a program without a viewer.
  OpenGLView* openGLView() const { return openGLView_; }
  SelectedModelsTableView* modelsList() const { return modelsList_; }
  PrewiewOverviewView* previewPopover() const { return previewPopover_; }
  QPushButton* undoButton() const { return undoButton_; }
  QPushButton* redoButton() const { return redoButton_; }
  QPushButton* removeButton() const { return removeButton_; }
  // The menu entry of a key ("Front", "Undo", ...).
  QAction* menuAction(const QString& key) const;
  // The toolbar's preview button: the view-direction popover.
  void previewPopOverHandler(QWidget* sender);
  // The move, scale and rotate tools: the tab's buttons and the popover.
  PrintTabToolsView* toolsView() const { return toolsView_; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  // MenuAnswerer: the tab's entries of the window's menus.
  bool answersMenuItem(const QString& menu, const QString& key) const override;
  bool validatesMenuItem(const QString& menu, const QString& key) const override;
  void performMenuItem(const QString& menu, const QString& key) override;
  void buildWorkspace(QWidget* area);
  void buildPrinters(QWidget* panel);
  void buildPrintControls(QWidget* area, QLayout* column);
  void connectToolbar();
  void buildMenus();
  void refreshMenuStates();
  void refresh();
  void showProgress(const PrintTabViewController::ProgressFace& face);
  void showCurrentPrinter();
  PrintTabModel& logic() { return parts_.workspace; }

  // PrintTabScreen: the window around the tab and these widgets.
  void translationViewControl(int index) override;
  void showPrintTab() override;
  void goToPrintStatusView() override;
  void addOfflinePrinterRetainingPrinterState() override {}
  void removeOfflinePrinterRetainingPrinterState() override {}
  void setUndoControlsEnabled(bool enabled) override;
  void setRedoControlsEnabled(bool enabled) override;
  bool deleteButtonEnabled() const override;
  void removeFromGlobalModelsList(const QList<int>&) override {}
  void updateMenuItems() override { refreshMenuStates(); }
  void selectListRow(int row) override;
  void deselectListRows() override;
  void reloadModelList() override;
  void closeManipulationPopover() override {}

  Parts parts_;
  WindowFrame& window_;
  OpenGLView* openGLView_ = nullptr;
  SelectedModelsTableView* modelsList_ = nullptr;
  QPushButton* undoButton_ = nullptr;
  QPushButton* redoButton_ = nullptr;
  QPushButton* removeButton_ = nullptr;
  PrewiewOverviewView* previewPopover_ = nullptr;
  PrintTabToolsView* toolsView_ = nullptr;
  QList<QPointer<QAction>> menuActions_;
  QHBoxLayout* panelLayout_ = nullptr;
  QListView* printerList_ = nullptr;
  QLabel* printFileLabel_ = nullptr;
  QPushButton* sendButton_ = nullptr;
  QLabel* transferReport_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* saveToUsbButton_ = nullptr;
  QLabel* buildStatus_ = nullptr;
  // The running build's picture and its completion.
  QLabel* progressPicture_ = nullptr;
  QLabel* percentageText_ = nullptr;
  QString progressKey_;
  QPushButton* pauseResumeButton_ = nullptr;
  QPushButton* cancelBuildButton_ = nullptr;
  PrintTabCartridgePanel* cartridgePanel_ = nullptr;
};
