#include "app/core/settings/AppSettingsViewModel.h"

#include "app/core/base/VelmoraKeys.h"
#include "app/core/printers/DisplayUnits.h"
#include "app/core/settings/ServerEnvironmentChange.h"
#include "app/ports/SettingsList.h"

AppSettingsViewModel::AppSettingsViewModel(Context context) : context_(std::move(context)) {
  millimetresOn_ = !context_.units || context_.units->units() == 0;
  // The environment in use, chosen as the address table chooses it: no key
  // selects staging.
  const QString stored =
      context_.settings ? context_.settings->getVelmoraDataforKey(QLatin1String(VelmoraKeys::kVelmoraUrls)).toString()
                        : QString();
  if (stored.isEmpty() || stored.compare(context_.stagingKey, Qt::CaseInsensitive) == 0) {
    segment_ = 0;
  } else if (stored.compare(context_.preProductionKey, Qt::CaseInsensitive) == 0) {
    segment_ = 1;
  } else {
    segment_ = 2;
  }
}

void AppSettingsViewModel::inchMMButton(bool millimetresOn) {
  millimetresOn_ = millimetresOn;
  if (context_.units) context_.units->changeUnitsValueTo(millimetresOn ? 0 : 1);
}

void AppSettingsViewModel::segmentChange(int segment) {
  if (segment < 0 || segment > 2) return;
  segment_ = segment;
  const QString key = segment == 0   ? context_.stagingKey
                      : segment == 1 ? context_.preProductionKey
                                     : context_.productionKey;
  // The next launches start on the chosen environment; stored first, so a
  // run that ends before the clean-up leaves no login of the old one in use
  // (a login names its environment and is signed out at the next launch).
  if (context_.settings) context_.settings->saveVelmoraData(key, QLatin1String(VelmoraKeys::kVelmoraUrls));
  if (ServerEnvironmentChange* environment = context_.environment) {
    environment->editUrlsForType(key);
    environment->deleteUserDataifLoggedIn();
    environment->didSelectSegmentIndex(segment);
  }
}
