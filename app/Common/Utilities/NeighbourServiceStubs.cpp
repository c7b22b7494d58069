/*
 * Answers the launch's calls to its neighbours with what can be done locally. Opening the storage
 * is passed on to the AppDelegate, cookie work goes through CookiesManager on the shared cookie
 * storage and secret store, and the default preset is read from a property list. The bridge keeps
 * observer pointers, counts discovery requests and copies print-file headers into the bridge's own
 * struct. The remaining steps only log or hand back a trivial object.
 */
#include "app/Common/Utilities/NeighbourServiceStubs.h"

#include <QFile>
#include <QStandardPaths>

#include "app/AppDelegate.h"
#include "app/Common/Services/CookiesManager.h"
#include "app/Common/Services/QRNSecretStore.h"
#include "app/Common/Utilities/QRNPropertyList.h"
#include "app/Common/Utilities/QRNValueTransformer.h"
#include "app/Source/Common/Logging/QRNLogging.h"
#include "connectivity/Source/ZPBArchive.h"

namespace {

constexpr const char* kPresetsFileName = "SettingsDefaultPreset.plist";
constexpr const char* kDefaultSettingKey = "DefaultSetting";

// Passes the shelf's validation flag through unchanged until the shelf
// brings its own transformer.
class PassThroughTransformer : public QRNValueTransformer {
 public:
  QVariant transformedValue(const QVariant& value) const override { return value; }
};

}  // namespace

// The pointer is kept as given, without ownership, and attaching the same observer twice stores it
// twice.
void StubVarEzeBridge::attachDeviceDiscoveryObserver(DiscoveryObserver* observer) {
  discoveryObservers_.push_back(observer);
}

void StubVarEzeBridge::attachVitalParametersObserver(VitalParametersObserver* observer) {
  vitalObservers_.push_back(observer);
}

// The count is what discoveryStarts() reports; the attached observers are not told anything.
void StubVarEzeBridge::startDeviceDiscovery() {
  ++discoveryStarts_;
  QRNLogInfo("stubvarezebridge: printer discovery requested; no connectivity bridge in this build");
}

void StubVarEzeBridge::executeFileTransferAbortCmd(int deviceIndex) {
  QRNLogInfo(QStringLiteral("stubvarezebridge: transfer abort for device %1; no connectivity bridge in this build")
                 .arg(deviceIndex));
}

// With both image names empty only the index file is read; one non-empty name is enough to choose
// the full read, and the other is then passed on as an empty string.
int StubVarEzeBridge::readKorvoZPBFile(const QString& path, const QString& thumbnailImage,
                                       const QString& frontViewImage, QRNBridgeKorvoHeader& header) {
  VarEze::Korvoit::KorvoHeader read;
  const int result =
      thumbnailImage.isEmpty() && frontViewImage.isEmpty()
          ? VarEze::ZPBArchive::FileOperations::ReadIndexFileFromZPB(path.toStdString(), read)
          : VarEze::ZPBArchive::FileOperations::ReadKorvoZPBFile(path.toStdString(), thumbnailImage.toStdString(),
                                                         frontViewImage.toStdString(), read);
  // A non-zero result goes back unchanged before any copying, so the caller's header keeps its old
  // values on failure.
  if (result != 0) return result;
  header.printTime = read.printTime;
  header.xSize = read.xSize;
  header.ySize = read.ySize;
  header.modelHeight = read.modelHeight;
  header.materialCodeE1 = read.materialCode[0];
  header.materialCodeE2 = read.materialCode[1];
  header.percentFillup = read.percentFillup;
  header.supports = read.supports;
  header.rafts = read.rafts;
  header.layerHeight = read.layerHeight;
  header.density = read.density;
  header.printPattern = read.printPattern;
  return 0;
}

NeighbourServiceStubs::NeighbourServiceStubs(QString resourcesDirectory)
    : resourcesDirectory_(std::move(resourcesDirectory)) {}

NeighbourServiceStubs::~NeighbourServiceStubs() = default;

// The first folder whose list opens decides. If the documents copy opens but cannot be parsed, or
// holds no number under the key, the answer is nothing and the resources copy is not tried. A
// documents copy with the value 3 gives 3, whatever the resources hold.
std::optional<int> NeighbourServiceStubs::printSettingsDefaultSelected() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  for (const QString& folder : {documents, resourcesDirectory_}) {
    QFile file(folder + QLatin1Char('/') + QLatin1String(kPresetsFileName));
    // writableLocation() can return an empty string, and the path would then point at the file
    // system's root.
    if (folder.isEmpty() || !file.open(QIODevice::ReadOnly)) continue;
    QVariantMap presets;
    if (!QRNReadPropertyListDictionary(file.readAll(), presets)) return std::nullopt;
    bool ok = false;
    // A missing key gives an invalid variant, for which toInt() clears ok; without that check it
    // would pass for preset 0.
    const int preset = presets.value(QLatin1String(kDefaultSettingKey)).toInt(&ok);
    return ok ? std::optional<int>(preset) : std::nullopt;
  }
  return std::nullopt;
}

bool NeighbourServiceStubs::initializeApplicationStorage(AppDelegate& delegate, AppError& error) {
  return delegate.createPersistentStoreCoordinator(&error);
}

void NeighbourServiceStubs::replaceDefaultModel() { QRNLogDebug("Inside model replace"); }

std::shared_ptr<QRNValueTransformer> NeighbourServiceStubs::makeModelNotValidatedTransformer() {
  return std::make_shared<PassThroughTransformer>();
}

void NeighbourServiceStubs::viewerAppInit() { QRNLogDebug("QRNOpenGLWrapper: appInit"); }

void NeighbourServiceStubs::restoreLoginCookies() {
  CookiesManager(QRNSharedCookieStorage::shared(), QRNSecretStore::shared()).setCookiesFromArchiver();
}

// Both places have to be cleared: with the archive left behind, restoreLoginCookies() could bring
// the deleted cookies back.
void NeighbourServiceStubs::deleteLoginCookies() {
  QRNSharedCookieStorage& storage = QRNSharedCookieStorage::shared();
  for (const QNetworkCookie& cookie : storage.cookies()) storage.deleteCookie(cookie);
  CookiesManager(storage, QRNSecretStore::shared()).deleteArchiveCookies();
}
