/*
 * Decides whether a quit may go ahead by settling its questions in a fixed order: exit at all,
 * cancel a running transfer, lose unsaved changes. shouldTerminate() drives the steps and returns
 * false at the first refusal, so the later ones are not reached. The state and alerts pointers
 * must be set; the machine and store may be null, and then count as idle and saved.
 */
#include "app/core/shell/AppTermination.h"

#include <QCoreApplication>

#include "app/core/base/ShellState.h"
#include "app/core/print/PrintJobMachine.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"
#include "app/ports/ApplicationStore.h"

namespace {
QString terminationText(const char* text) { return QCoreApplication::translate("AppDelegate", text); }
constexpr const char* kWarningIcon = "Actions-messagebox-warning-icon";
}  // namespace

bool AppTermination::transferRunning() const { return context_.machine && context_.machine->transferUnderWay(); }

void AppTermination::abortTransfer() {
  if (context_.machine) context_.machine->quit();
}

bool AppTermination::saveStore() {
  ApplicationStore* store = context_.store;
  // A missing, closed or unchanged store counts as saved, so it does not hold up quitting.
  if (!store || !store->isOpen() || !store->hasChanges()) return true;
  QString message;
  if (store->save(&message)) return true;
  QRNLogWarn(QStringLiteral("appdelegate: could not save changes while quitting: %1").arg(message));
  return false;
}

bool AppTermination::shouldTerminate() {
  ShellState& state = *context_.state;
  IAlerts& alerts = *context_.alerts;

  // A required update quits without a question, but a transfer still stops
  // and the shelf's changes are still kept.
  if (state.forceUpgradePrompt) {
    if (transferRunning()) abortTransfer();
    // A failed save is logged here, but the required quit goes on.
    saveStore();
    return true;
  }

  if (!state.displayedCloseMsg) {
    AlertRequest confirm;
    confirm.icon = QLatin1String(kWarningIcon);
    confirm.message = terminationText("Are you sure you want to exit the application?");
    confirm.buttons = {terminationText("Yes"), terminationText("No")};
    if (alerts.runModal(confirm).button != IAlerts::kFirstButton) return false;
    // Kept in the shared state, so a further call after this Yes, such as one from the last window
    // closing, skips the question.
    state.displayedCloseMsg = true;
  }

  if (transferRunning()) {
    AlertRequest transfer;
    transfer.message = terminationText("File transfer in progress. Quit anyway?");
    transfer.informativeText = terminationText("Quitting now will cancel file transfer.");
    transfer.buttons = {terminationText("Quit anyway"), terminationText("Cancel")};
    if (alerts.runModal(transfer).button != IAlerts::kFirstButton) {
      // The next quit asks its question again.
      state.displayedCloseMsg = false;
      return false;
    }
    // The abort waits for consent; until here the transfer has been left running.
    abortTransfer();
  }

  if (saveStore()) return true;
  AlertRequest failed;
  failed.message = terminationText("Could not save changes while quitting. Quit anyway?");
  failed.informativeText =
      terminationText("Quitting now will lose any changes you have made since the last successful save");
  failed.buttons = {terminationText("Quit anyway"), terminationText("Cancel")};
  return alerts.runModal(failed).button == IAlerts::kFirstButton;
}
