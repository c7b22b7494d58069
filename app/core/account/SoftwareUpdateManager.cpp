/*
 * Carries one manifest check from the choice of address to the rating. A check starts with an
 * empty result object, fetches the manifest, and in the callback parses it, stores the firmware
 * versions, rates the desktop client, emits the signal and answers, in that order. The version
 * getters read the same result object, so they give empty strings before the first check and again
 * from the start of a new one until its document has been parsed.
 */
#include "app/core/account/SoftwareUpdateManager.h"

#include <QPointer>

#include "app/core/printers/FirmwareVersion.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/SettingsList.h"
#include "app/ports/WebDocumentFetcher.h"

SoftwareUpdateManager::SoftwareUpdateManager(Context context, QObject* parent)
    : QObject(parent), context_(std::move(context)) {}

SoftwareUpdateManager::~SoftwareUpdateManager() = default;

// The minimum is tested first because a version below it is normally below the latest too, and
// must then rate as required. Running 1.9 with minimum 1.9 and latest 1.10 passes the first test
// and rates as available.
int SoftwareUpdateManager::rate(const QString& current, const QString& latest, const QString& minimum) {
  // A missing minimum never requires, a missing latest never offers.
  if (FirmwareVersion::isUpdateAvailable(minimum, current)) return SoftwareUpdateRating::kUpdateRequired;
  if (FirmwareVersion::isUpdateAvailable(latest, current)) return SoftwareUpdateRating::kUpdateAvailable;
  return SoftwareUpdateRating::kUpToDate;
}

QUrl SoftwareUpdateManager::manifestUrl() {
  QVariant selector =
      context_.settings ? context_.settings->getVelmoraDataforKey(QLatin1String(kSelectorKey)) : QVariant();
  // An absent selector is written back as production, so later checks find a stored value.
  // Whatever does not match the test selector, ignoring case, also leads to the production
  // manifest.
  if (!selector.isValid()) {
    selector = QLatin1String(kProductionSelector);
    if (context_.settings) context_.settings->saveVelmoraData(selector, QLatin1String(kSelectorKey));
  }
  const bool test = selector.toString().compare(QLatin1String(kTestSelector), Qt::CaseInsensitive) == 0;
  return test ? context_.testManifest : context_.productionManifest;
}

void SoftwareUpdateManager::checkForSoftwareUpdates(QObject* context, std::function<void(SoftwareUpdateRating)> done) {
  // A fresh object keeps the versions of an earlier manifest from showing through where the new
  // one lacks an element.
  softwareUpdate_ = std::make_unique<SoftwareUpdate>();
  const QUrl url = manifestUrl();
  QPointer<QObject> caller(context);
  const auto answer = [caller, done](SoftwareUpdateRating rating) {
    if (caller && done) done(std::move(rating));
  };
  // Without a fetcher the default rating is answered before this call returns, and versionsChanged
  // is not emitted.
  if (!context_.fetcher) {
    answer({});
    return;
  }
  context_.fetcher->fetch(url, this, [this, answer](std::optional<QByteArray> document, QString failure) {
    if (!document) QRNLogWarn(QStringLiteral("softwareupdatemanager: no manifest: %1").arg(failure));
    // A failed fetch goes on as an empty text, which is not well-formed XML, so it takes the same
    // path as a broken manifest: default rating, signal and answer.
    xmlFromURL_ = document ? QString::fromUtf8(*document) : QString();
    QRNLogDebug(QStringLiteral("softwareupdatemanager: latest versions \"%1\"").arg(xmlFromURL_));
    QString error;
    success_ = softwareUpdate_->SWU_parseXML(xmlFromURL_.toUtf8(), &error);
    // Values read before an error are kept too.
    storeFirmwareVersions();
    SoftwareUpdateRating rating;
    if (!success_) {
      QRNLogError(QStringLiteral("error in parsing software update XML: %1").arg(error));
    } else {
      rating.rating = rate(context_.applicationVersion, get_MAC_ClientVersion(), get_Min_MAC_ClientVersion());
      rating.latestDesktopVersion = get_MAC_ClientVersion();
    }
    emit versionsChanged();
    answer(rating);
  });
}

bool SoftwareUpdateManager::isNewAppDownloadRequired() const {
  return FirmwareVersion::isUpdateAvailable(get_iOS_ClientMINVersion(), context_.applicationVersion);
}

// An empty version leaves the record's earlier value in place, so a failed check does not wipe
// what is known.
void SoftwareUpdateManager::storeFirmwareVersions() {
  if (!context_.storage || !context_.storage->printModel()) return;
  VelmoraPrintModel& record = *context_.storage->printModel();
  const QString minimum = get_FW_Min_Version().trimmed();
  const QString latest = get_FW_Version().trimmed();
  if (!minimum.isEmpty()) record.minFirmwareVersion = minimum;
  if (!latest.isEmpty()) record.firmwareVersion = latest;
  context_.storage->saveChanges();
}

// The null test lets each generated getter be called before the first check has made a result
// object.
#define SOFTWARE_UPDATE_GETTER(name, field) \
  QString SoftwareUpdateManager::name() const { return softwareUpdate_ ? softwareUpdate_->field() : QString(); }
SOFTWARE_UPDATE_GETTER(get_MAC_ClientVersion, get_MAC_ClientVersion)
SOFTWARE_UPDATE_GETTER(get_Min_MAC_ClientVersion, get_Min_MAC_ClientVersion)
SOFTWARE_UPDATE_GETTER(get_iOS_ClientVersion, get_iOS_ClientVersion)
SOFTWARE_UPDATE_GETTER(get_iOS_ClientMINVersion, get_iOS_ClientMinVersion)
SOFTWARE_UPDATE_GETTER(get_FW_Version, get_FW_Version)
SOFTWARE_UPDATE_GETTER(get_FW_Min_Version, get_FW_Min_Version)
SOFTWARE_UPDATE_GETTER(get_FW_Version_Vrd, get_FW_Version_Vrd)
SOFTWARE_UPDATE_GETTER(get_FW_Min_Version_Vrd, get_FW_Min_Version_Vrd)
#undef SOFTWARE_UPDATE_GETTER
