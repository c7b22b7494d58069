/*
 * Decides whether the application may quit. shouldTerminate() puts up to three questions in a
 * fixed order, the exit itself, a running transfer and a failed save, and a refusal at one of them
 * keeps the application open. The answer to the first is kept in the shared state between calls.
 * The print tab, the bridge and the save function may be missing, but the state and the alerts are
 * dereferenced untested, so they must be set.
 */
#include "app/ui/shell/AppTermination.h"

#include <QCoreApplication>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/core/print/FileTransferAbort.h"
#include "app/core/shell/AppDelegateState.h"
#include "app/ports/Alerts.h"
#include "app/ui/shell/TabViewControllers.h"

namespace {
// The context has to match the one in the translation files, or Qt returns the English text.
QString tr(const char* text) { return QCoreApplication::translate("AppDelegate", text); }
constexpr const char* kWarningIcon = "Actions-messagebox-warning-icon";
}  // namespace

bool AppTermination::transferRunning() const {
  PrintTabViewController* printTab = context_.printTab ? context_.printTab() : nullptr;
  return printTab && !printTab->isFileTransferComplete();
}

// Sets the print tab's complete flag, the one transferRunning() reads, before stopping the
// transfers themselves, which needs a bridge.
void AppTermination::abortTransfer() {
  if (PrintTabViewController* printTab = context_.printTab ? context_.printTab() : nullptr) {
    printTab->setIsFileTransferComplete(true);
  }
  if (context_.bridge) abortRunningTransfers(*context_.state, *context_.bridge);
}

// With no save function there is nothing to keep, which counts as success.
bool AppTermination::saveStore() {
  if (!context_.saveChanges) return true;
  QString message;
  if (context_.saveChanges(&message)) return true;
  QRNLogWarn(QStringLiteral("appdelegate: could not save changes while quitting: %1").arg(message));
  return false;
}

bool AppTermination::shouldTerminate() {
  AppDelegateState& state = *context_.state;
  IAlerts& alerts = *context_.alerts;

  // A required update quits without a question, but a transfer still stops
  // and the shelf's changes are still kept.
  if (state.forceUpgradePrompt) {
    if (transferRunning()) abortTransfer();
    // The result is ignored on purpose of this path: a failed save is logged but does not hold up
    // the quit.
    saveStore();
    return true;
  }

  if (!state.displayedCloseMsg) {
    AlertRequest confirm;
    confirm.icon = QLatin1String(kWarningIcon);
    confirm.message = tr("Are you sure you want to exit the application?");
    confirm.buttons = {tr("Yes"), tr("No")};
    // The answer is matched by position, so the button that goes on must stay first in the list.
    if (alerts.runModal(confirm).button != IAlerts::kFirstButton) return false;
    state.displayedCloseMsg = true;
  }

  if (transferRunning()) {
    AlertRequest transfer;
    transfer.message = tr("File transfer in progress. Quit anyway?");
    transfer.informativeText = tr("Quitting now will cancel file transfer.");
    transfer.buttons = {tr("Quit anyway"), tr("Cancel")};
    if (alerts.runModal(transfer).button != IAlerts::kFirstButton) {
      // The next quit asks its question again.
      state.displayedCloseMsg = false;
      return false;
    }
    abortTransfer();
  }

  if (saveStore()) return true;
  AlertRequest failed;
  failed.message = tr("Could not save changes while quitting. Quit anyway?");
  failed.informativeText = tr("Quitting now will lose any changes you have made since the last successful save");
  failed.buttons = {tr("Quit anyway"), tr("Cancel")};
  return alerts.runModal(failed).button == IAlerts::kFirstButton;
}
