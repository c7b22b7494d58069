/*
 * Keeps the state of the printer management page in face_ and carries out its commands.
 * initializeSettingsPage() repairs the current index, copies the printer list and fills the face;
 * afterwards changePrinterTo() and updateLogInLogOutState() each rewrite their part of it and emit
 * changed(), on which the view reads face() again. Commands go out through the pointers in the
 * context, and login or logout results come back through the account's callbacks. The chosen row
 * is shared with the application through the printer list's current index.
 */
#include "app/core/printers/SettingsViewController.h"

#include <QCoreApplication>
#include <QUrlQuery>

#include "app/core/base/CloudShelfState.h"
#include "app/core/printers/DisplayUnits.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/SettingsPageExit.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"
#include "app/ports/LinkOpener.h"
#include "app/ports/Printers.h"

namespace {
QString managementPageText(const char* text) { return QCoreApplication::translate("SettingsViewController", text); }
}  // namespace

// The printer list must be set, since it is used without a test from here on; discovery and
// renaming need the printers' port and the logout question the alerts. The account, units, links,
// exit and shelf state may be null.
SettingsViewController::SettingsViewController(Context context, QObject* parent)
    : QObject(parent), context_(std::move(context)) {
  if (context_.account) context_.account->subscribeForLoginCallbacks(this);
  loadPrinters();
  QRNLogInfo(QStringLiteral("Printer count =%1").arg(printers_.size()));
}

SettingsViewController::~SettingsViewController() {
  if (context_.account) context_.account->unSubscribeForLoginCallbacks(this);
}

void SettingsViewController::initializeSettingsPage() {
  // The index is made valid before the list is copied and the index used on that copy.
  const int index = PrinterPageFaces::keepCurrentPrinterIndexValid(*context_.printerList);
  loadPrinters();
  // Set here as well because changePrinterTo() returns early for an index outside the list, as
  // with no printers at all, and would leave the old position standing.
  carouselIndex_ = index;
  changePrinterTo(index);
  updateLogInLogOutState();
  face_.versionText = managementPageText("Version  %1").arg(context_.applicationVersion);
  emit changed();
}

void SettingsViewController::loadPrinters() {
  // The list is copied but the records are shared: a changed value shows through at once, while an
  // added or removed printer shows only after the next call.
  printers_ = context_.printerList->printers();
  emit changed();
}

QStringList SettingsViewController::printerNames() const {
  // Same order as printers_, so a position in the names is also a valid index for
  // changePrinterTo().
  QStringList names;
  for (const auto& printer : printers_) names.append(printer->printerName);
  return names;
}

CartridgeFace SettingsViewController::cartridgeFace(const PrinterModel& printer, int slot) const {
  const std::shared_ptr<CartridgeModel> cartridge = printer.cartridge(slot);
  CartridgeFace face = PrinterPageFaces::basicFace(cartridge.get());
  // The offline printer counts a material the user assigned.
  const bool shown = cartridge && (printer.isOffline ? cartridge->isSet : cartridge->isPresent);
  if (shown) face.overlayTitle = PrinterPageFaces::getMaterialType(cartridge->materialType);
  face.percentageLabelShown = shown;
  face.materialLabelShown = shown;
  return face;
}

void SettingsViewController::changePrinterTo(int index) {
  if (index < 0 || index >= printers_.size()) return;
  const PrinterModel& printer = *printers_[index];
  for (int slot = 0; slot < 2; ++slot) face_.cartridges[static_cast<std::size_t>(slot)] = cartridgeFace(printer, slot);
  face_.firmwareVersion = printer.firmwareVersion;
  face_.serialNumber = printer.serialNumber;
  face_.wifiConnection = printer.wifi;
  face_.bluetoothConnected = printer.bluetooth;
  face_.renameEnabled = !printer.isOffline;
  carouselIndex_ = index;
  // The index counts rows of the copy but is stored as a row of the application's list, so the two
  // must match row for row; loadPrinters() brings them back in step.
  context_.printerList->setCurrentPrinterIndex(index);
  emit changed();
}

