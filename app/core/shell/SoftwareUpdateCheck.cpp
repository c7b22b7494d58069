/*
 * Asks the cloud for a rating once and acts on it: an available update goes to the notifier, a
 * required one to a modal question that ends in a quit request, and other ratings do nothing. A
 * click on the notification comes back through a handler that is registered for the lifetime of
 * this object.
 */
#include "app/core/shell/SoftwareUpdateCheck.h"

#include "app/core/base/ShellState.h"
#include "app/core/shell/ApplicationQuit.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"
#include "app/ports/LinkOpener.h"
#include "app/ports/UpdateNotifier.h"

SoftwareUpdateCheck::SoftwareUpdateCheck(Context context, QObject* parent)
    : QObject(parent), context_(std::move(context)) {
  if (context_.notifier) context_.notifier->setActivationHandler([this] { notificationActivated(); });
}

SoftwareUpdateCheck::~SoftwareUpdateCheck() {
  // The handler captures this object, so it is taken back before a later click could call into a
  // destroyed one.
  if (context_.notifier) context_.notifier->setActivationHandler({});
}

QUrl SoftwareUpdateCheck::updatePageUrl() const {
  // The address is joined as text, so a port carried in the host passes through in its place.
  return QUrl(context_.siteScheme + QStringLiteral("://") + context_.siteHost +
              QStringLiteral("/resource.aspx?link_id=215"));
}

void SoftwareUpdateCheck::CheckForSoftwareUpdate() {
  // Without a cloud client the check does not count as started, so isRunning stays false and
  // checkFinished is not emitted.
  if (started_ || !context_.cloud) return;
  started_ = true;
  context_.cloud->checkForSoftwareUpdates(this, [this](SoftwareUpdateRating rating) {
    // Set before the rating is handled, so isRunning is already false while a question or
    // notification is put up.
    finished_ = true;
    handleRating(rating);
    emit checkFinished();
  });
}

void SoftwareUpdateCheck::handleRating(const SoftwareUpdateRating& rating) {
  if (rating.rating == SoftwareUpdateRating::kUpdateAvailable) {
    if (!context_.notifier) return;
    context_.notifier->deliver(tr("Velmora Updates Available"),
                               tr("New velmora software version is available on") + QLatin1Char(' ') +
                                   context_.siteName + tr(". Download and install to update this application. "),
                               rating.latestDesktopVersion);
    return;
  }
  if (rating.rating != SoftwareUpdateRating::kUpdateRequired) return;
  // Asked once the user has answered a question that is open.
  context_.alerts->askInTurn(this, [this] { askForRequiredUpdate(); });
}

void SoftwareUpdateCheck::askForRequiredUpdate() {
  AlertRequest required;
  required.style = AlertRequest::Style::Critical;
  required.icon = QStringLiteral("Actions-failed");
  required.message = tr("Please update your Velmora app.");
  required.informativeText = tr("Download the latest version and upgrade your app to proceed.");
  required.buttons = {tr("Quit"), tr("Download")};
  const int answer = context_.alerts->runModal(required).button;
  // Download opens the page and then goes on to the quit below; any other answer goes straight
  // there.
  if (answer == IAlerts::kSecondButton) {
    context_.state->forceUpgradePrompt = true;
    if (context_.links) context_.links->openLink(updatePageUrl());
  }
  // Set before the quit is requested, so code that runs in answer to the request finds it already
  // true.
  context_.state->forceUpgradePrompt = true;
  if (context_.quit) context_.quit->requestQuit();
}

void SoftwareUpdateCheck::notificationActivated() {
  QRNLogDebug("Notification Clicked");
  if (context_.links) context_.links->openLink(updatePageUrl());
}
