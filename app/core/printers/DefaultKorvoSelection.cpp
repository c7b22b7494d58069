/*
 * Keeps the two toggles exclusive and, on saving, turns them into one printer type that goes to
 * the type manager, if there is one, and to the settings.
 */
#include "app/core/printers/DefaultKorvoSelection.h"

#include "app/core/base/VelmoraKeys.h"
#include "app/core/printers/PrinterTypeManager.h"
#include "app/ports/SettingsList.h"

void DefaultKorvoSelection::vrdToggleClicked() {
  vrdOn_ = true;
  korOn_ = false;
}

void DefaultKorvoSelection::korToggleClicked() {
  korOn_ = true;
  vrdOn_ = false;
}

void DefaultKorvoSelection::saveSelectionPreferences() {
  const bool korvo = !vrdOn_ && korOn_;
  if (typeManager_)
    typeManager_->setCurrentPrinterToType(korvo ? PrinterTypeManager::kKorvo3 : PrinterTypeManager::kVerdalo);
  settings_.saveVelmoraData(QString::fromLatin1(korvo ? kKorvoValue : kVerdaloValue),
                            QLatin1String(VelmoraKeys::kDefaultKorvo));
  const QLatin1String flag(VelmoraKeys::kIsDefaultKorvoSet);
  // Written just while it does not yet read as true; later saves change the choice and leave the
  // flag alone.
  if (!settings_.getVelmoraDataforKey(flag).toBool()) settings_.saveVelmoraData(true, flag);
}