void SettingsViewController::updateLogInLogOutState() {
  const bool loggedIn = context_.account && context_.account->isLoggedIn();
  face_.logInLogOutText = loggedIn ? managementPageText("Log Out") : managementPageText("Log In");
  face_.userNameText = loggedIn ? context_.account->userName() : QString();
  // Cleared first, so that the text of an earlier session-only login does not stay after a logout
  // or a kept login.
  face_.userNameToolTip.clear();
  if (loggedIn && context_.account->isLoginForThisSessionOnly()) {
    // Wraps the name stored just above: "anna" becomes "anna (signed in for this session)".
    face_.userNameText = managementPageText("%1 (signed in for this session)").arg(face_.userNameText);
    face_.userNameToolTip =
        managementPageText("The desktop's keyring did not keep the login: the next start asks you to log in again.");
  }
  emit changed();
}

void SettingsViewController::backClicked() {
  if (context_.exit) context_.exit->dismissSettingsView();
}

void SettingsViewController::discoverPrinters() { context_.printers->startDeviceDiscovery(); }

void SettingsViewController::renameKorvo(const QString& name) {
  if (name.isEmpty()) return;
  const std::shared_ptr<PrinterModel> printer = context_.printerList->currentPrinterModel();
  // The offline printer is no device: it cannot be renamed.
  if (!printer || printer->isOffline || printer->deviceIndex < 0) return;
  // The record keeps its old name here; the status router writes the new one when the rename
  // answer arrives.
  context_.printers->renameDevice(printer->deviceIndex, name);
}

void SettingsViewController::displayUnitsClicked(int index) {
  if (index != 0 && index != 1) return;
  if (context_.units) context_.units->changeUnitsValueTo(index);
}

int SettingsViewController::displayUnitsIndex() const {
  const int units = context_.units ? context_.units->units() : 0;
  // Any stored value other than 1 counts as 0, so the result is a valid choice for
  // displayUnitsClicked().
  return units == 1 ? 1 : 0;
}

void SettingsViewController::orderMaterial() {
  if (!context_.links) return;
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(context_.siteHost);
  url.setPath(QStringLiteral("/korvo/store_parts.aspx"));
  url.setQuery(QStringLiteral("type=cartridge"));
  context_.links->openLink(url);
}

QUrl SettingsViewController::aboutLink() const {
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(context_.siteHost);
  url.setPath(QStringLiteral("/"));
  return url;
}

void SettingsViewController::openAboutLink() {
  if (context_.links) context_.links->openLink(aboutLink());
}

// One button serves both directions: without a login it opens the login window, otherwise it asks
// twice. The first answer decides whether to log out, the second only whether the synced content
// is cleared, so "No" to the second still logs out.
void SettingsViewController::logInLogOutClicked() {
  if (!context_.account || !context_.account->isLoggedIn()) {
    if (context_.exit) context_.exit->showLoginWindow();
    return;
  }
  AlertRequest question;
  question.icon = QStringLiteral("Actions-messagebox-warning-icon");
  question.message = managementPageText("Are you sure you want to log out?");
  question.buttons = {managementPageText("Yes"), managementPageText("No")};
  if (context_.alerts->runModal(question).button == IAlerts::kFirstButton) {
    question.message = managementPageText("Do you want to clear the synced Velmora content from Shelf?");
    const bool clear = context_.alerts->runModal(question).button == IAlerts::kFirstButton;
    context_.account->logoutWithClearData(clear);
  }
  // Also reached when the user declined; a logout that finishes later is shown by
  // didFinishLogout().
  updateLogInLogOutState();
}

void SettingsViewController::didSucceedLoginWithUserName(const QString&) { updateLogInLogOutState(); }

void SettingsViewController::didFinishLogout() {
  updateLogInLogOutState();
  if (context_.shelfState) context_.shelfState->syncCloudDataEnabled(true);
}
