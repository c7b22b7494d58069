/*
 * Shows the offline printer type in a switch and lets a popup change it. A choice in the popup
 * sets the two toggles first, since sendOfflinePrinterUpdateNotifiaction reads the type from them;
 * it then goes to the type manager, which tells the subscribed switch through
 * didChangePrinterToType, and last into the settings.
 */
#include "app/core/print/OfflinePrinterSwitch.h"

#include <QVariant>

#include "app/core/base/VelmoraKeys.h"
#include "app/ports/SettingsList.h"

OfflinePrinterViewSwitchManager::OfflinePrinterViewSwitchManager(PrinterTypeManager& manager) : manager_(manager) {
  changeCurrentSelection(manager_.getCurrentPrinterType());
}

OfflinePrinterViewSwitchManager::~OfflinePrinterViewSwitchManager() {
  // The manager was given a pointer to this object in drawn; without this, a later type change
  // could call a destroyed switch.
  if (subscribed_) manager_.unsubscribeForOfflinePrinterChangeNotifications(this);
}

void OfflinePrinterViewSwitchManager::drawn() {
  if (subscribed_) return;
  subscribed_ = true;
  manager_.subscribeForOfflinePrinterChangeNotifications(this);
  // Read again, because the type may have changed between construction and the subscription
  // without this object being told.
  changeCurrentSelection(manager_.getCurrentPrinterType());
}

void OfflinePrinterViewSwitchManager::changeCurrentSelection(int type) {
  if (type == PrinterTypeManager::kVerdalo) {
    printerName_ = QStringLiteral("VERDALO Korvo");
    thumbnailImage_ = QStringLiteral("verdalo_file_small_white.png");
  } else {
    printerName_ = QStringLiteral("Korvo 3");
    thumbnailImage_ = QStringLiteral("icon_64x64.png");
  }
  if (needsDisplay) needsDisplay();
}

KorvoSelectionPopup::KorvoSelectionPopup(PrinterTypeManager& manager, SettingsList& settings)
    : manager_(manager), settings_(settings) {
  changeCurrentSelection(manager_.getCurrentPrinterType());
}

void KorvoSelectionPopup::changeCurrentSelection(int type) {
  // Any type other than kVerdalo counts as Korvo, so one of the two is on from construction.
  vrdOn_ = type == PrinterTypeManager::kVerdalo;
  korOn_ = !vrdOn_;
  if (changed) changed();
}

void KorvoSelectionPopup::viewClicked(Area area) {
  if (area == Area::Verdalo && !vrdOn_) {
    vrdToggleClicked();
  } else if (area == Area::Korvo && !korOn_) {
    korToggleClicked();
  }
}

void KorvoSelectionPopup::vrdToggleClicked() {
  vrdOn_ = true;
  korOn_ = false;
  if (changed) changed();
  sendOfflinePrinterUpdateNotifiaction();
}

void KorvoSelectionPopup::korToggleClicked() {
  vrdOn_ = false;
  korOn_ = true;
  if (changed) changed();
  sendOfflinePrinterUpdateNotifiaction();
}

void KorvoSelectionPopup::sendOfflinePrinterUpdateNotifiaction() {
  int type = 0;
  QString value;
  if (vrdOn_) {
    type = PrinterTypeManager::kVerdalo;
    value = QStringLiteral("VRD");
  } else if (korOn_) {
    type = PrinterTypeManager::kKorvo3;
    value = QStringLiteral("KORVO");
  } else {
    return;
  }
  manager_.setCurrentPrinterToType(type);
  settings_.saveVelmoraData(value, QLatin1String(VelmoraKeys::kDefaultKorvo));
}
