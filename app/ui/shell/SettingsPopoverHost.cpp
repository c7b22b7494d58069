/*
 * Keeps one settings popover, built for a printer kind, and replaces it whenever the current
 * printer's kind changes. The toolbar button only shows or closes what has been built, so
 * initializeSettings() has to succeed once before toggle() can show anything. The popover's
 * signals lead back here to clear its selection, open the about action or show the recycled-bottle
 * panel. Both the popover and that panel are held by QPointer, which turns null if Qt deletes them
 * with their parent.
 */
#include "app/ui/shell/SettingsPopoverHost.h"

#include <QAbstractButton>
#include <QMainWindow>

#include <optional>

#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/settings/PrintSettingsSources.h"
#include "app/core/settings/SettingsTier0Rows.h"
#include "app/core/shell/MainWindowParts.h"
#include "app/logging/QRNLogging.h"
#include "app/ui/print/PrintTabView.h"
#include "app/ui/printers/RecycleStatsViewController.h"
#include "app/ui/settings/SettingsPopover.h"
#include "app/ui/shell/MainWindowShell.h"

SettingsPopoverHost::SettingsPopoverHost(MainWindowShell& window, const MainWindowParts& parts, ShellPageFactory& pages)
    : window_(window), parts_(parts), pages_(pages) {
  // The popover follows the kind of the current printer, whichever page
  // switched it.
  connect(parts_.printerList, &PrinterListModel::currentPrinterKindChanged, this, [this] { initializeSettings(); });
}

void SettingsPopoverHost::toggle(QAbstractButton* anchor) {
  if (displayed_) {
    close();
    return;
  }
  if (!popover_) return;
  // The anchor's rectangle is in screen coordinates; without an anchor the popover gets a null
  // rectangle.
  QRect frame = anchor ? QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()) : QRect();
  popover_->showRelativeTo(frame);
  displayed_ = true;
}

void SettingsPopoverHost::close() {
  if (popover_) {
    popover_->contentController().performClose();
    popover_->hide();
  }
  displayed_ = false;
}

void SettingsPopoverHost::initializeSettings() {
  initializeSettingsForPrinterType(static_cast<int>(parts_.printerList->currentPrinter()));
}

void SettingsPopoverHost::initializeSettingsForPrinterType(int kind) {
  const std::optional<SettingsTier0> tier0 = SettingsTier0Rows::forPrinterKind(kind);
  // A kind without rows leaves the present popover in place.
  if (!tier0) return;
  QRNLogDebug(tier0->consoleLine);
  if (popover_) {
    // Disconnected before it is hidden, so a closing signal from the old popover no longer reaches
    // this host. Deletion waits for the event loop, since the old popover may still be on the call
    // stack.
    popover_->disconnect(this);
    popover_->hide();
    popover_->deleteLater();
  }
  // Before the window is loaded the popover has no parent, so only a replacement or
  // deletePopover() frees it.
  popover_ = new SettingsPopover(*tier0, parts_.owner->printSettingsSources(),
                                 window_.isWindowLoaded() ? window_.window() : nullptr);
  connect(popover_, &SettingsPopover::popoverWillClose, this, &SettingsPopoverHost::popoverWillClose);
  connect(&popover_->contentController(), &SettingsPopViewController::aboutRequested, this,
          [this] { parts_.owner->showAboutAction(); });
  connect(&popover_->contentController(), &SettingsPopViewController::recycleWindowRequested, this,
          [this] { showRecycledWindow(); });
  popover_->setPrinterInformationFactory(
      [this](QWidget* parent, const PrinterInformationLayout&, KorvoInfoViewDelegate& owner) {
        return pages_.makePrinterInformationView(parts_, parent, owner);
      });
}

void SettingsPopoverHost::popoverWillClose(SettingsPopover* popover) {
  if (!popover) return;
  SettingsPopViewController& content = popover->contentController();
  content.chevronCell = -1;
  content.currentlySelectedCell = -1;
  content.refresh();
  content.performClose();
  // A popover that has since been replaced has its own selection cleared, but must not change
  // displayed_, which describes the current one.
  if (popover == popover_) {
    displayed_ = false;
    content.performClose();
  }
  if (content.hoveredRowIndex() == content.currentlySelectedCell) {
    content.currentlySelectedCell = -1;
    content.chevronCell = -1;
    content.refresh();
  }
}

void SettingsPopoverHost::deletePopover() {
  // Deletes at once; the QPointer then becomes null, so a second call does nothing.
  if (popover_) delete popover_.data();
}

void SettingsPopoverHost::showRecycledWindow() {
  if (!window_.isWindowLoaded()) return;
  PrintTabView* printTab = window_.printTabView();
  PrintStatusPageView* status = window_.printStatus();
  // The print tab hosts the panel only when its view exists and printMode() is 1; otherwise the
  // status page does. With mode 1 but no print tab view, the status page is still used.
  QWidget* host = printTab && parts_.print.printTab->logic().printMode() == 1 ? static_cast<QWidget*>(printTab)
                                                                              : (status ? status->view() : nullptr);
  if (!host) return;
  if (!recycledWindow_) recycledWindow_ = new RecycleStatsViewController([this] { dismissRecycledWindow(); });
  // The panel is reused and may change hosts. In Qt, setParent() hides a widget, so show() is
  // needed each time.
  recycledWindow_->setParent(host);
  const auto current = parts_.printerList->currentPrinterModel();
  recycledWindow_->setrecycledBottleCount(current ? current->recycledBottlesCount : 0);
  recycledWindow_->show();
  recycledWindow_->raise();
}

void SettingsPopoverHost::dismissRecycledWindow() {
  // The panel's own callback leads here, so it must not be deleted at once. Clearing the pointer
  // makes the next show build a new panel instead of reusing the one awaiting deletion.
  if (recycledWindow_) recycledWindow_->deleteLater();
  recycledWindow_ = nullptr;
}

RecycleStatsViewController* SettingsPopoverHost::recycledWindow() const { return recycledWindow_; }
