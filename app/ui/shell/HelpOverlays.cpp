/*
 * Opens the help overlays and the default-printer dialog one after another through the question
 * queue. A show method asks for a turn; when it comes, the matching open method builds the widget
 * over the window's central widget, and for an overlay also takes a hold on the queue. The
 * overlay's button calls back here as its delegate, which hides the overlay, schedules its
 * deletion and ends the hold. Closing the print tab's help may then lead on to the dialog.
 */
#include "app/ui/shell/HelpOverlays.h"

#include <QMainWindow>

#include "app/core/base/QuestionQueue.h"
#include "app/core/base/ShellView.h"
#include "app/core/base/VelmoraKeys.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/shell/MainWindowParts.h"
#include "app/ports/SettingsList.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/print/PrintTabCartridgePanel.h"
#include "app/ui/print/PrintTabView.h"
#include "app/ui/print/QRNCartridgeView.h"
#include "app/ui/print/SelectedModelsTableView.h"
#include "app/ui/print/SlidingControl.h"
#include "app/ui/printers/DefaultKorvoSelectionDialog.h"
#include "app/ui/printers/PrinterPageWidgets.h"
#include "app/ui/shell/MainWindowShell.h"

HelpOverlays::HelpOverlays(MainWindowShell& window, const MainWindowParts& parts) : window_(window), parts_(parts) {
  // The print tab's preview asks for the default printer; a help overlay
  // that is open goes first.
  connect(parts_.print.printTab, &PrintTabViewController::defaultPrinterDialogWanted, this, [this] {
    // A help still waiting for its turn counts like an open one. The request is dropped, not
    // postponed; didGotIt decides afresh whether to ask.
    if (!helpOverlay_ && printHelpsWaiting_ == 0) showDefaultKorvoSelectionDialog();
  });
}

// Null until the window is loaded and has its toolbar. The open methods then give up before they
// take a hold, so the queue isn't blocked by an overlay that never appeared.
QWidget* HelpOverlays::host() const {
  if (!window_.isWindowLoaded() || !window_.optionView()) return nullptr;
  return window_.window()->centralWidget();
}

PrintHelpWidgets HelpOverlays::printHelpWidgets(bool statusMode) const {
  // Dereferenced without a check: openPrintHelp calls host() first, which answers null when there
  // is no toolbar.
  OptionView& toolbar = *window_.optionView();
  PrintHelpWidgets widgets;
  widgets.previewbutton = toolbar.previewButton();
  widgets.alignButton = toolbar.center_align_button();
  widgets.zoomoutbutton = toolbar.zoomOutButton();
  widgets.zoominbutton = toolbar.zoomInButton();
  widgets.scaleButton = toolbar.scaleModelButton();
  widgets.translateButton = toolbar.translateModelButton();
  widgets.rotatebutton = toolbar.rotateModelButton();
  widgets.deleteButton = toolbar.deleteButton();
  widgets.undo = toolbar.undoObjectManipulation();
  widgets.redo = toolbar.redoObjectManipulation();
  widgets.settings = toolbar.settingsButton();
  if (statusMode) {
    // The print status page's printer carousel.
    PrintStatusPageView* status = window_.printStatus();
    if (status && status->view()) widgets.printchange2 = status->view()->findChild<PrinterCarouselView*>();
  } else if (PrintTabView* tab = window_.printTabView()) {
    widgets.table = tab->modelsList();
    widgets.printButton = tab->printButton();
    widgets.printchange2 = tab->printerList();
    if (PrintTabCartridgePanel* panel = tab->cartridgePanel()) {
      widgets.catri1 = panel->leftCartridge();
      widgets.catri2 = panel->rightCartridge();
      // With a cartridge panel, its carousel replaces the printer list set above as the printer
      // choice to point at.
      widgets.printchange2 = panel->carousel();
    }
  }
  return widgets;
}

void HelpOverlays::inTurn(std::function<void()> show) {
  if (QuestionQueue* questions = parts_.questionQueue) {
    questions->ask(this, std::move(show));
  } else {
    show();
  }
}

QuestionQueue::Turn HelpOverlays::holdQuestions() const {
  return parts_.questionQueue ? parts_.questionQueue->hold() : QuestionQueue::Turn();
}

void HelpOverlays::showPrintHelp(bool statusMode) {
  // Not over another overlay or question: after it.
  ++printHelpsWaiting_;
  // Counted up before the request, because without a queue inTurn runs this at once: the count
  // goes 0, 1, 0 and never below zero.
  inTurn([this, statusMode] {
    --printHelpsWaiting_;
    openPrintHelp(statusMode);
  });
}

