/*
 * Links the tab, the offline printer type and its stored default through context pointers that may
 * each be null. A type change goes out through setCurrentPrinterTypeAs, and the manager's
 * notification arrives in didChangePrinterToType, which has the tab rebuild its printer view.
 * Paging goes straight to the tab and leaves the type alone.
 */
#include "app/core/print/PrintTabPrinterChoice.h"

#include "app/core/base/VelmoraKeys.h"
#include "app/core/printers/OfflinePrinterList.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/SettingsList.h"

PrintTabPrinterChoice::PrintTabPrinterChoice(Context context) : context_(std::move(context)) {
  if (context_.printerTypeManager) context_.printerTypeManager->subscribeForOfflinePrinterChangeNotifications(this);
}

// The manager was given a bare pointer to this object, so the subscription ends here; the manager
// must outlive this object.
PrintTabPrinterChoice::~PrintTabPrinterChoice() {
  if (context_.printerTypeManager) context_.printerTypeManager->unsubscribeForOfflinePrinterChangeNotifications(this);
}

void PrintTabPrinterChoice::printerPaged() {
  Tab* tab = context_.tab;
  if (!tab) return;
  tab->clearSelection();
  tab->changePrinterTo(tab->carouselIndex());
  tab->updateExtruderData();
}

QString PrintTabPrinterChoice::changeCurrentOfflinePrinterSelection() {
  PrinterTypeManager* manager = context_.printerTypeManager;
  if (!manager) return QString();
  // Before any type was set the manager names none: its type (Korvo 3 by
  // default) decides, so the button is never dead.
  QString name = manager->getCurrentPrinterName();
  if (name.isEmpty()) name = OfflinePrinterList::offlinePrinterName(manager->getCurrentPrinterType());
  // The choice goes by name, not type: with the Verdalo edition's name current, the type becomes
  // kKorvo3 and "Korvo" is returned. A name matching neither edition falls through to the empty
  // string.
  if (name == OfflinePrinterList::offlinePrinterName(PrinterTypeManager::kVerdalo)) {
    setCurrentPrinterTypeAs(PrinterTypeManager::kKorvo3);
    return QStringLiteral("Korvo");
  }
  if (name == OfflinePrinterList::offlinePrinterName(PrinterTypeManager::kKorvo3)) {
    setCurrentPrinterTypeAs(PrinterTypeManager::kVerdalo);
    return QStringLiteral("Verdalo");
  }
  return QString();
}

// Each half runs without the other: with no manager the tab still gets the type.
void PrintTabPrinterChoice::setCurrentPrinterTypeAs(int type) {
  if (context_.printerTypeManager) context_.printerTypeManager->setCurrentPrinterToType(type);
  if (context_.tab) context_.tab->changeOfflinePrinterCartridgeViewToPrinterType(type);
}

void PrintTabPrinterChoice::didChangePrinterToType(int) {
  QRNLogInfo(QStringLiteral("Did change Printer Type Notification"));
  if (context_.tab && context_.tab->colorPickerVisible()) context_.tab->removeColorPickerFromView();
  refreshPrinterCollectionView();
}

void PrintTabPrinterChoice::refreshPrinterCollectionView() {
  Tab* tab = context_.tab;
  if (!tab) return;
  tab->replaceOfflinePrinter();
  tab->loadPrinters();
  tab->updateExtruderData();
  // Read after loadPrinters, which may move an index outside the list to the last printer.
  const int index = tab->currentPrinterIndex();
  tab->showCarouselItem(index);
  tab->changePrinterTo(index);
}

bool PrintTabPrinterChoice::shouldHideMaterial() const {
  return context_.printerTypeManager &&
         context_.printerTypeManager->getCurrentPrinterType() == PrinterTypeManager::kVerdalo;
}

void PrintTabPrinterChoice::setDefaultKorvo() {
  if (!context_.settings) return;
  // The match is exact, so "vrd" would leave the type unchanged.
  const QString stored = context_.settings->getVelmoraDataforKey(QLatin1String(VelmoraKeys::kDefaultKorvo)).toString();
  if (stored == QLatin1String("VRD")) {
    setCurrentPrinterTypeAs(PrinterTypeManager::kVerdalo);
  } else if (stored == QLatin1String("KORVO")) {
    setCurrentPrinterTypeAs(PrinterTypeManager::kKorvo3);
  }
}