void HelpOverlays::openPrintHelp(bool statusMode) {
  QWidget* content = host();
  if (!content) return;
  if (helpOverlay_) helpOverlay_->deleteLater();
  helpOverlay_ = new CustomPrintHelpOverlayWindowController(content);
  helpOverlay_->setDelegate(this);
  helpOverlay_->setHelpWidgets(printHelpWidgets(statusMode));
  const auto current = parts_.printerList->currentPrinterModel();
  // With no current printer this is false, so the help takes its online form.
  helpOverlay_->isOffline = current && current->isOffline;
  helpOverlay_->isDisplayed = true;
  helpOverlay_->isPrintProgress = statusMode;
  helpOverlay_->windowDidLoad();
  helpOverlay_->setGeometry(content->rect());
  helpOverlay_->show();
  helpOverlay_->raise();
  // The next question waits until "I got it".
  printHelpTurn_ = holdQuestions();
}

void HelpOverlays::showShelfHelp() {
  // Counts requests, including those whose overlay is still waiting or finds no host.
  ++shelfHelpOverlaysShown_;
  inTurn([this] { openShelfHelp(); });
}

void HelpOverlays::openShelfHelp() {
  QWidget* content = host();
  if (!content) return;
  if (shelfHelp_) shelfHelp_->deleteLater();
  shelfHelp_ = new CustomShelfHelpOverlayWindowController(content);
  shelfHelp_->setDelegate(this);
  shelfHelp_->addButton = window_.optionView()->addModelShelfButton();
  shelfHelp_->shopButton = window_.tabButton(kShopTab);
  shelfHelp_->optionView = window_.optionView();
  shelfHelp_->windowDidLoad();
  shelfHelp_->setGeometry(content->rect());
  shelfHelp_->show();
  shelfHelp_->raise();
  // The next question waits until "Continue".
  shelfHelpTurn_ = holdQuestions();
}

void HelpOverlays::layout(const QRect& content) {
  if (helpOverlay_) helpOverlay_->setGeometry(content);
  if (shelfHelp_) shelfHelp_->setGeometry(content);
}

void HelpOverlays::didContinueShelfHelp() {
  if (!shelfHelp_) return;
  shelfHelp_->hide();
  // Deleted later, not here, since the call comes from the overlay's own button handling. The
  // pointer is cleared by hand because the QPointer would stay set until the deletion runs, and a
  // second call must stop at the check above.
  shelfHelp_->deleteLater();
  shelfHelp_ = nullptr;
  shelfHelpTurn_.end();
}

bool HelpOverlays::firstUseKey(const char* key) const {
  return parts_.settings->getVelmoraDataforKey(QLatin1String(key)).toBool();
}

void HelpOverlays::didGotIt() {
  // The status page's help asks nothing more: the default printer is
  // asked for after the help of the Print tab's models, where it is used.
  bool statusHelp = false;
  if (helpOverlay_) {
    // Read before the overlay is let go. Without an overlay it stays false, and the dialog may
    // still be asked for.
    statusHelp = helpOverlay_->isPrintProgress;
    helpOverlay_->hide();
    helpOverlay_->deleteLater();
    helpOverlay_ = nullptr;
    // Ended before the dialog is requested below, which would otherwise queue behind this
    // overlay's own hold.
    printHelpTurn_.end();
  }
  if (!statusHelp && firstUseKey(VelmoraKeys::kFirstPrintHelp) && !firstUseKey(VelmoraKeys::kIsDefaultKorvoSet)) {
    showDefaultKorvoSelectionDialog();
  }
}

void HelpOverlays::showDefaultKorvoSelectionDialog() {
  // Counts every call, even one the next line turns away because the dialog is open or already
  // queued.
  ++defaultKorvoDialogShown_;
  if (defaultKorvoDialog_ || defaultKorvoDialogAsked_) return;
  // Not over another question (no printer was discovered): after it.
  defaultKorvoDialogAsked_ = true;
  inTurn([this] {
    // Cleared before opening, so that if the window isn't loaded and nothing opens, a later
    // request can still queue.
    defaultKorvoDialogAsked_ = false;
    openDefaultKorvoSelectionDialog();
  });
}

void HelpOverlays::openDefaultKorvoSelectionDialog() {
  // Modal to the window, without a nested event loop.
  if (defaultKorvoDialog_ || !window_.isWindowLoaded()) return;
  // "Set" switches the offline printer the print tab shows to the type chosen.
  defaultKorvoDialog_ = new DefaultKorvoSelectionDialog(*parts_.settings, parts_.print.printerTypes, window_.window());
  // Closing deletes the dialog, which empties the QPointer and lets the dialog be asked for again.
  defaultKorvoDialog_->setAttribute(Qt::WA_DeleteOnClose);
  // Modal: the next question waits until it is answered.
  defaultKorvoDialog_->open();
}

DefaultKorvoSelectionDialog* HelpOverlays::defaultKorvoSelectionDialog() const { return defaultKorvoDialog_; }
